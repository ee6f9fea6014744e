// The radiograph properties dialog on the real viewer: the fields it shows,
// what Store writes into the file and the record, a tooth change moving the
// record in the tooth index with its pane following, and a refused update
// that leaves everything as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "acquisition.h"
#include "language_code.h"
#include "message_boxes.h"
#include "pane_props.h"
#include "radfiles/radfiles.h"
#include "program_state.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "win/paint.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "radiograph_properties.h"
#include "radiograph_properties_ids.h"
#include "record_lock.h"
#include "tooth_index.h"
#include "win/memory.h"
#include "win/user.h"
#include "window_fixture.h"
#include "workstation_context.h"
#include "zw/ui_script.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

// Checks the conversion of typed teeth by itself, then runs the dialog on a viewer that has just
// acquired an image for tooth 13. The fixture remembers the pane, list and index of that image,
// and store() scripts the dialog. Afterwards the tests compare the file on disk, the pane's record
// and the tooth index, which must agree whether the update succeeds or is refused. LanguageCode
// decides how a typed tooth is read and is shared by the tests, so it is set back to FRA. The last
// test compares the drawn dialog with a picture at two colour depths.
TEST(ToothField, TypedTeethBecomeFdiDigits) {
    // In US notation the letters A to T run through the milk teeth, five to a quadrant: A is 55, E
    // 51, F 61, K 75, P 81 and T 85. The numbers 1 to 32 cover the adult teeth from 18 round to
    // 48, so 30 is two before 48, which gives 46. Lower case and a trailing space must be accepted
    // too.
    const struct {
        const char* typed;
        bool us;
        const char* fdi;
    } cases[] = {
        {"46", false, "46"},
        {"C", true, "53"},   {"c", true, "53"}, {"C ", true, "53"}, {"A", true, "55"},
        {"E", true, "51"},   {"F", true, "61"}, {"J", true, "65"},  {"K", true, "75"},
        {"O", true, "71"},   {"P", true, "81"}, {"T", true, "85"},  {"30", true, "46"},
        {"1", true, "18"},   {"17", true, "38"}, {"32", true, "48"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::strcpy(LanguageCode, c.us ? "ENU" : "FRA");
        EXPECT_EQ(ToothFieldToFdi(c.typed), c.fdi);
    }
    std::strcpy(LanguageCode, "FRA");
}

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty string.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RadiographProperties : public ViewerWindowTest {
  protected:
    void SetUp() override {
        open(32);
        // Selected before the acquisition, because the new image is filed under this tooth. Both
        // numbers count from zero, so 0 and 2 stand for quadrant 1, tooth 3.
        SelectedTooth = {0, 2}; // FDI 13
        acquire(marked_image(60, 40));
        pane_ = GetActivePane();
        ASSERT_TRUE(GetPaneRecord(pane_, &list_, &index_));
        // Drops what the acquisition recorded, so that later searches see the dialog's own
        // messages.
        zw::ui::clear();
    }
    void TearDown() override {
        std::strcpy(LanguageCode, "FRA");
        ViewerWindowTest::TearDown();
    }
    // The dialog answered by script: fields typed, Store pressed, then closed
    // unless Store ended it.
    void store(std::vector<std::string> fields) {
        // The answer has to be queued before the dialog opens. A text is a control number, an
        // equals sign and the typed value: "106=46" enters tooth 46.
        zw::ui::push_answer({.result = IDC_PROPERTIES_STORE,
                             .texts = std::move(fields),
                             .kind = zw::ui::Kind::Dialog,
                             .match = "#755",
                             .then = {IDCANCEL}});
        ShowRadiographProperties(viewer);
    }
    // Returns a copy, or an empty record if the pane has none, so that a comparison fails instead
    // of using an unset handle.
    RadioInfo pane_record() {
        HGLOBAL list;
        int index;
        if (!GetPaneRecord(pane_, &list, &index)) return {};
        return ReadRecord(list, index, [](const RadioInfo& r) { return r; });
    }
    // Takes just the file name from the path and reads it through the viewer's Windows path. If
    // the read fails, the result stays all zero.
    static RadioInfo file_record(const fs::path& file) {
        HGLOBAL info = NewRadioInfo();
        RadioInfo r{};
        const std::string windows = "C:\\VIEWSTORE\\XRAY\\42\\" + file.filename().string();
        if (TIFFGetInfoRadios(windows.c_str(), info)) std::memcpy(&r, GlobalLock(info), sizeof r);
        GlobalUnlock(info);
        GlobalFree(info);
        return r;
    }
    // The field fills its 15 characters with trailing spaces and needs no closing zero, so the
    // length is given. "Control" comes back followed by eight spaces.
    static std::string text(const char (&field)[15]) { return std::string(field, 15); }

    HWND pane_{};
    HGLOBAL list_{};
    int index_ = 0;
};

TEST_F(RadiographProperties, StoringWithoutAToothChangeRewritesOnlyTheInformation) {
    const fs::path file = folder() / "001.TIF";
    HGLOBAL before = TIFFReadToDIB("C:\\VIEWSTORE\\XRAY\\42\\001.TIF");
    ASSERT_TRUE(before);
    store({"104=Control", "280=after setting"});
    EXPECT_EQ(text(file_record(file).text1), "Control        ");
    EXPECT_EQ(text(file_record(file).text2), "after setting  ");
    EXPECT_EQ(text(pane_record().text1), "Control        ");
    EXPECT_EQ(std::string(file_record(file).tooth, 2), "13");
    HGLOBAL pane_list;
    int pane_index;
    ASSERT_TRUE(GetPaneRecord(pane_, &pane_list, &pane_index));
    EXPECT_EQ(pane_list, list_) << "the record stays where it was";
    HGLOBAL after = TIFFReadToDIB("C:\\VIEWSTORE\\XRAY\\42\\001.TIF");
    // Skips the 40-byte header and the 1024 bytes of a 256-colour palette, leaving the pixels to
    // compare.
    const auto pixels = [](HGLOBAL dib) {
        auto bytes = block_bytes(dib);
        return std::vector<std::uint8_t>(bytes.begin() + 40 + 1024, bytes.end());
    };
    EXPECT_EQ(pixels(after), pixels(before)) << "the pixels are not rewritten";
    GlobalFree(before);
    GlobalFree(after);
    EXPECT_FALSE(fs::exists(folder() / "TMP.TIF"));
}

TEST_F(RadiographProperties, AToothChangeMovesTheRecordAndThePaneFollows) {
    store({"106=46"});
    EXPECT_EQ(std::string(file_record(folder() / "001.TIF").tooth, 2), "46");
    // The lists are indexed by quadrant * 8 + tooth, both from zero. Tooth 13 is at 0 * 8 + 2 = 2,
    // and tooth 46 at 3 * 8 + 5 = 29.
    const auto lists = XrayLists(*Context);
    EXPECT_EQ(lists[0 * 8 + 2].count, 0) << "tooth 13 has no radiograph left";
    ASSERT_EQ(lists[3 * 8 + 5].count, 1);
    HGLOBAL pane_list;
    int pane_index;
    ASSERT_TRUE(GetPaneRecord(pane_, &pane_list, &pane_index));
    EXPECT_EQ(pane_list, lists[3 * 8 + 5].list);
    EXPECT_EQ(pane_index, 0);
    EXPECT_EQ(std::string(pane_record().tooth, 2), "46");
    EXPECT_NE(pane_record().working_image, 0u) << "the image came along";
    EXPECT_EQ(SelectedTooth.quadrant, 3);
    EXPECT_EQ(SelectedTooth.tooth, 5);
}

TEST_F(RadiographProperties, UsEnglishShowsUniversalNumbersAndTakesLetters) {
    std::strcpy(LanguageCode, "ENU");
    // Created without a modal loop, so the test can read the controls while the dialog is up. It
    // is destroyed before the scripted dialog opens.
    HWND shown = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_RADIOGRAPH_PROPERTIES), viewer,
                                      RadiographPropertiesProc, 0);
    ASSERT_TRUE(shown);
    char tooth[8] = "";
    GetDlgItemText(shown, IDC_PROPERTIES_TOOTH, tooth, sizeof tooth);
    EXPECT_STREQ(tooth, "6") << "13 is Universal 6";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(shown, IDC_PROPERTIES_DATE)));
    DestroyWindow(shown);
    store({"106=C"});
    EXPECT_EQ(std::string(file_record(folder() / "001.TIF").tooth, 2), "53");
    EXPECT_EQ(std::string(pane_record().tooth, 2), "53");
}

TEST_F(RadiographProperties, ARefusedUpdateChangesNothingAndSaysSo) {
    const fs::path file = folder() / "001.TIF";
    const std::string bytes = read_all(file);
    // A file that is not a radiograph's: the information cannot be updated.
    std::ofstream(file, std::ios::binary) << "damaged";
    // Two fields are changed, so a half-done update would show either in the index or in the text.
    store({"106=46", "104=New"});
    const auto lists = XrayLists(*Context);
    EXPECT_EQ(lists[0 * 8 + 2].count, 1) << "the index is as it was";
    EXPECT_EQ(lists[3 * 8 + 5].count, 0);
    EXPECT_EQ(std::string(pane_record().tooth, 2), "13");
    EXPECT_NE(text(pane_record().text1), "New            ");
    EXPECT_EQ(read_all(file), "damaged") << "the file is not rewritten from the image shown";
    EXPECT_FALSE(fs::exists(folder() / "TMP.TIF"));
    bool told = false;
    // Compares with the string resource, not with fixed words, so the check holds in whichever
    // language is set.
    for (const auto& r : zw::ui::records())
        told |= r.kind == zw::ui::Kind::MessageBox && r.text == LanguageString(IDS_PROPERTIES_NOT_STORED, 255);
    EXPECT_TRUE(told);
}

TEST_F(RadiographProperties, StoreEndsTheDialogOnlyWithTheToothBrowserOpen) {
    // Without the browser (which the viewer opened along) Store leaves the
    // dialog up: Cancel ends it with 0.
    OpenToothBrowser(0, ToolWindowParent, 0);
    ASSERT_FALSE(Context->toothBrowserWindow && IsWindow(Context->toothBrowserWindow));
    zw::ui::push_answer({.result = IDC_PROPERTIES_STORE,
                         .kind = zw::ui::Kind::Dialog,
                         .match = "#755",
                         .then = {IDCANCEL}});
    // Store leaves the dialog open here, so the scripted Cancel supplies the result 0. With the
    // browser open, the second run below must return 1 from Store itself.
    EXPECT_EQ(ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_RADIOGRAPH_PROPERTIES), viewer,
                                RadiographPropertiesProc, 0),
              0);
    OpenToothBrowser(1, ToolWindowParent, 0);
    ASSERT_TRUE(Context->toothBrowserWindow && IsWindow(Context->toothBrowserWindow));
    // Makes the second run start from the same pane as the first, whatever opening the browser did
    // to the activation.
    ActivatePane(pane_);
    ASSERT_EQ(GetActivePane(), pane_);
    zw::ui::push_answer({.result = IDC_PROPERTIES_STORE,
                         .kind = zw::ui::Kind::Dialog,
                         .match = "#755",
                         .then = {IDCANCEL}});
    EXPECT_EQ(ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_RADIOGRAPH_PROPERTIES), viewer,
                                RadiographPropertiesProc, 0),
              1);
}

// The dialog over a stored radiograph with its texts, at 32 and 8 bits.
class RadiographPropertiesPicture : public ViewerWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(RadiographPropertiesPicture, ShowsTheRecordsFields) {
    open(GetParam());
    // The shared drawing objects must exist before the dialog is painted, and are deleted after
    // its window is gone.
    CreateSharedGdiObjects(MainWindows.main);
    SelectedTooth = {1, 5}; // FDI 26
    acquire(marked_image(60, 40));
    HGLOBAL list;
    int index;
    ASSERT_TRUE(GetPaneRecord(GetActivePane(), &list, &index));
    // Fixed texts and a fixed date keep the picture the same on any day. The texts are padded to
    // exactly 15 characters because memcpy fills the whole field.
    WriteRecord(list, index, [](RadioInfo& r) {
        std::memcpy(r.text1, "Control        ", 15);
        std::memcpy(r.text2, "Implant 26     ", 15);
        std::memcpy(r.date, "04/11/2024", 10);
    });
    HWND shown = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_RADIOGRAPH_PROPERTIES), viewer,
                                      RadiographPropertiesProc, 0);
    ASSERT_TRUE(shown);
    ShowWindow(shown, SW_SHOW);
    // Paints the dialog and its children at once. The pump then handles the messages still
    // waiting, so the comparison sees a finished window.
    RedrawWindow(shown, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    zw::test::pump();
    EXPECT_TRUE(zw::test::window_matches(shown, std::string(ZW_VIEWER_TEST_DIR) + "/expected/radiograph_properties_" +
                                                    std::to_string(GetParam()) + "bits.png"));
    DestroyWindow(shown);
    DeleteSharedGdiObjects();
}

INSTANTIATE_TEST_SUITE_P(Depths, RadiographPropertiesPicture, ::testing::Values(32, 8));

} // namespace

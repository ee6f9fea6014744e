// Radiographs imported from files of every listed kind, written by Pillow.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "acquisition.h"
#include "acquisition_sources.h"
#include "call_log.h"
#include "command_output.h"
#include "dibkit/dib_toolkit.h"
#include "file_import.h"
#include "panel_fixture.h"
#include "settings_store.h"
#include "win/commdlg.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/paths.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace acq_test {
namespace {

namespace fs = std::filesystem;

// Runs an import against a scripted file dialog. The tests make an image under C:\IMPORTS, queue
// its path as the dialog's answer and call ImportRadiographFile, then read the outcome from
// Context, AcquiredImagePending, the message boxes and the names gathered in logged.
class FileImport : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Files of an earlier test are removed first; creating BMPSCANS also creates its parent
        // again.
        fs::remove_all(*zw::to_linux_path("C:\\IMPORTS"));
        fs::create_directories(*zw::to_linux_path("C:\\IMPORTS\\BMPSCANS"));
        WriteSetting("Import", "Import", nullptr);
        // The observer holds a pointer to this fixture, so TearDown has to unhook it before the
        // object goes away.
        SetCallObserver([this](std::string_view name) { logged.emplace_back(name); });
    }
    void TearDown() override {
        SetCallObserver(nullptr);
        PanelTest::TearDown();
    }
    // A patterned image made by Pillow; its Windows path.
    static std::string make_image(const std::string& path, const char* format, int width,
                                  int height, const char* mode = "L") {
        // The script runs under Linux and gets the translated path, while the caller gets the
        // Windows path back for the dialog. The single quotes keep the path one argument, so it
        // must not contain such a quote itself. The default mode "L" is Pillow's 8-bit grey.
        test_support::command_output("/usr/bin/python3 " ZW_SHELL_TEST_DIR "/photo_tool.py make '" +
                                     zw::to_linux_path(path)->string() + "' " + format + " " +
                                     std::to_string(width) + " " + std::to_string(height) + " " +
                                     mode);
        return path;
    }
    static void import(const std::string& path) {
        // The answer is queued first because the import opens the dialog during the call.
        zw::test::answer_open_file(path);
        ImportRadiographFile(HWND());
    }
    // Checks the image handed over by an import. A failing ASSERT leaves this helper but not the
    // calling test, and keeps GetDibSize from being given an empty handle.
    void expect_pending(int width, int height, int extraOral) {
        ASSERT_EQ(AcquiredImagePending, 1);
        ASSERT_TRUE(HGLOBAL(Context->acquiredDib));
        LONG w = 0, h = 0;
        WORD bits = 0;
        GetDibSize(Context->acquiredDib, &w, &h, &bits);
        EXPECT_EQ(bits, 8);
        EXPECT_EQ(w, width);
        // The unary plus hands the macro a value instead of a reference to the field.
        EXPECT_EQ(+Context->acquiredWidth, width);
        EXPECT_EQ(+Context->acquiredHeight, height);
        EXPECT_EQ(+Context->keepAdjustments, 1);
        EXPECT_EQ(+Context->acquiredExtraOral, extraOral);
    }
    // Frees the pending image and clears both the handle and the flag, so that the next import
    // cannot pass on what the last one left. The tests call it between imports within one test.
    void reset_pending() {
        if (Context->acquiredDib) GlobalFree(Context->acquiredDib);
        Context->acquiredDib = HGLOBAL();
        AcquiredImagePending = 0;
    }
    std::vector<std::string> logged;
};

TEST_F(FileImport, EveryListedKindOfGreyFileIsHandedOverAndItsFolderKept) {
    const struct {
        const char* path;
        const char* format;
    } cases[] = {{"C:\\IMPORTS\\a.tif", "TIFF"},          {"C:\\IMPORTS\\b.jpg", "JPEG"},
                 {"C:\\IMPORTS\\c.gif", "GIF"},           {"C:\\IMPORTS\\d.pcx", "PCX"},
                 {"C:\\IMPORTS\\e.bmp", "BMP"},
                 // A folder whose name holds "BMP" does not make a TIFF a bitmap file.
                 {"C:\\IMPORTS\\BMPSCANS\\scan.tif", "TIFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        reset_pending();
        import(make_image(c.path, c.format, 40, 30));
        expect_pending(40, 30, 0);
        char folder[MAX_PATH] = {};
        ReadSettingString("Import", "Import", folder, sizeof folder);
        const std::string path = c.path;
        // The kept folder is the path up to its last backslash, without it:
        // "C:\IMPORTS\BMPSCANS\scan.tif" gives "C:\IMPORTS\BMPSCANS".
        std::string expected = path.substr(0, path.rfind('\\'));
        // The folder is expected in upper case. The cast to unsigned char is there because toupper
        // is undefined for negative values other than EOF.
        for (char& ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(std::string(folder), expected);
    }
    // A small grey image goes straight through, with neither a logged call nor a question.
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(FileImport, TheDialogHasTheFilterAndStartsInTheKeptFolder) {
    WriteSetting("Import", "Import", "C:\\IMPORTS\\BMPSCANS");
    zw::test::cancel_common_dialog("GetOpenFileName");
    // A value other than 0, so that the check at the end shows the import resetting it even when
    // the dialog is cancelled.
    Context->levelByte = 3;
    ImportRadiographFile(HWND());
    std::optional<zw::ui::Record> asked;
    for (const auto& r : zw::ui::records())
        if (r.name == "GetOpenFileName") asked = r;
    ASSERT_TRUE(asked);
    EXPECT_NE(asked->text.find("dir=C:\\IMPORTS\\BMPSCANS;"), std::string::npos) << asked->text;
    EXPECT_NE(asked->text.find("*.tif;*.jpg;*.gif;*.pcx;*.bmp"), std::string::npos) << asked->text;
    const DWORD flags =
        OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER;
    // Masked, so that further flags in the dialog do not fail the test.
    EXPECT_EQ(asked->flags & flags, flags);
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_EQ(+Context->levelByte, 0);
}

TEST_F(FileImport, ALargeImageIsExtraOralWhenTheUserSaysSo) {
    const std::string large = make_image("C:\\IMPORTS\\pano.tif", "TIFF", 1600, 1400);
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        reset_pending();
        // Filled with a value that none of the checks below expect, so the bytes compared must
        // have been written by the import.
        std::memset(Context->panoExpoData, 0xEE, sizeof Context->panoExpoData);
        // A tooth is selected beforehand: Yes must turn its quadrant into -1, while No must leave
        // the 1.
        SelectedTooth = {1, 2};
        zw::test::answer_message_box(answer);
        import(large);
        expect_pending(1600, 1400, answer == IDYES ? 1 : 0);
        if (answer == IDYES) {
            EXPECT_EQ(SelectedTooth.quadrant, -1);
            // The same number that, as first byte of exposure_data, gives the text "Pano Import"
            // in the exposure text tests.
            EXPECT_EQ(Context->panoExpoData[0], 254);
            EXPECT_EQ(Context->panoExpoData[1], 'S');
            EXPECT_EQ(Context->panoExpoData[18], 1);
            EXPECT_EQ(Context->panoExpoData[2], 0);
        } else {
            EXPECT_EQ(SelectedTooth.quadrant, 1);
        }
    }
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().flags & MB_YESNO, UINT(MB_YESNO));
    // 1500 x 1398 is not large: no question.
    reset_pending();
    // The boxes of the two large imports are already recorded, so the count is compared rather
    // than expected to be zero.
    const std::size_t asked = boxes().size();
    import(make_image("C:\\IMPORTS\\small.tif", "TIFF", 1500, 1398));
    expect_pending(1500, 1398, 0);
    EXPECT_EQ(boxes().size(), asked);
}

TEST_F(FileImport, ColourBecomesAStillAndADamagedFileNothing) {
    // The still's properties are asked: cancelled.
    zw::ui::push_answer({.result = IDCANCEL, .kind = zw::ui::Kind::Dialog, .match = "#765"});
    import(make_image("C:\\IMPORTS\\colour.jpg", "JPEG", 32, 20, "RGB"));
    // The 24 in the entry is the bit depth: an RGB image takes the still's path and leaves nothing
    // pending, unlike the grey files.
    EXPECT_EQ(logged, (std::vector<std::string>{"SaveVideoStill 32x20x24 1"}));
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_FALSE(HGLOBAL(Context->acquiredDib));

    for (const char* name : {"C:\\IMPORTS\\BROKEN.TIF", "C:\\IMPORTS\\BROKEN.BMP"}) {
        std::FILE* f = std::fopen(zw::to_linux_path(name)->c_str(), "wb");
        // These 15 bytes begin with a bitmap's signature but end just after the 14 bytes of a file
        // header, so no image header follows. The TIFF name gets the same content.
        std::fputs("BM not an image", f);
        std::fclose(f);
        import(name);
        EXPECT_EQ(AcquiredImagePending, 0) << name;
    }
    // The one entry is still that of the colour image; the damaged files added none.
    EXPECT_EQ(logged.size(), 1u);
}

// Needs no fixture, as the path names no existing file: the reader must answer with an empty
// result, although the name contains "BMP" before its TIF extension.
TEST(RadiographFileReader, TheExtensionChoosesTheReader) {
    EXPECT_FALSE(sources::ReadRadiographFile("C:\\NOWHERE\\BMP.TIF"));
}

} // namespace
} // namespace acq_test

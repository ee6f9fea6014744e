// Storing video stills through the real file library on drive C: of the
// test root: numbering (never a number reused, never a file overwritten),
// the file type, the list a still joins, a full drive, and the still
// properties dialog answered by script, for a new and for a stored still.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "acquisition.h"
#include "configparser_view.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "patient_folders.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "settings_store.h"
#include "store_fixture.h"
#include "support/test_files.h"
#include "tooth_index.h"
#include "video_stills.h"
#include "win/bitmap_types.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

// Pixel (x, y) from the top of the test frame, blue-green-red in memory.
std::uint8_t channel(int x, int y, int c) {
    // The sum wraps at 256: x = 39, y = 0, c = 2 gives 195 + 140 = 335, stored as 79. Different
    // factors for x, y and c let a flipped image or swapped colours show up.
    return static_cast<std::uint8_t>(x * 5 + y * 11 + c * 70);
}

HGLOBAL colour_dib(int width, int height) {
    HGLOBAL dib = NewDib(width, height, 24);
    BYTE* rows = LockDibBits(dib);
    // Rows are padded to a multiple of 4 bytes: 40 pixels give 120 exactly, while 41 would give
    // 123, rounded up to 124.
    const int stride = (width * 3 + 3) & ~3;
    // The DIB stores its bottom row first, so y = 0 goes to the last row in memory; with 30 rows
    // of 120 bytes that is offset 29 x 120 = 3480. The caller frees the handle.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rows[(height - 1 - y) * stride + x * 3 + c] = channel(x, y, c);
    UnlockDib(dib);
    return dib;
}

class StillSaving : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(SetPatientImageFolders(42), 1);
        fs::create_directories(video_folder());
        // Both keys are reset because accepting the dialog writes them, and a stored JPEG choice
        // would preselect the file type.
        WriteSetting("STV", "JPEG", nullptr);
        WriteSetting("STV", "Taille", nullptr);
        frame_ = colour_dib(40, 30);
    }
    void TearDown() override {
        GlobalFree(frame_);
        // The full drive and the language are set outside the fixture's own members, so both are
        // put back for the tests that follow.
        zw::drives::set_full('C', false);
        set_language("FRA");
        StoreTest::TearDown();
    }
    fs::path video_folder() const { return linux_of(context_->imageFolder); }
    // A stored still in the index (its file written when `withFile`).
    void add_still(int quadrant, int tooth, int number, bool withFile = false) {
        HGLOBAL block = NewRadioInfo();
        auto* r = static_cast<RadioInfo*>(GlobalLock(block));
        r->kind = radio_info::kKindVideoStill;
        // A negative quadrant means no tooth and is stored as two blanks. Otherwise the indices
        // count from 0 and the digits from 1, so (1, 2) becomes "23".
        r->tooth[0] = quadrant < 0 ? ' ' : static_cast<char>('1' + quadrant);
        r->tooth[1] = quadrant < 0 ? ' ' : static_cast<char>('1' + tooth);
        // Three digits are a minimum, not a limit: 7 becomes "007" and 1000 stays "1000".
        std::snprintf(r->base_name, sizeof r->base_name, "%03d", number);
        r->file_number = static_cast<std::int16_t>(number);
        std::memcpy(r->date, "2024-01-02", 10);
        // The texts fill 15 characters padded with blanks, and no terminating zero is copied.
        std::memcpy(r->text1, "first          ", 15);
        std::memcpy(r->text2, "second         ", 15);
        r->width = 40;
        r->height = 30;
        GlobalUnlock(block);
        if (withFile) {
            const std::string path = std::string(context_->imageFolder) + r->base_name + ".TIF";
            ASSERT_TRUE(TIFFSaveStvDibImage(path.c_str(), block, frame_));
        }
        // The block is freed right after joining the index, which therefore has to keep its own
        // copy of the record.
        ASSERT_TRUE(AddToImageIndex(quadrant, tooth, block));
        GlobalFree(block);
    }
    void make_current(int quadrant, int tooth, int index) {
        // Eight lists per quadrant: (1, 2) is slot 1 x 8 + 2 = 10. For quadrant -1 the slot is
        // meaningless and stays unused, because the list without tooth is chosen instead.
        const std::size_t slot = static_cast<std::size_t>(quadrant * 8 + tooth);
        context_->currentStillList = quadrant < 0 ? context_->stillUntoothedList
                                                  : context_->stillLists[slot];
        context_->currentStillIndex = static_cast<std::int16_t>(index);
    }
    static void answer_dialog(std::intptr_t button, std::vector<std::string> texts = {},
                              std::vector<std::intptr_t> then = {}) {
        // Only a dialog matching "#765" takes this answer. The texts are "control=value" pairs
        // entered before the button, and `then` holds buttons for a dialog that stays open after
        // the first one.
        zw::ui::push_answer({.result = button,
                             .texts = std::move(texts),
                             .kind = zw::ui::Kind::Dialog,
                             .match = "#765",
                             .then = std::move(then)});
    }
    HGLOBAL frame_{};
};

TEST_F(StillSaving, NumbersFollowTheHighestAndSkipTakenFiles) {
    const struct {
        const char* what;
        std::vector<int> listed;
        std::vector<const char*> files; // lying in the video folder unlisted
        const char* stored;
    } cases[] = {{"first still", {}, {}, "001.TIF"},
                 {"after 001 and 002", {1, 2}, {}, "003.TIF"},
                 {"an unlisted TIFF skipped", {1, 2, 3}, {"004.TIF"}, "005.TIF"},
                 {"an unlisted JPEG skipped", {1}, {"002.JPG", "003.TIF"}, "004.TIF"},
                 {"four digits after 999", {999}, {}, "1000.TIF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The index is emptied along with the folder, or the highest number of the case before
        // would still count.
        release_index();
        fs::remove_all(video_folder());
        fs::create_directories(video_folder());
        // These records get no files, so the numbers after them can come only from the list.
        for (int n : c.listed) add_still(-1, -1, n);
        for (const char* f : c.files) std::ofstream(video_folder() / f) << "taken";
        // A number is taken if either file type uses it. With 001 listed, 002.JPG and 003.TIF in
        // the folder, 2 and 3 are passed over and the still becomes 004.TIF.
        EXPECT_EQ(SaveVideoStill(frame_, 0), 1);
        EXPECT_TRUE(fs::exists(video_folder() / c.stored));
        for (const char* f : c.files) {
            std::ifstream in(video_folder() / f);
            std::string text;
            in >> text;
            EXPECT_EQ(text, "taken") << "never overwritten";
        }
    }
}

TEST_F(StillSaving, FirstStillHoldsTheFramesPixelsAndJoinsItsTooth) {
    // Indices from 0: quadrant 1, tooth 2 is written "23" and belongs in list 1 x 8 + 2 = 10.
    SelectedTooth = {1, 2};
    ASSERT_EQ(SaveVideoStill(frame_, 0), 1);
    radfiles::test::Decoded decoded;
    ASSERT_TRUE(radfiles::test::pil_decode(video_folder() / "001.TIF", decoded));
    ASSERT_EQ(decoded.mode, "RGB");
    ASSERT_EQ(decoded.width, 40u);
    ASSERT_EQ(decoded.height, 30u);
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {17, 29}}) {
        // The decoded rows run from the top, three bytes a pixel without padding: (17, 29) is at
        // (29 x 40 + 17) x 3 = 3531. Red comes first here but last in the frame, so byte 0 is
        // compared with channel 2 and byte 2 with channel 0.
        const std::size_t at = (static_cast<std::size_t>(y) * 40 + x) * 3;
        EXPECT_EQ(decoded.pixels[at], channel(x, y, 2)) << x << "," << y;
        EXPECT_EQ(decoded.pixels[at + 2], channel(x, y, 0)) << x << "," << y;
    }
    const auto listed = stills(1, 2);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::string(listed[0].tooth, 2), "23");
    EXPECT_EQ(text_of(listed[0].base_name), "001");
    EXPECT_EQ(value_of(listed[0].file_number), 1);
    EXPECT_EQ(value_of(listed[0].compression), 5);
    EXPECT_EQ(value_of(listed[0].width), 40);
    EXPECT_EQ(HGLOBAL(context_->currentStillList), HGLOBAL(context_->stillLists[10]));
    EXPECT_EQ(value_of(context_->currentStillIndex), 0);
}

TEST_F(StillSaving, WithoutToothTheStillGoesToTheListWithoutTooth) {
    // The pair -1, -1 means that no tooth is selected.
    SelectedTooth = {-1, -1};
    ASSERT_EQ(SaveVideoStill(frame_, 0), 1);
    const auto listed = stills(-1, -1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::string(listed[0].tooth, 2), "  ");
}

TEST_F(StillSaving, NothingWrittenIsNothingIndexedAndSaysSo) {
    // The drive stays full until TearDown, so the checks below see the state left by the failed
    // save.
    zw::drives::set_full('C', true);
    EXPECT_EQ(SaveVideoStill(frame_, 0), 0);
    EXPECT_TRUE(stills(-1, -1).empty());
    EXPECT_FALSE(fs::exists(video_folder() / "001.TIF"));
    EXPECT_FALSE(HGLOBAL(context_->currentStillList));
    EXPECT_TRUE(GlobalSize(frame_) > 0) << "the caller's frame is kept";
}

TEST_F(StillSaving, PastTheLastNumberSavingIsRefusedWithAMessage) {
    // file_number is a 16-bit signed integer and 32767 is its largest value, so no next number can
    // be stored.
    add_still(-1, -1, 32767);
    zw::ui::clear();
    EXPECT_EQ(SaveVideoStill(frame_, 0), 0);
    ASSERT_EQ(stills(-1, -1).size(), 1u);
    bool told = false;
    // Other messages may be recorded too; one message box naming the number is enough.
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox && r.text.find("32767") != std::string::npos)
            told = true;
    EXPECT_TRUE(told);
}

TEST_F(StillSaving, TheDialogNamesTheFileTypeAndTexts) {
    // The result is what SaveVideoStill returns, not the dialog's own answer: the third case ends
    // the dialog with 2, yet the save still reports 1.
    const struct {
        const char* what;
        const char* jpegSetting;
        std::intptr_t button;
        std::vector<std::string> texts;
        int result;
        const char* stored;
    } cases[] = {
        {"preselected JPEG", "1", IDC_STILL_ACCEPT, {"104=crown", "280=left"}, 1, "001.JPG"},
        {"TIFF chosen", "1", IDC_STILL_ACCEPT, {"210=1"}, 1, "001.TIF"},
        {"other size answers 2, still stored", "0", IDC_STILL_ACCEPT, {"206=1"}, 1, "001.TIF"},
        {"cancelled", "0", IDCANCEL, {}, 0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        release_index();
        fs::remove_all(video_folder());
        fs::create_directories(video_folder());
        // release_index has dropped the lists, so a handle kept from the case before must not
        // remain as the current still.
        context_->currentStillList = HGLOBAL();
        WriteSetting("STV", "JPEG", c.jpegSetting);
        // The answer is queued before the save, because the dialog runs inside SaveVideoStill and
        // takes it there.
        answer_dialog(c.button, c.texts);
        EXPECT_EQ(SaveVideoStill(frame_, 1), c.result);
        EXPECT_EQ(zw::ui::pending_answers(), 0u);
        if (!c.stored) {
            EXPECT_TRUE(fs::is_empty(video_folder()));
            EXPECT_TRUE(stills(-1, -1).empty());
            // A cancelled save leaves no file and no record, so the checks on a stored still do
            // not apply.
            continue;
        }
        EXPECT_TRUE(fs::exists(video_folder() / c.stored));
        const auto listed = stills(-1, -1);
        ASSERT_EQ(listed.size(), 1u);
        // The record's flag must agree with the file's extension, whether the type was preselected
        // or chosen in the dialog.
        EXPECT_EQ(value_of(listed[0].jpeg_file), std::string(c.stored).ends_with("JPG") ? 1 : 0);
        if (c.what == std::string("preselected JPEG")) {
            // Entered text is padded with blanks to the field's 15 characters: "crown" gets ten.
            EXPECT_EQ(std::string(listed[0].text1, 15), "crown          ");
            EXPECT_EQ(std::string(listed[0].text2, 15), "left           ");
            EXPECT_EQ(ReadSettingInt("STV", "JPEG"), 1);
        }
        EXPECT_EQ(ReadSettingInt("STV", "Taille"), 1) << "written as the dialog closed";
        // The settings file as another reader (python3's configparser) sees it.
        const auto stv = test_support::configparser_section(
            zw::windows_directory_linux() / SettingsFileName(), "STV");
        // A key that is absent yields "(missing)", which fails the comparison with a readable text
        // instead of dereferencing the end of the map.
        const auto value = [&](const char* key) {
            const auto found = stv.find(key);
            return found == stv.end() ? std::string("(missing)") : found->second;
        };
        EXPECT_EQ(value("Taille"), "1");
        EXPECT_EQ(value("JPEG"), std::string(c.stored).ends_with("JPG") ? "1" : "0");
    }
}

TEST_F(StillSaving, ToothOfAStoredStillChangedMovesItsRecord) {
    // The record needs its file here, since accepting the dialog also updates the values stored in
    // the TIFF.
    add_still(0, 0, 1, true);
    make_current(0, 0, 0);
    // Milk tooth 55 shares the place of tooth 15: quadrant 0, tooth 4, so its record moves from
    // list 0 to list 0 x 8 + 4 = 4. The record keeps the digits "55" as entered.
    answer_dialog(IDC_STILL_ACCEPT, {"106=55", "104=moved"});
    EXPECT_EQ(RunDialog(mouth_, StillPropertiesProc, IDD_STILL_PROPERTIES, 0, 1), 1);
    EXPECT_TRUE(stills(0, 0).empty());
    const auto moved = stills(0, 4);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(std::string(moved[0].tooth, 2), "55");
    EXPECT_EQ(std::string(moved[0].text1, 5), "moved");
    EXPECT_EQ(HGLOBAL(context_->currentStillList), HGLOBAL(context_->stillLists[4]));
    EXPECT_EQ(SelectedTooth.quadrant, 0);
    EXPECT_EQ(SelectedTooth.tooth, 4);
    // The file took the new values.
    const std::string path = std::string(context_->imageFolder) + "001.TIF";
    // Reading into a new record shows what the file itself holds, apart from the index in memory.
    HGLOBAL read = NewRadioInfo();
    ASSERT_TRUE(TIFFGetInfoRadios(path.c_str(), read));
    const auto* r = static_cast<const RadioInfo*>(GlobalLock(read));
    EXPECT_EQ(std::string(r->tooth, 2), "55");
    GlobalUnlock(read);
    GlobalFree(read);
}

TEST_F(StillSaving, ARefusedUpdateKeepsTheDialogAndTheRecord) {
    add_still(1, 1, 7); // no file: the update is refused
    make_current(1, 1, 0);
    // Accept is tried first and refused, which leaves the dialog open. The second button, Cancel,
    // then closes it with 0, and neither the tooth nor the text entered may reach the record.
    answer_dialog(IDC_STILL_ACCEPT, {"106=31", "104=changed"}, {IDCANCEL});
    EXPECT_EQ(RunDialog(mouth_, StillPropertiesProc, IDD_STILL_PROPERTIES, 0, 1), 0);
    const auto kept = stills(1, 1);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(std::string(kept[0].tooth, 2), "22");
    EXPECT_EQ(std::string(kept[0].text1, 15), "first          ");
}

TEST_F(StillSaving, UnitedStatesToothNumbersAndDisabledDate) {
    set_language("ENU");
    // In the United States numbering tooth 1 is the upper right wisdom tooth, 18 in the two-digit
    // notation, so the still is looked for at quadrant 0, tooth 7.
    answer_dialog(IDC_STILL_ACCEPT, {"106=1"});
    bool date_disabled = false;
    // The date field is read at the dialog's show.
    zw::test::on_dialog_shown([&](HWND dialog) {
        if (HWND date = GetDlgItem(dialog, IDC_STILL_DATE)) date_disabled = !IsWindowEnabled(date);
        return false;
    });
    SelectedTooth = {-1, -1};
    ASSERT_EQ(SaveVideoStill(frame_, 1), 1);
    // The hook refers to a local variable of this test, so it is removed before the test ends.
    zw::test::on_dialog_shown(nullptr);
    EXPECT_TRUE(date_disabled);
    const auto listed = stills(0, 7);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::string(listed[0].tooth, 2), "18");
}

TEST_F(StillSaving, NoCurrentStillEndsTheDialogAtOnce) {
    // No answer is queued, so the dialog has to end by itself with 0 when there is no record to
    // show.
    context_->currentStillList = HGLOBAL();
    EXPECT_EQ(RunDialog(mouth_, StillPropertiesProc, IDD_STILL_PROPERTIES, 0, 1), 0);
}

} // namespace
} // namespace store_test

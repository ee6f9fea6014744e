// The video command panel beside the stored-still window (no capture
// library) with the fake retoucher installed as "retoucher.DLL": retouch
// then Save and Yes writes over the current still, No stores a new one,
// Close stores nothing; Yes without a current still stores a new one; no
// retoucher, nothing; the close commands and Escape.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "panel_fixture.h"
#include "patient_folders.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "settings_store.h"
#include "tooth_index.h"
#include "video_stills.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/profile.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace acq_test {
namespace {

namespace fs = std::filesystem;

// Byte i of the frame's pixel block.
BYTE frame_byte(std::size_t i) {
    // The cast keeps the value modulo 256: byte 0 is 7, byte 20 is 267 - 256 = 11. Because 13 is
    // odd the pattern repeats only after 256 bytes, so shifted data does not match.
    return static_cast<BYTE>(i * 13 + 7);
}

// A row of 40 pixels takes 40 x 3 = 120 bytes, already a multiple of 4, so there is no padding and
// 120 x 30 bytes fill the whole pixel block. The caller frees the handle.
HGLOBAL frame() {
    HGLOBAL dib = NewDib(40, 30, 24);
    BYTE* bits = LockDibBits(dib);
    for (std::size_t i = 0; i < 120 * 30; ++i) bits[i] = frame_byte(i);
    UnlockDib(dib);
    return dib;
}

// Each test starts from an empty patient folder holding one new still, shown beside its panel,
// with the fake retoucher set to answer "1". Tests that need another state change it themselves.
class StillCommands : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_EQ(SetPatientImageFolders(kPatient), 1);
        // folder() reads Context->imageFolder, so the patient's folders are set first. Emptying
        // the folder makes the first still "001.TIF" and keeps the file counts exact.
        fs::remove_all(folder());
        fs::create_directories(folder());
        install("retoucher.DLL", "RETOFAKE.DLL");
        WritePrivateProfileString("Retouch", "Answer", "1", "FAKEPLUG.INI");
        store_first_still();
    }
    void TearDown() override {
        ShowStoredStillWindow(0, ToolWindowParent);
        ShowVideoPanel(0, HWND(), 0);
        PanelTest::TearDown();
    }
    // Converts the Windows path for std::filesystem. The result is dereferenced directly, so
    // imageFolder must already hold a path that can be converted.
    fs::path folder() const { return *zw::to_linux_path(Context->imageFolder); }
    // "001.TIF" of tooth 11, current and shown in the stored-still window.
    void store_first_still() {
        HGLOBAL image = frame();
        SelectedTooth = {0, 0};
        ASSERT_EQ(SaveVideoStill(image, 0), 1);
        // The frame still belongs to the test after saving, so it is freed here.
        GlobalFree(image);
        const RadioInfo* r = radio_records::LockRecord(Context->currentStillList, 0);
        ASSERT_TRUE(r);
        // The record is copied while the block is locked, because the pointer must not be used
        // after the unlock. The window is then opened from the copy.
        const RadioInfo record = *r;
        GlobalUnlock(HGLOBAL(Context->currentStillList));
        ASSERT_EQ(ShowStillWithoutCamera(record), 1);
        // The panel handle is taken again after every opening, since closing the still window also
        // destroys the panel.
        panel = Context->videoPanelWindow;
        ASSERT_TRUE(IsWindow(panel));
    }
    // The pixels of a stored still, inverted or not against the frame.
    bool holds_frame(const char* name, bool inverted) const {
        const std::string path = std::string(Context->imageFolder) + name;
        HGLOBAL read = TIFFReadToDIB(path.c_str());
        // An unreadable or absent file counts as not holding the frame, whichever form was asked
        // for.
        if (!read) return false;
        const BYTE* bits = LockDibBits(read);
        bool same = true;
        // The BYTE cast cuts the complement back to eight bits: ~7 is the int -8, which becomes
        // 248. No byte equals its own complement, so a file cannot pass as both plain and
        // inverted. The loop ends at the first difference.
        for (std::size_t i = 0; i < 120 * 30 && same; ++i)
            same = bits[i] == (inverted ? BYTE(~frame_byte(i)) : frame_byte(i));
        UnlockDib(read);
        GlobalFree(read);
        return same;
    }
    int still_count() const {
        int n = 0;
        // The bool adds 1 for a regular file and 0 for anything else, such as a subfolder.
        for (const auto& entry : fs::directory_iterator(folder())) n += entry.is_regular_file();
        return n;
    }
    // SendMessage returns only after the panel has handled the command, so a test can check the
    // outcome on the next line.
    void command(int id) { SendMessage(panel, WM_COMMAND, id, 0); }
    HWND panel{};
};

TEST_F(StillCommands, RetouchThenSaveWritesOverOrStoresANewStill) {
    const struct {
        const char* what;
        const char* answer;      // the retoucher's
        int question;            // the answer to string 31041, 0: not asked
        bool current;            // a current still when retouching
        const char* written;     // file holding the retouched pixels
        int files;
    } cases[] = {{"Save, Yes: over the current still", "1", IDYES, true, "001.TIF", 1},
                 {"Save, No: a new still", "1", IDNO, true, "002.TIF", 2},
                 {"Close: nothing stored", "0", 0, true, nullptr, 1},
                 {"Save, Yes without a current still: a new still", "1", IDYES, false, "002.TIF", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rebuilds the fixture's starting state: windows first, then lists, counts and
        // files. Records left from the case before would carry the numbering past 001.
        ShowStoredStillWindow(0, ToolWindowParent);
        ShowVideoPanel(0, HWND(), 0);
        for (HGLOBAL& list : Context->stillLists) {
            if (list) GlobalFree(list);
            list = HGLOBAL();
        }
        std::memset(Context->stillCounts, 0, sizeof Context->stillCounts);
        fs::remove_all(folder());
        fs::create_directories(folder());
        store_first_still();
        // Only the current-still handle is cleared. The record stays in its tooth's list and the
        // file in the folder, so the new still becomes 002.
        if (!c.current) Context->currentStillList = HGLOBAL();
        WritePrivateProfileString("Retouch", "Answer", c.answer, "FAKEPLUG.INI");
        zw::ui::clear();
        // An answer is queued only where the question is expected. The later check that none is
        // pending proves the question was really asked.
        if (c.question) zw::ui::push_answer({.result = c.question, .kind = zw::ui::Kind::MessageBox});
        clear_fake_log();
        command(IDC_VIDEO_RETOUCH);
        EXPECT_EQ(fake_log().size(), 1u) << "the retoucher ran once";
        EXPECT_EQ(zw::ui::pending_answers(), 0u);
        EXPECT_EQ(still_count(), c.files);
        // The fake retoucher inverts the pixels, so inverted content shows that its result reached
        // this file.
        if (c.written) EXPECT_TRUE(holds_frame(c.written, true));
        if (c.files == 2) EXPECT_TRUE(holds_frame("001.TIF", false)) << "the first still kept";
        if (!c.written) EXPECT_TRUE(holds_frame("001.TIF", false));
        EXPECT_TRUE(IsWindowVisible(HWND(Context->storedStillWindow)));
        // The main window must accept input again once the retoucher and any question are done.
        EXPECT_TRUE(IsWindowEnabled(main));
    }
}

TEST_F(StillCommands, OverwritingClearsTheMarksAndTheThumbnail) {
    RadioInfo* r = radio_records::LockRecord(Context->currentStillList, 0);
    r->delete_mark = 1;
    r->archive_mark = 1;
    // The record holds the thumbnail as a plain number, hence .value. A real block is used, so the
    // code under test has a valid handle to deal with.
    r->thumbnail = GlobalAlloc(GMEM_MOVEABLE, 16).value;
    GlobalUnlock(HGLOBAL(Context->currentStillList));
    zw::ui::push_answer({.result = IDYES, .kind = zw::ui::Kind::MessageBox});
    command(IDC_VIDEO_RETOUCH);
    // The record is locked afresh, because the earlier pointer ended with its unlock and the
    // command may have changed the list.
    r = radio_records::LockRecord(Context->currentStillList, 0);
    EXPECT_EQ(r->delete_mark, 0);
    EXPECT_EQ(r->archive_mark, 0);
    EXPECT_EQ(r->thumbnail, 0u) << "built again by the history windows";
    GlobalUnlock(HGLOBAL(Context->currentStillList));
}

TEST_F(StillCommands, WithoutTheRetoucherNothingHappens) {
    remove_program_file("retoucher.DLL");
    clear_fake_log();
    zw::ui::clear();
    command(IDC_VIDEO_RETOUCH);
    EXPECT_TRUE(fake_log().empty());
    EXPECT_TRUE(zw::ui::records().empty()) << "nothing asked";
    EXPECT_EQ(still_count(), 1);
}

TEST_F(StillCommands, CloseCommandsAndEscapeCloseTheStillWindow) {
    // The value -1 is no command: it selects the Escape key message further down.
    for (int id : {IDCANCEL, IDC_VIDEO_FILE, IDC_VIDEO_TOOTH, -1}) {
        SCOPED_TRACE(id);
        // The first pass uses the window opened by SetUp. Each later pass finds it closed by the
        // pass before and opens it again from the record of tooth 11, in list 0.
        if (!IsWindow(HWND(Context->storedStillWindow))) {
            const RadioInfo* r = radio_records::LockRecord(Context->stillLists[0], 0);
            const RadioInfo record = *r;
            GlobalUnlock(HGLOBAL(Context->stillLists[0]));
            // Closing the window clears the current still, so list and index are set again before
            // the panel is used.
            Context->currentStillList = Context->stillLists[0];
            Context->currentStillIndex = 0;
            ShowStillWithoutCamera(record);
            panel = Context->videoPanelWindow;
        }
        if (id < 0)
            SendMessage(panel, WM_SYSKEYDOWN, VK_ESCAPE, 0);
        else
            command(id);
        // Messages still in the queue are handled before the windows are checked.
        zw::test::pump();
        EXPECT_FALSE(IsWindow(HWND(Context->storedStillWindow)));
        EXPECT_FALSE(IsWindow(panel));
        EXPECT_FALSE(HGLOBAL(Context->currentStillList));
    }
}

} // namespace
} // namespace acq_test

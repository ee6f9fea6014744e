// The Pentagon dialog run from its entry point: five stills dragged in and
// saved under the date and time of the test clock, a Shift + right click
// emptying a slot, a new layout asking to save the change, the layout
// loaded again by a double click, and its delete answered No then Yes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "chart_fixture.h"
#include "command_bar.h"
#include "dibkit/dib_toolkit.h"
#include "image_slots.h"
#include "pane_props.h"
#include "patient_store.h"
#include "pentagon_file.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "win/controls.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;

constexpr char kVideoFolder[] = "C:\\PTGDLG\\";
// The slots' control ids, in the order of the slots array in a saved layout: 1101 goes with
// slots[0].
constexpr int kSlots[] = {1101, 1102, 1103, 1104, 1105};

HGLOBAL still_dib(int width, int height) {
    HGLOBAL dib = NewDib(width, height, 24);
    BYTE* rows = LockDibBits(dib);
    // A 24-bit row takes three bytes a pixel, rounded up to a multiple of four: a width of 80
    // gives 240 bytes, and a width of 5 would give 16 instead of 15.
    std::memset(rows, 0x80, static_cast<std::size_t>(((width * 3 + 3) & ~3) * height));
    UnlockDib(dib);
    return dib;
}

// A still of two colour bands (top and bottom), told apart in the picture.
HGLOBAL banded_still(int width, int height, const BYTE top[3], const BYTE bottom[3]) {
    // Colours are given in the DIB's byte order of blue, green, red. The first rows in memory are
    // the lowest in the picture, so at height 240 rows 0 to 119 take the bottom colour.
    HGLOBAL dib = NewDib(width, height, 24);
    BYTE* rows = LockDibBits(dib);
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y) // bottom-up rows
        for (int x = 0; x < width; ++x)
            std::memcpy(rows + y * stride + x * 3, y < height / 2 ? bottom : top, 3);
    UnlockDib(dib);
    return dib;
}

class PentagonDialog : public ChartFixture {
  protected:
    void SetUp() override {
        ChartFixture::SetUp();
        std::strcpy(Context->imageFolder, kVideoFolder);
        folder_ = *zw::to_linux_path("C:\\PTGDLG");
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // CurrentPatient is a global, so its whole record is kept here and put back in TearDown
        // for the tests that follow.
        saved_patient_ = CurrentPatient;
        CurrentPatient.patient.number = 42;
    }
    void TearDown() override {
        // Drops the hook, whose lambda refers to local variables of a test that has ended by now.
        zw::test::on_dialog_shown({});
        CurrentPatient = saved_patient_;
        fs::remove_all(folder_);
        ChartFixture::TearDown();
    }
    void add_still(const char* name, HGLOBAL image = HGLOBAL()) {
        const HGLOBAL list = add(1, 1, {.tooth = "22", .name = name, .thumbnail = still_dib(80, 60)},
                                 true);
        // The new record is taken to be the last of the tooth's stills, hence count - 1.
        RadioInfo* r = radio_records::LockRecord(list, ToothStillList(1, 1).count - 1);
        // The working image is stored as a 32-bit handle value. The thumbnail is 80 x 60, the
        // working image 320 x 240 unless the caller supplies one.
        r->working_image = static_cast<std::uint32_t>((image ? image : still_dib(320, 240)).value);
        GlobalUnlock(list);
    }
    static void drag_item(HWND list, int item, HWND slot) {
        // Scrolls the item to the top first, so that its rectangle lies in the visible part of the
        // list, where a mouse press can hit it.
        SendMessage(list, LB_SETTOPINDEX, item, 0);
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
        POINT from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // LB_GETITEMRECT answers in the list's client coordinates and must be converted;
        // GetWindowRect already gives the slot in screen coordinates.
        ClientToScreen(list, &from);
        RECT s;
        GetWindowRect(slot, &s);
        const POINT to{(s.left + s.right) / 2, (s.top + s.bottom) / 2};
        zw::test::queue_mouse_down(from.x, from.y);
        // The path makes a short move of 6 pixels each way before it goes to the slot's centre, so
        // the drag begins over the list. Press and path are both queued before pump() handles
        // them.
        zw::test::queue_drag_path({from, {from.x + 6, from.y + 6}, to}, 4);
        zw::test::pump();
    }
    static bool filled(HWND slot) {
        HGLOBAL l{};
        int at = 0;
        return GetPaneRecord(slot, &l, &at) != 0;
    }
    // Reads the file afresh on each call, so the checks see what was really written and not the
    // dialog's own state.
    std::vector<PentagonLayout> on_disk() const {
        return ReadPentagonFile(PentagonFilePath(kVideoFolder));
    }
    fs::path folder_;
    PatientRecord saved_patient_{};
};

TEST_F(PentagonDialog, SavedLoadedEmptiedAndDeleted) {
    for (const char* name : {"001", "002", "003", "004", "005"}) add_still(name);
    bool ran = false;
    // The hook must be in place before OpenPentagonDialog, which returns after the dialog has
    // closed; the whole scenario runs inside it.
    zw::test::on_dialog_shown([&](HWND d) -> bool {
        // The list of layouts, 1106, identifies the Pentagon dialog. Returning false passes over a
        // dialog without it.
        if (!GetDlgItem(d, 1106)) return false;
        ran = true;
        HWND stills = GetDlgItem(d, 117), layouts = GetDlgItem(d, 1106);
        EXPECT_EQ(Context->pentagonWindow, d);
        EXPECT_EQ(Context->displayMode, kPentagonDisplayMode);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK))) << "nothing to save yet";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1107)));
        for (int i = 0; i < 5; ++i) drag_item(stills, i, GetDlgItem(d, kSlots[i]));
        for (int id : kSlots) EXPECT_TRUE(filled(GetDlgItem(d, id))) << id;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK))) << "a drop modifies the layout";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 81)));

        SendMessage(d, WM_COMMAND, IDOK, 0);
        const auto saved = on_disk();
        EXPECT_EQ(saved.size(), 1u);
        // ASSERT cannot be used in a lambda that returns a value, so a plain return guards the
        // access to saved[0] below.
        if (saved.size() != 1) return true;
        EXPECT_EQ(SendMessage(layouts, LB_GETCOUNT, 0, 0), 1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1107))) << "a saved layout can be deleted";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
        int named = 0;
        // A slot is named when its first character is not zero; all five stills must have reached
        // the file.
        for (const auto& slot : saved[0].slots) named += slot[0] != 0;
        EXPECT_EQ(named, 5);

        // Shift + right click empties a slot and modifies the saved layout.
        RECT top;
        GetWindowRect(GetDlgItem(d, 1101), &top);
        POINT at{(top.left + top.right) / 2, (top.top + top.bottom) / 2};
        // The message goes to the dialog and not to the slot, and WM_RBUTTONDOWN carries client
        // coordinates, so the slot's centre is converted to the dialog's.
        ScreenToClient(d, &at);
        SendMessage(d, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(at.x, at.y));
        EXPECT_FALSE(filled(GetDlgItem(d, 1101)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));

        // A new layout asks to save the change: No keeps the file as it was.
        zw::test::answer_message_box(IDNO);
        // SendMessage returns after the command has been handled, message box included, so the
        // answer has to be set beforehand.
        SendMessage(d, WM_COMMAND, 1108, 0);
        for (int id : kSlots) EXPECT_FALSE(filled(GetDlgItem(d, id))) << id;
        const auto kept = on_disk();
        // Slot 1101 was emptied on screen, so a name still present in slots[0] on disk proves that
        // the change was discarded.
        EXPECT_TRUE(!kept.empty() && kept[0].slots[0][0] != 0) << "not saved";

        // A double click loads the layout; its stills come back to the slots.
        SendMessage(layouts, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL sends no notification. The double click is therefore sent by hand, with its
        // code in the high word and the list's handle in lParam.
        SendMessage(d, WM_COMMAND, MAKEWPARAM(1106, LBN_DBLCLK),
                    static_cast<LPARAM>(layouts.value));
        for (int id : kSlots) EXPECT_TRUE(filled(GetDlgItem(d, id))) << id;

        zw::test::answer_message_box(IDNO);
        SendMessage(d, WM_COMMAND, 1107, 0);
        EXPECT_EQ(on_disk().size(), 1u) << "No keeps the layout";
        zw::test::answer_message_box(IDYES);
        SendMessage(d, WM_COMMAND, 1107, 0);
        EXPECT_TRUE(on_disk().empty()) << "Yes removes it for good";
        // Deleting the last layout leaves the file in place with its 132-byte header and no
        // records.
        EXPECT_EQ(fs::file_size(folder_ / "pentagon" / "zwptgon.ptg"), 132u);
        EXPECT_EQ(SendMessage(layouts, LB_GETCOUNT, 0, 0), 0);
        // Posted rather than sent, so that the dialog closes after this hook has returned and not
        // in the middle of it.
        PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    OpenPentagonDialog(HWND());
    // Without this check a dialog that never showed would let the test pass with none of the
    // checks above run.
    ASSERT_TRUE(ran);
    EXPECT_FALSE(Context->pentagonWindow);
    EXPECT_EQ(Context->displayMode, 0);
}

// The cross of five stills, landscape and portrait ones fitted in their
// slots, as the dialog shows it on a 32-bit screen.
TEST_F(PentagonDialog, ThePictureOfFiveStillsInTheCross) {
    // Each still has its own top colour and all share the sixth as bottom band, so a wrong slot or
    // an upside-down image shows in the picture.
    const BYTE colours[][3] = {{0x20, 0x40, 0xC0}, {0x30, 0xA0, 0x30}, {0xC0, 0x40, 0x40},
                               {0x20, 0xB0, 0xD0}, {0xA0, 0x30, 0xA0}, {0xE0, 0xE0, 0xE0}};
    const char* names[] = {"001", "002", "003", "004", "005"};
    // Even indexes give landscape stills of 320 x 240 and odd ones portrait stills of 240 x 320,
    // so both ways of fitting a slot appear.
    for (int i = 0; i < 5; ++i)
        add_still(names[i], i % 2 ? banded_still(240, 320, colours[i], colours[5])
                                  : banded_still(320, 240, colours[i], colours[5]));
    bool ran = false;
    zw::test::on_dialog_shown([&](HWND d) -> bool {
        if (!GetDlgItem(d, 1106)) return false;
        ran = true;
        HWND stills = GetDlgItem(d, 117);
        for (int i = 0; i < 5; ++i) drag_item(stills, i, GetDlgItem(d, kSlots[i]));
        for (int id : kSlots) EXPECT_TRUE(filled(GetDlgItem(d, id))) << id;
        // The drags scrolled the list, so it is put back to the top to make the picture
        // independent of where they left it.
        SendMessage(stills, LB_SETTOPINDEX, 0, 0);
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(
            d, fs::path(XRCHART_TEST_DIR) / "expected" / "pentagon.png"));
        // The close asks to save the new layout: No.
        zw::test::answer_message_box(IDNO);
        // The five drops were never saved, so this close brings up the question for which No has
        // just been set.
        PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    OpenPentagonDialog(HWND());
    ASSERT_TRUE(ran);
}

} // namespace

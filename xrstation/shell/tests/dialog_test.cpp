// The dialog handling every dialog shares, on test dialogs driven by
// injected input; the message boxes; the zoom effect on the test clock;
// foreign practice programs seen across processes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialog_items.h"
#include "dialog_utilities.h"
#include "foreign_practice.h"
#include "frame_drawing.h"
#include "message_boxes.h"
#include "notice_window.h"
#include "preferences.h"
#include "program_library.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/keyboard_state.h"
#include "win/menu.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_helpers.h"
#include "xrres_ids.h"
#include "zw/test_controls.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;

// Template ids in the test library. Template 901 has a sizing frame and carries controls 1001 to
// 1005, which the placement and font tests use; 902 has no sizing frame.
constexpr int kSizingDialog = 901;
constexpr int kFixedDialog = 902;

// WM_INITDIALOG is answered here and does not reach CommonDlgProc through this procedure; what the
// tests observe comes from the other messages, which pass through unchanged.
INT_PTR CALLBACK common_only(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_INITDIALOG) return TRUE;
    return CommonDlgProc(dialog, message, wp, lp);
}

// Fixture that gives each test a fresh simulated desktop. The shell works on globals (Modules,
// Prefs, SharedGdi, MessageCaption), so SetUp fills them before any dialog exists, and a test that
// changes one SetUp does not refill must put it back itself.
class Dialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first because it would otherwise undo the clock and screen chosen on the
        // next lines. The 1024 by 768 size is what the centring and capture tests calculate with.
        zw::test::reset();
        zw::test::use_test_clock();
        zw::test::set_screen(1024, 768, 32);
        zw::ui::clear();
        Modules.program = GetModuleHandle(nullptr);
        // Loaded once and kept for the following tests, as TearDown does not free it. A test that
        // points Modules.language elsewhere therefore has to restore it.
        if (!Modules.language) Modules.language = LoadLibrary("XRRESEN.DLL");
        std::snprintf(MessageCaption, sizeof MessageCaption, "PELVAR - Lumoray");
        dialogs_ = LoadLibrary("XRDLGTST.DLL");
        // A failed assertion here makes googletest skip the test body, but TearDown still runs.
        ASSERT_TRUE(dialogs_);
        host_ = CreateWindowEx(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
        CreateSharedGdiObjects(host_);
        // Returns to the default preferences, so that lock_windows or effects switched on by one
        // test does not reach the next.
        Prefs = Preferences{};
    }
    void TearDown() override {
        DeleteSharedGdiObjects();
        zw::test::reset();
        FreeLibrary(dialogs_);
    }
    // Creates the dialog modeless and without an owner, then pumps, so that messages posted during
    // creation are handled before the caller looks at the result. The caller destroys the window.
    HWND dialog(int id) {
        HWND d = CreateDialogParam(dialogs_, MAKEINTRESOURCE(id), HWND(), common_only, 0);
        zw::test::pump();
        return d;
    }
    static RECT rect_of(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return r;
    }
    HINSTANCE dialogs_{};
    HWND host_{};
};

TEST_F(Dialogs, DraggedByAnyPointUnlessLocked) {
    HWND d = dialog(kSizingDialog);
    // SWP_NOSIZE makes the call ignore the two zero sizes, so the dialog moves to 100,100 and
    // keeps its template size.
    SetWindowPos(d, HWND(), 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT before = rect_of(d);
    RECT client;
    GetClientRect(d, &client);
    // A point 10 pixels in from the client area's bottom right corner. It is converted to screen
    // coordinates because the drag is given in those, and the distances 40 and 30 differ so that
    // swapped axes would show.
    POINT inside{client.right - 10, client.bottom - 10};
    ClientToScreen(d, &inside);
    zw::test::drag(inside.x, inside.y, inside.x + 40, inside.y + 30);
    RECT after = rect_of(d);
    EXPECT_EQ(after.left - before.left, 40) << "dragged by a client point";
    EXPECT_EQ(after.top - before.top, 30);

    // The lock is set while the dialog is already open, so the test also shows that the preference
    // is read at the time of the drag and not at creation.
    Prefs.lock_windows = true;
    // Halfway down the caption: below the window's top edge come the frame's height and then half
    // the caption's height. A press there would normally start a system move.
    int caption_y = after.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    int caption_x = (after.left + after.right) / 2;
    zw::test::drag(caption_x, caption_y, caption_x + 50, caption_y + 50);
    RECT locked = rect_of(d);
    EXPECT_EQ(locked.left, after.left) << "the caption does not move a locked dialog";
    EXPECT_EQ(locked.top, after.top);
    DestroyWindow(d);
}

TEST_F(Dialogs, OwnFrameOnlyWithASizingFrame) {
    HWND fixed = dialog(kFixedDialog);
    // A dialog procedure that returns 0 leaves the message to the default handling, while 1 says
    // it was dealt with. The wParam of 1 stands for the whole frame instead of an update region.
    EXPECT_EQ(CommonDlgProc(fixed, WM_NCPAINT, 1, 0), 0) << "default non-client painting";
    HWND sizing = dialog(kSizingDialog);
    EXPECT_EQ(CommonDlgProc(sizing, WM_NCPAINT, 1, 0), 1);
    // The window must really be painted before its pixels are read; the direct WM_NCPAINT calls
    // above only check the return values.
    zw::test::paint_all();
    // Grip marks: shadow across the left band at caption + frame height.
    int a = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // Column 1 lies in the left frame band, with coordinates counted from the window's corner and
    // not from the client area. A shadow row directly above a highlight row makes one engraved
    // mark.
    EXPECT_EQ(zw::test::window_pixel(sizing, 1, a), SharedGdi.colours[kButtonShadow]);
    EXPECT_EQ(zw::test::window_pixel(sizing, 1, a + 1), SharedGdi.colours[kButtonHighlight]);
    EXPECT_EQ(zw::test::window_pixel(sizing, 1, 5), SharedGdi.colours[kButtonHighlight])
        << "second line";
    DestroyWindow(fixed);
    DestroyWindow(sizing);
}

// The font each control was last sent, whatever its class keeps.
std::map<HWND, std::uint32_t>& fonts_sent() {
    // Held in a function static because a window procedure receives no pointer to the test. The
    // map outlives a test, so its user clears it before recording.
    static std::map<HWND, std::uint32_t> sent;
    return sent;
}
std::map<HWND, WNDPROC>& procs_before() {
    static std::map<HWND, WNDPROC> before;
    return before;
}
// Notes the font handle and then hands the message to the window's former procedure. The window
// must have an entry in procs_before(), since looking up a missing one yields a null procedure.
LRESULT CALLBACK font_recorder(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_SETFONT) fonts_sent()[w] = static_cast<std::uint32_t>(wp);
    return CallWindowProc(procs_before()[w], w, message, wp, lp);
}
void record_fonts_of(HWND w) {
    // The old procedure is stored before the new one is installed, so that a message arriving
    // straight away finds it. Calling this twice for one window would store the recorder as its
    // own predecessor and recurse without end.
    procs_before()[w] = reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC));
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(font_recorder));
}

TEST_F(Dialogs, FontsByClass) {
    HWND d = dialog(kSizingDialog);
    // The class is looked up with the module that registers it, so that module's handle is passed
    // as the instance.
    HWND popup = CreateWindowEx(0, "ZwPopupCmb", "", WS_CHILD, 0, 0, 50, 50, d, HMENU(),
                                GetModuleHandle("uikit32.dll"), nullptr);
    ASSERT_TRUE(popup);
    // A child of the popup control and so a grandchild of the dialog. It stands for the list that
    // must not be given a font along with the dialog's direct controls.
    HWND list = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 50, 50, popup, HMENU(), HINSTANCE(),
                               nullptr);
    ASSERT_TRUE(list);
    fonts_sent().clear();
    for (int id : {1001, 1002, 1003, 1004, 1005}) record_fonts_of(GetDlgItem(d, id));
    record_fonts_of(list);
    HFONT asked = SharedFontHandle(kDialogFont);
    ASSERT_EQ(ApplyDialogFonts(d, asked), 1);
    // Indexing the map gives 0 for a control that was sent no font, which cannot equal a real font
    // handle. The list is tested with count() instead, because there the absence itself is the
    // expected result.
    auto sent = [&](int id) { return fonts_sent()[GetDlgItem(d, id)]; };
    EXPECT_EQ(sent(1001), SharedFontHandle(kBoldFont).value) << "SAISIE: bold";
    EXPECT_EQ(sent(1005), SharedFontHandle(kBoldFont).value) << "the class in any case";
    EXPECT_EQ(sent(1002), asked.value) << "ZWCOMBO";
    EXPECT_EQ(sent(1003), asked.value);
    EXPECT_EQ(sent(1004), asked.value);
    EXPECT_EQ(fonts_sent().count(list), 0u) << "the drop-down's list keeps its font";
    // The former procedures go back before the map is cleared and the dialog destroyed; otherwise
    // the messages sent during destruction would reach the recorder with nothing to forward to.
    for (auto& [w, proc] : procs_before())
        SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    procs_before().clear();
    DestroyWindow(d);
}

// The width of the picture in a face slot of a button (the slots' byte
// offsets are the button's published layout), 0 for none.
int face_width(HWND button, int slot_offset) {
    // The slot holds a bitmap handle. The test bitmaps differ in width, so the width tells which
    // picture arrived; an empty slot or a handle GetObject refuses gives 0.
    HBITMAP bitmap(static_cast<std::uint32_t>(GetWindowLong(button, slot_offset)));
    BITMAP info{};
    return bitmap && GetObject(bitmap, sizeof info, &info) ? info.bmWidth : 0;
}

TEST_F(Dialogs, ButtonFacesFromBitmapLists) {
    constexpr int kNormal = 8, kDisabled = 12, kPushed = 16, kHover = 32;
    // Counted before the dialog exists, so that the comparison at the end covers the pictures
    // loaded for the buttons as well as the dialog's own objects.
    std::size_t objects_before = zw::gdi_object_count();
    HINSTANCE language = Modules.language;
    Modules.language = dialogs_; // the lists lie in the test module
    HWND d = dialog(903);
    HWND one = GetDlgItem(d, 2001), two = GetDlgItem(d, 2002);
    // The font the dialog gave its children from its template.
    const HFONT own(static_cast<std::uint32_t>(SendMessage(d, WM_GETFONT, 0, 0)));
    // Makes the first button hold the very font its siblings use. LoadButtonBitmaps then replaces
    // that font, and the check with GetObject further down shows that it was not deleted in the
    // process.
    SendMessage(one, WM_SETFONT, own.value, FALSE);
    ASSERT_EQ(LoadButtonBitmaps(d, 951, dialogs_), 1);
    EXPECT_EQ(face_width(one, kNormal), 0) << "a list without rows changes nothing";
    ASSERT_EQ(LoadButtonBitmaps(d, 950, dialogs_), 1);
    // Widths 1, 2, 3 and 4 in the four slots prove that each column of the row went to its own
    // slot. The second button's row leaves the disabled picture out, hence the 0 there.
    EXPECT_EQ(face_width(one, kNormal), 1);
    EXPECT_EQ(face_width(one, kDisabled), 2);
    EXPECT_EQ(face_width(one, kPushed), 3);
    EXPECT_EQ(face_width(one, kHover), 4);
    EXPECT_EQ(face_width(two, kNormal), 4) << "the row after a missing control";
    EXPECT_EQ(face_width(two, kDisabled), 0);
    EXPECT_EQ(face_width(two, kPushed), 2);
    EXPECT_EQ(static_cast<std::uint32_t>(SendMessage(two, WM_GETFONT, 0, 0)),
              SharedFontHandle(kDialogFont).value);
    EXPECT_EQ(LoadButtonBitmaps(d, 4242, dialogs_), 1) << "a missing list";
    LOGFONT font{};
    // GetObject fails for a deleted font. The first half of the condition lets the test pass when
    // the dialog reports no font of its own.
    EXPECT_TRUE(!own || GetObject(own, sizeof font, &font))
        << "the dialog's own font stays for its other children";

    // State 1 is the disabled face: the slot was 0 before and now shows the bitmap 3 pixels wide.
    // The three refused calls that follow must leave this picture in place, which the later width
    // check confirms.
    EXPECT_TRUE(SetItemBitmap(d, 2002, 1, 13, dialogs_));
    EXPECT_EQ(face_width(two, kDisabled), 3);
    EXPECT_FALSE(SetItemBitmap(d, 2999, 1, 13, dialogs_)) << "no such item";
    EXPECT_FALSE(SetItemBitmap(d, 2002, 1, 0, dialogs_)) << "bitmap id 0";
    EXPECT_FALSE(SetItemBitmap(d, 2002, 1, 99, dialogs_)) << "no such bitmap";
    EXPECT_EQ(face_width(two, kDisabled), 3);
    // Restored before the test ends because TearDown frees the test library, and SetUp loads the
    // language library only when the handle is null.
    Modules.language = language;
    DestroyWindow(d);
    EXPECT_EQ(zw::gdi_object_count(), objects_before) << "the buttons deleted their pictures";
}

TEST_F(Dialogs, ColourPickedScreenCapturedAndControlKeySent) {
    COLORREF colour = RGB(10, 20, 30);
    // The answer is queued before the call, since the colour dialog is modal and PickColour does
    // not return until it has been closed.
    zw::test::answer_color(RGB(200, 100, 50));
    EXPECT_EQ(PickColour(HWND(), &colour), 1);
    EXPECT_EQ(colour, RGB(200, 100, 50));
    zw::test::cancel_common_dialog("ChooseColor");
    EXPECT_EQ(PickColour(HWND(), &colour), 0);
    EXPECT_EQ(colour, RGB(200, 100, 50)) << "unchanged on cancel";

    // A capture reaching past the screen's right edge keeps shared grey there.
    RECT area{1004, 0, 1044, 20};
    std::size_t before = zw::gdi_object_count();
    HBITMAP shot = CaptureScreenRect(&area);
    ASSERT_TRUE(shot);
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, shot);
    // The capture starts at screen column 1004, so its column 30 is screen column 1034, beyond the
    // last column 1023.
    EXPECT_EQ(GetPixel(dc, 30, 10), SharedGdi.colours[kGrey]) << "beyond the screen";
    // A bitmap cannot be deleted while it is selected into a device context, so the old object
    // goes back first. After that the object count must be what it was before the capture.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(shot);
    EXPECT_EQ(zw::gdi_object_count(), before);
    // Left equals right, so the width is 0 and no bitmap is made.
    RECT empty{10, 10, 10, 20};
    EXPECT_FALSE(CaptureScreenRect(&empty));

    // Control marked pressed while the key goes through, released after.
    static bool control_seen;
    // The flag is static so that the captureless lambda below, which has to convert to a plain
    // window procedure, can reach it. Its initialiser would run only once, hence the explicit
    // assignment.
    control_seen = false;
    HWND target = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    SetWindowLongPtr(
        target, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            // GetKeyState reports a pressed key in the high bit of its result, which makes the
            // value negative.
            if (m == WM_KEYDOWN && wp == 'C') control_seen = GetKeyState(VK_CONTROL) < 0;
            return DefWindowProc(w, m, wp, lp);
        }));
    EXPECT_EQ(SendCtrlKey(target, 'C'), 1);
    EXPECT_TRUE(control_seen);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) < 0);
}

// Pure arithmetic, so no fixture is needed. The frame's share is taken off before the ratio
// applies: a width of 408 leaves 400 for the client, 4:3 makes that 300 high, and 27 for frame and
// caption gives 327. At 1208 wide the height would be 927, so it is held to 768; the client is
// then 741 high and 988 wide, and the window 996.
TEST(AspectOnSizing, KeepsTheClientRatio) {
    struct Case {
        AspectFrame frame;
        // The client's width to its height. A zero here, as in the last row, leaves the proposed
        // size as it is.
        unsigned n, d;
        bool height_first;
        int width, height; // proposed
        int out_width, out_height;
    } cases[] = {
        // A 4-pixel sizing frame and a 19-pixel caption.
        {{8, 8 + 19, 400, 300, 768}, 4, 3, false, 408, 300, 408, 327},
        {{8, 8 + 19, 400, 300, 768}, 4, 3, false, 400, 327, 408, 327},
        {{8, 8 + 19, 400, 300, 768}, 4, 3, true, 408, 327, 408, 327},
        {{8, 8 + 19, 400, 300, 768}, 4, 3, true, 408, 300, 408, 327},
        {{8, 8 + 19, 400, 300, 768}, 4, 3, true, 400, 300, 400, 300},
        {{8, 27, 400, 300, 768}, 4, 3, false, 1208, 300, 996, 768}, // held to the screen
        {{0, 0, 400, 300, 768}, 0, 3, false, 500, 300, 500, 300},
    };
    for (const Case& c : cases) {
        // KeepAspect changes its last two arguments in place, so it works on copies and the case
        // keeps the proposed size for the failure text.
        int w = c.width, h = c.height;
        KeepAspect(c.frame, c.n, c.d, c.height_first, w, h);
        EXPECT_EQ(w, c.out_width) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.out_height) << c.width << "x" << c.height;
    }
}

TEST_F(Dialogs, ItemsPlacedAndTextsInFixedFields) {
    HWND d = dialog(kSizingDialog);
    // Places the item at 10,10 with a size of 50 by 20. The empty window handle is not used for
    // ordering because of SWP_NOZORDER.
    MoveItem(d, 1003, HWND(), 10, 10, 50, 20, SWP_NOZORDER);
    // A positive position is where the bottom edge goes: 100 less the height of 20 gives a top of
    // 80. A negative one gives the top edge directly, so -30 leads to 30.
    MoveItemVertically(d, 1003, 100);
    RECT r{};
    GetItemRectInParent(d, 1003, &r);
    EXPECT_EQ(r.top, 80);
    MoveItemVertically(d, 1003, -30);
    GetItemRectInParent(d, 1003, &r);
    EXPECT_EQ(r.top, 30);
    // For an item that does not exist the rectangle is not written, so callers keep whatever they
    // had put in it.
    RECT untouched{1, 2, 3, 4};
    GetItemRectInParent(d, 4242, &untouched);
    EXPECT_EQ(untouched.left, 1);

    char field[20];
    SetDlgItemText(d, 1004, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    // The field has no terminator when it is full: 25 letters are cut to 20 and fill it
    // completely. That is why the comparisons build their strings with an explicit length.
    EXPECT_EQ(GetItemFixedText(d, 1004, field, 20), 20);
    EXPECT_EQ(std::string(field, 20), "ABCDEFGHIJKLMNOPQRST");
    SetDlgItemText(d, 1004, "A\tB");
    // The result is the length of the text, 3, while the rest of the field is filled with blanks.
    // The tab has become a blank.
    EXPECT_EQ(GetItemFixedText(d, 1004, field, 20), 3);
    EXPECT_EQ(std::string(field, 20), "A B                 ");
    SetItemFixedText(d, 1004, "XY  ", 4);
    char text[16];
    GetDlgItemText(d, 1004, text, sizeof text);
    EXPECT_STREQ(text, "XY  ") << "trailing blanks kept";
    char size[64];
    SetItemByteSize(d, 1004, size, 2600);
    GetDlgItemText(d, 1004, text, sizeof text);
    // 2600 bytes divided by 1024 is about 2.54, shown with one decimal and a decimal comma.
    EXPECT_STREQ(text, "2,5 Ko ");
    DestroyWindow(d);
}

TEST_F(Dialogs, ItemsPlacedAgainstAReferenceItem) {
    HWND d = dialog(kSizingDialog);
    struct Case {
        const char* what;
        // The four placing functions share one signature: the dialog, the reference item, then the
        // item to move.
        void (*place)(HWND, int, int);
        POINT at;
    } cases[] = {
        {"aligned left", AlignItemLeft, {21, 200}},
        {"right of", PlaceItemRightOf, {70, 200}},
        {"below", PlaceItemBelow, {20, 50}},
        {"beside", PlaceItemBeside, {70, 30}},
    };
    for (const Case& c : cases) {
        // Both items are put back for every case because the previous one moved item 1003. The
        // reference covers 20 to 70 across and 30 to 50 down, which gives the expected positions;
        // aligning left adds one pixel, hence 21.
        MoveItem(d, 1004, HWND(), 20, 30, 50, 20, SWP_NOZORDER);
        MoveItem(d, 1003, HWND(), 100, 200, 40, 10, SWP_NOZORDER);
        c.place(d, 1004, 1003);
        RECT r{};
        GetItemRectInParent(d, 1003, &r);
        EXPECT_EQ(r.left, c.at.x) << c.what;
        EXPECT_EQ(r.top, c.at.y) << c.what;
        EXPECT_EQ(r.right - r.left, 40) << c.what << ": the size stays";
        EXPECT_EQ(r.bottom - r.top, 10) << c.what << ": the size stays";
        c.place(d, 4242, 1003);
        GetItemRectInParent(d, 1003, &r);
        EXPECT_EQ(r.left, c.at.x) << c.what << ": a missing reference moves nothing";
    }

    // Enabling follows the asked state and leaves dead or null windows alone.
    EnableItem(d, 1003, FALSE);
    EXPECT_FALSE(IsItemEnabled(d, 1003));
    SetWindowEnabled(GetDlgItem(d, 1003), TRUE);
    EXPECT_TRUE(IsItemEnabled(d, 1003));
    // A missing item counts as not enabled, so this answer alone does not tell it from a disabled
    // one; ItemExists does.
    EXPECT_FALSE(IsItemEnabled(d, 4242));
    EXPECT_EQ(ItemExists(d, 4242), 0);
    SetWindowEnabled(HWND(), FALSE);
    // From here the handle is dead on purpose. The following calls must come back without harm,
    // and the item must no longer be reported.
    DestroyWindow(d);
    SetWindowEnabled(d, FALSE);
    EXPECT_EQ(ItemExists(d, 1003), 0);
}

// Lists the commands in menu order. The separators in these menus have id 0, so they appear in the
// list and their positions can be compared too.
std::vector<UINT> menu_ids(HMENU menu) {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

TEST_F(Dialogs, SystemMenuTrimmedOfSwitchToMinimizeAndTheirSeparators) {
    constexpr UINT kSeparator = 0;
    HWND d = dialog(kFixedDialog);
    // The classic menu: the separator before Close (5) and the one before
    // Switch To (7) go with the two commands.
    HMENU menu = GetSystemMenu(d, FALSE);
    ASSERT_TRUE(menu);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_TASKLIST, "S&witch To...");
    ASSERT_EQ(menu_ids(menu),
              (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, kSeparator,
                                 SC_CLOSE, kSeparator, SC_TASKLIST}));
    // Positions refer to the untrimmed menu: as soon as the separator at 5 is removed, the one at
    // 7 slides to 6. An implementation has to allow for that shift.
    EXPECT_EQ(TrimSystemMenu(d), 1);
    EXPECT_EQ(menu_ids(menu),
              (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MAXIMIZE, SC_CLOSE}));

    // Without separators at 5 and 7 only the two commands go.
    GetSystemMenu(d, TRUE);
    // Reverting discards the window's changed copy of the system menu, so the earlier handle is no
    // longer valid and a new one is fetched.
    menu = GetSystemMenu(d, FALSE);
    // With the first separator gone, Close sits at position 5 and the command 0x101 at 7. Both
    // must survive, which shows that these places are checked for being separators before anything
    // is deleted.
    DeleteMenu(menu, 5, MF_BYPOSITION);
    for (UINT id : {0x100u, 0x101u}) AppendMenu(menu, MF_STRING, id, "Extra");
    AppendMenu(menu, MF_STRING, SC_TASKLIST, "S&witch To...");
    TrimSystemMenu(d);
    EXPECT_EQ(menu_ids(menu), (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MAXIMIZE,
                                                 SC_CLOSE, 0x100u, 0x101u}));
    DestroyWindow(d);
}

TEST_F(Dialogs, ProgramLibrariesLoadFromTheProgramFolderWhichBecomesCurrent) {
    char program[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), program, sizeof program);
    // Takes everything before the last backslash. For a program in a drive's root that leaves just
    // the drive and colon, whereas the current directory is reported as "C:\".
    std::string folder(program, std::strrchr(program, '\\'));
    if (folder.size() == 2) folder += '\\'; // a drive's root keeps its backslash
    // Starting from another folder makes the change visible, even though the load itself fails.
    SetCurrentDirectory("C:\\");
    EXPECT_FALSE(LoadProgramLibrary("NOSUCH.DLL"));
    char current[MAX_PATH] = "";
    GetCurrentDirectory(sizeof current, current);
    EXPECT_STREQ(current, folder.c_str()) << "changed all the same";

    SetCurrentDirectory("C:\\");
    HINSTANCE found = LoadProgramLibrary("XRDLGTST.DLL");
    // The library is already loaded by SetUp, so the same handle comes back with one more
    // reference. The FreeLibrary below gives up that reference only.
    EXPECT_EQ(found, dialogs_) << "the library beside the program";
    FreeLibrary(found);
}

TEST_F(Dialogs, CentredOnTheReferenceAndKeptOnScreen) {
    HWND reference = CreateWindowEx(0, "STATIC", "", WS_POPUP, 900, 0, 300, 300, HWND(), HMENU(),
                                    HINSTANCE(), nullptr);
    HWND w = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    // The reference's centre is 1050,150, so the window would start at 900 and end at 1200. It is
    // pulled back to 1024 - 300 = 724, while the top, 150 - 100 = 50, needs no correction.
    CenterWindow(w, reference);
    EXPECT_EQ(rect_of(w).left, 724);
    EXPECT_EQ(rect_of(w).top, 50);
    // Without a reference the window is centred on the screen.
    CenterWindow(w, HWND());
    EXPECT_EQ(rect_of(w).left, (1024 - 300) / 2);
    EXPECT_EQ(rect_of(w).top, (768 - 200) / 2);
}

TEST_F(Dialogs, MessageBoxesCloseTheNoticeAndCarryTheirFlags) {
    HWND owner = dialog(kFixedDialog);
    struct Case {
        const char* what;
        // A std::function and not a plain pointer, because some of the cases capture the owner
        // window.
        std::function<int()> show;
        int answer;
        int result;
        // Boxes without an owner carry MB_TASKMODAL, since there is no owner window to be
        // disabled. MB_DEFBUTTON2 puts the default on No or Cancel; leaving it out makes Yes the
        // default.
        UINT flags;
        bool owned;
    } cases[] = {
        {"yes/no without owner", [] { return AskYesNo(HWND(), IDS_CONFIRM_QUIT); }, IDYES, 1,
         MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2 | MB_TASKMODAL, false},
        {"yes/no with owner", [&] { return AskYesNo(owner, IDS_CONFIRM_QUIT); }, IDNO, 0,
         MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2, true},
        {"yes the default", [] { return AskYesNoDefYes(HWND(), IDS_CONFIRM_QUIT); }, IDYES, 1,
         MB_YESNO | MB_ICONSTOP | MB_TASKMODAL, false},
        {"information", [] { return ShowInfoMessage(HWND(), IDS_MAIN_WINDOW_FAILED); }, IDOK, 1,
         MB_OK | MB_ICONINFORMATION | MB_TASKMODAL, false},
        {"confirm error", [&] { return ConfirmError(owner, "text"); }, IDOK, 1,
         MB_OKCANCEL | MB_ICONSTOP | MB_DEFBUTTON2, true},
        {"confirm error cancelled", [&] { return ConfirmError(owner, "text"); }, IDCANCEL, 0,
         MB_OKCANCEL | MB_ICONSTOP | MB_DEFBUTTON2, true},
    };
    for (const Case& c : cases) {
        zw::ui::clear();
        // Every case starts with a notice on screen, so closing it is tested for each kind of box.
        // The answer has to be queued before the box is shown, because the box is modal.
        ShowNotice(HWND(), 1, "Please wait");
        ASSERT_TRUE(NoticeWindow());
        zw::test::answer_message_box(c.answer);
        EXPECT_EQ(c.show(), c.result) << c.what;
        EXPECT_FALSE(NoticeWindow()) << c.what << ": the notice closed first";
        std::vector<zw::ui::Record> shown;
        // Other windows may leave records as well, so the message boxes are picked out before they
        // are counted.
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::MessageBox) shown.push_back(r);
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].flags, c.flags) << c.what;
        EXPECT_EQ(shown[0].owner != 0, c.owned) << c.what;
        EXPECT_EQ(shown[0].caption, "PELVAR - Lumoray");
    }
    zw::ui::clear();
    // String id 29999 is not in the language library. The result is then 0, the same as for No,
    // and no box appears.
    EXPECT_EQ(AskYesNo(HWND(), 29999), 0) << "a missing string shows nothing";
    EXPECT_EQ(ShowInfoMessage(HWND(), 29999), 0);
    EXPECT_TRUE(zw::ui::records().empty());
}

TEST_F(Dialogs, ZoomEffectCalibratedOnceOnTheTestClock) {
    HWND d = dialog(kFixedDialog);
    // The pacing count outlives a test, so it is put back to its uncalibrated value, -1, before
    // anything is checked.
    ForgetEffectPacing();
    ShowZoomEffect(HWND(), d, FALSE);
    EXPECT_EQ(EffectPacingCount(), -1) << "effects off: nothing, no calibration";
    Prefs.effects = true;
    ShowZoomEffect(HWND(), d, FALSE);
    int calibrated = EffectPacingCount();
    EXPECT_GT(calibrated, 0) << "the standing clock ends the calibration at its ceiling";
    ShowZoomEffect(HWND(), d, TRUE);
    EXPECT_EQ(EffectPacingCount(), calibrated) << "calibrated once per run";
    DestroyWindow(d);
}

// A window of another process whose title names a practice program.
class ForeignProgram {
  public:
    // Starts the helper that lies beside the test binary and reads the window handle it prints as
    // a decimal number. The read blocks until that line arrives; without one the window stays
    // null. The title stands in single quotes on a shell command line, so it must not contain one.
    explicit ForeignProgram(const std::string& title) {
        fs::path zwsend = fs::read_symlink("/proc/self/exe").parent_path() / "zwsend";
        std::string command = "'" + zwsend.string() + "' hold ForeignPracticeTest '" + title + "'";
        pipe_ = popen(command.c_str(), "r");
        char line[64] = "";
        if (pipe_ && std::fgets(line, sizeof line, pipe_))
            window_ = HWND(static_cast<std::uint32_t>(std::strtoul(line, nullptr, 10)));
    }
    ~ForeignProgram() {
        // The close request goes first because pclose waits for the helper to exit, and the helper
        // is holding its window open.
        if (window_) PostMessage(window_, WM_CLOSE, 0, 0);
        if (pipe_) pclose(pipe_);
    }
    // A copy would close the same pipe a second time.
    ForeignProgram(const ForeignProgram&) = delete;
    ForeignProgram& operator=(const ForeignProgram&) = delete;
    HWND window() const { return window_; }

  private:
    FILE* pipe_ = nullptr;
    HWND window_{};
};

TEST_F(Dialogs, ForeignPracticeProgramMovesTheNameIds) {
    // Cleared while the panel is being built and set only once its children exist, so that the
    // global never names a half-made panel here.
    PatientPanel = HWND();
    HWND panel = CreateWindowEx(0, "STATIC", "panel", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    for (int id : {101, 102, 105, 196})
        CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, panel,
                       HMENU(static_cast<std::uint32_t>(id)), HINSTANCE(), nullptr);
    ForeignProgram quiet("An ordinary window");
    ASSERT_TRUE(quiet.window());
    PatientPanel = panel;
    DetectForeignPracticeWindow();
    EXPECT_TRUE(GetDlgItem(panel, 101)) << "no practice program: ids kept";

    ForeignProgram visio("Dossier VisioDent 3");
    ASSERT_TRUE(visio.window());
    PatientPanel = HWND();
    DetectForeignPracticeWindow();
    EXPECT_TRUE(GetDlgItem(panel, 101)) << "no panel: nothing moved";
    PatientPanel = panel;
    // Each detection moves the ids by 5000 and adds to the one before: 101 becomes 5101 and then
    // 10101. A repeated call is therefore not neutral.
    for (int shift : {5000, 10000}) {
        EXPECT_EQ(DetectForeignPracticeWindow(), 0);
        for (int id : {101, 102, 105, 196})
            EXPECT_TRUE(GetDlgItem(panel, id + shift)) << id + shift;
    }
    EXPECT_EQ(PatientNameIds[0], 10101);
    // Four more steps lead from 10101 to 30101, and the fifth wraps to 101. The panel's children
    // are renumbered along with the table, which the lookup of 196 confirms.
    for (int i = 0; i < 4; ++i) ShiftPatientNameIds();
    EXPECT_EQ(PatientNameIds[0], 30101);
    ShiftPatientNameIds();
    EXPECT_EQ(PatientNameIds[0], 101) << "back to the start after 30101";
    EXPECT_TRUE(GetDlgItem(panel, 196));
    // Cleared before the panel is destroyed, so that the global does not keep a dead handle for
    // later tests.
    PatientPanel = HWND();
    DestroyWindow(panel);
}

} // namespace

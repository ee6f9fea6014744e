// The camera settings panel: each button and delay menu as stored settings
// and camera calls, the focus buttons held and released, the lamp switched
// off while live, the layered strip on the caption (NT) and the captioned
// tool window that remembers its place (9x).
#include <algorithm>

#include "uikit32/src/bouton/bouton.h"
#include "capture_fixture.h"
#include "settings_panel.h"
#include "win/system_info.h"
#include "win/gdi.h"
#include "win/window.h"

namespace {

using namespace camtest;

// The two libraries declare these window word offsets separately. If they drifted apart, one would
// read or write the wrong word of a button, so the build stops instead.
static_assert(camcapture::kBoutonBorderWord == uikit32::kWordBorder);
static_assert(camcapture::kBoutonHoverWord == uikit32::kWordHover);
static_assert(camcapture::kBoutonHoverImageWord == uikit32::kWordHoverBitmap);

// Opens the capture dialog together with its settings panel over the simulated camera. A test acts
// on the panel, then compares the camera calls from calls() and the values left in the settings
// file through stored().
class PanelTest : public CaptureTest {
  protected:
    void SetUp() override {
        CaptureTest::SetUp();
        kit_ = LoadLibrary("uikit32.dll");
        ASSERT_TRUE(kit_);
    }
    // The base closes its windows before the button library is unloaded. The Windows family is set
    // back because the NT test changes it, and later tests would inherit that.
    void TearDown() override {
        CaptureTest::TearDown();
        FreeLibrary(kit_);
        zw::set_windows_family(zw::WindowsFamily::Win9x);
    }
    HWND open_with_panel(std::vector<std::pair<std::string, std::string>> vucam = {}) {
        // The defaults go in front, so a caller's own pairs come after them. Both switch the panel
        // on; a failed open() returns null, which the tests assert on.
        vucam.insert(vucam.begin(), {{"CamNum", "1"}, {"Reglages", "1"}});
        if (!open(Installation::Digicam, {}, vucam)) return nullptr;
        return panel();
    }
    static HWND panel() { return FindWindowEx(nullptr, nullptr, "#32770", "GLIMRA - PC"); }
    // A missing key reads as -1, a value that no test expects, so a setting that was never written
    // cannot pass as 0.
    int stored(const char* key) { return static_cast<int>(GetPrivateProfileInt("Zenla", key, -1, "C:\\CAM\\Vucam.ini")); }
    Lines calls() { return log_of(module_name_); }
    HMODULE kit_{};
};

TEST_F(PanelTest, ButtonsAndDelayMenusStoreTheSettingAndCallTheCamera) {
    // The two delay menus store different things. PedalSensibility holds the number passed to
    // SetOff, so item 2002 stores 4, while AutoLightOff holds the item's offset from 3000, so item
    // 3002 stores 2 and passes 240.
    const struct {
        int id;
        UINT menu_answer;
        Lines calls;
        const char* key;
        int value;
    } cases[] = {
        {104, 0, {"DCAMInversionDG 0"}, "Mirror", 0},
        {105, 0, {"DCAMSetAutoFocus 1", "DCAMSetFocus 0"}, "AutoFocus", 1},
        {110, 0, {"DCAMSetFocus 3"}, "AutoFocus", 0},
        {106, 0, {"DCAMWbAuto"}, "Light", 0},
        {108, 0, {"DCAMWbInt"}, "Light", 1},
        {109, 0, {"DCAMWbExt"}, "Light", 2},
        {112, 2000, {"SetOff 1"}, "PedalSensibility", 1},
        {112, 2002, {"SetOff 4"}, "PedalSensibility", 4},
        {112, 2003, {"SetOff 6"}, "PedalSensibility", 6},
        {113, 3002, {"SetOffAuto 240"}, "AutoLightOff", 2},
        {113, 3004, {"SetOffAuto 2147483640"}, "AutoLightOff", 4},
        {103, 0, {"DCAMOff"}, "Lamp", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        HWND p = open_with_panel({{"Light", "1"}, {"AutoFocus", "1"}});
        ASSERT_TRUE(p);
        HWND button = GetDlgItem(p, c.id);
        ASSERT_TRUE(button);
        // The answer is prepared before the click, because the menu opens while SendMessage() is
        // still running.
        if (c.menu_answer) zw::test::answer_menu(c.menu_answer);
        SendMessage(p, WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED), static_cast<LPARAM>(button.value));
        zw::test::pump();
        EXPECT_EQ(calls(), c.calls);
        // The setting is read only after closing, so the check holds whether the panel saves at
        // the click or when it closes.
        close();
        EXPECT_EQ(stored(c.key), c.value);
    }
}

TEST_F(PanelTest, PanelStartsFromTheSettings) {
    HWND p = open_with_panel({{"Light", "2"}, {"AutoFocus", "0"}, {"Mirror", "0"}});
    ASSERT_TRUE(p);
    EXPECT_EQ(IsDlgButtonChecked(p, 103), BST_CHECKED) << "the lamp is on";
    EXPECT_EQ(IsDlgButtonChecked(p, 105), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(p, 104), BST_CHECKED) << "checked when not mirrored";
    EXPECT_EQ(IsDlgButtonChecked(p, 109), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(p, 106), BST_UNCHECKED);
}

TEST_F(PanelTest, FocusFarHeldThenReleased) {
    HWND p = open_with_panel();
    ASSERT_TRUE(p);
    // The panel must be visible here, because the mouse calls below act on screen positions and
    // not on a window handle.
    e_.F9(SW_SHOW);
    ASSERT_EQ(IsDlgButtonChecked(p, 105), BST_CHECKED);
    camtest::clear_camera_log(module_name_);
    RECT r;
    GetWindowRect(GetDlgItem(p, 111), &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    zw::test::mouse_down(x, y);
    // The order matters: automatic focus is switched off before the movement starts. Releasing the
    // button adds only the call with 3, and automatic focus is not switched on again.
    EXPECT_EQ(calls(), (Lines{"DCAMSetAutoFocus 0", "DCAMSetFocus 2"}));
    EXPECT_EQ(IsDlgButtonChecked(p, 105), BST_UNCHECKED);
    zw::test::mouse_up(x, y);
    EXPECT_EQ(calls(), (Lines{"DCAMSetAutoFocus 0", "DCAMSetFocus 2", "DCAMSetFocus 3"}));
}

TEST_F(PanelTest, LampOffWhileLiveFreezes) {
    HWND p = open_with_panel();
    ASSERT_TRUE(p);
    ASSERT_EQ(e_.F10(1), 1);
    ASSERT_TRUE(shown(GetDlgItem(dialog_, kStillChild)) == false);
    camtest::clear_camera_log(module_name_);
    SendMessage(p, WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), 0);
    const Lines lines = calls();
    // The freeze may come anywhere in the log, but DCAMOff must be the last call, so the picture
    // is held before the lamp goes out. The still child, hidden while live, then becomes visible.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DCAMFreeze"), lines.end());
    EXPECT_EQ(lines.back(), "DCAMOff");
    EXPECT_TRUE(shown(GetDlgItem(dialog_, kStillChild)));
}

TEST_F(PanelTest, NtStripLiesOnTheCaptionAndFollowsIt) {
    // Set before the panel is opened, since the window styles checked below depend on it.
    zw::set_windows_family(zw::WindowsFamily::Nt);
    HWND p = open_with_panel();
    ASSERT_TRUE(p);
    e_.F9(SW_SHOW);
    EXPECT_TRUE(GetWindowLong(p, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_FALSE(GetWindowLong(p, GWL_STYLE) & WS_CAPTION);
    // Reads both rectangles afresh on each call, so the same checks serve before and after the
    // dialog moves. The left edge is the caption text width plus one frame and one small icon to
    // the right of the dialog; the size is fixed.
    auto expect_on_caption = [&] {
        RECT d, r;
        GetWindowRect(dialog_, &d);
        GetWindowRect(p, &r);
        EXPECT_EQ(r.left, d.left + camcapture::CaptionTextWidth(dialog_) + GetSystemMetrics(SM_CXFRAME) +
                              GetSystemMetrics(SM_CXSMICON));
        EXPECT_EQ(r.top, d.top + 3);
        EXPECT_EQ(r.right - r.left, 234);
        EXPECT_EQ(r.bottom - r.top, 22);
    };
    expect_on_caption();
    SetWindowPos(dialog_, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    expect_on_caption();
    // The strip's buttons have no border, hover flag or hover face.
    for (int id : {103, 113, 111, 105, 110, 104, 106, 108, 109}) {
        HWND b = GetDlgItem(p, id);
        ASSERT_TRUE(b) << id;
        EXPECT_EQ(GetWindowLong(b, camcapture::kBoutonBorderWord), 0) << id;
        EXPECT_EQ(GetWindowLong(b, camcapture::kBoutonHoverWord), 0) << id;
        EXPECT_EQ(GetWindowLong(b, camcapture::kBoutonHoverImageWord), 0) << id;
        // The strip does without the hover face but still needs the normal and pushed ones.
        EXPECT_NE(GetWindowLong(b, uikit32::kWordNormalBitmap), 0) << id;
        EXPECT_NE(GetWindowLong(b, uikit32::kWordPushedBitmap), 0) << id;
    }
}

TEST_F(PanelTest, ClassicToolWindowRemembersItsPlace) {
    HWND p = open_with_panel();
    ASSERT_TRUE(p);
    EXPECT_TRUE(GetWindowLong(p, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLong(p, GWL_STYLE) & WS_CAPTION);
    EXPECT_NE(GetWindowLong(GetDlgItem(p, 109), uikit32::kWordPushedBitmap), 0) << "radio buttons have a pushed face";
    SetWindowPos(p, nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT moved;
    GetWindowRect(p, &moved);
    close();
    char place[64] = {};
    GetPrivateProfileString("Zenla", "Pos Reglages", "", place, sizeof place, "C:\\CAM\\Vucam.ini");
    // All four numbers are screen edges, not a position and a size, so right and bottom are taken
    // from the moved window.
    EXPECT_EQ(std::string(place), "321, 123, " + std::to_string(moved.right) + ", " + std::to_string(moved.bottom));
    // The stored text is passed back unchanged, which checks that the panel can read what it
    // wrote.
    p = open_with_panel({{"Pos Reglages", place}});
    ASSERT_TRUE(p);
    RECT r;
    GetWindowRect(p, &r);
    EXPECT_EQ(r.left, 321);
    EXPECT_EQ(r.top, 123);
}

TEST_F(PanelTest, HostPanelMirrorAndFlipGetTheLibrarysFaces) {
    ASSERT_TRUE(open(Installation::Vfw));
    // The panel is made 300 wide, so that the half width expected below comes to 150.
    SetWindowPos(panel_, nullptr, 0, 0, 300, 60, SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {101, 109})
        CreateWindowEx(0, "Bouton", id == 101 ? "Mirror" : "Flip", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                       id == 101 ? 4 : 60, 30, 50, 24, panel_, (HMENU)(UINT_PTR)id, nullptr, nullptr);
    HWND mirror = GetDlgItem(panel_, 101), flip = GetDlgItem(panel_, 109);
    // Gives the mirror button a face of its own beforehand, so the zero checks below show that it
    // is cleared and not merely never set.
    camcapture::SetButtonBitmapByName(mirror, CreateBitmap(4, 4, 1, 32, nullptr), 1);
    e_.F9(SW_SHOW);
    char text[32];
    GetWindowText(mirror, text, sizeof text);
    EXPECT_STREQ(text, "BB:<= =>");
    GetWindowText(flip, text, sizeof text);
    EXPECT_STREQ(text, "BB:^");
    for (HWND b : {mirror, flip}) {
        EXPECT_NE(GetWindowLong(b, uikit32::kWordNormalBitmap), 0);
        EXPECT_EQ(GetWindowLong(b, uikit32::kWordDisabledBitmap), 0) << "faces 1 and 2 cleared";
        EXPECT_EQ(GetWindowLong(b, uikit32::kWordPushedBitmap), 0);
    }
    RECT m, f;
    GetWindowRect(mirror, &m);
    GetWindowRect(flip, &f);
    // GetWindowRect() gives screen positions, while the layout is expected relative to the panel.
    // A RECT is converted as two points, hence the count of 2.
    MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&m), 2);
    MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&f), 2);
    EXPECT_EQ(m.left, 4);
    EXPECT_EQ(m.right - m.left, 150) << "half the panel";
    EXPECT_EQ(f.left, 150);
    EXPECT_EQ(f.top, m.top);
    EXPECT_EQ(f.bottom - f.top, m.bottom - m.top);
}

TEST_F(PanelTest, NoPanelWithTheUsbCamera) {
    // The panel is asked for both here and in the settings passed to open(), so its absence comes
    // from the kind of camera and not from a missing setting.
    WritePrivateProfileString("Zenla", "Reglages", "1", "C:\\CAM\\Vucam.ini");
    ASSERT_TRUE(open(Installation::Usb, {}, {{"CamNum", "1"}, {"Reglages", "1"}}));
    e_.F9(SW_SHOW);
    EXPECT_FALSE(panel());
}

}  // namespace

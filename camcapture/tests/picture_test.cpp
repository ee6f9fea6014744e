// Pictures of the capture window and its settings panel on the headless
// screen under the test font, against checked-in pictures: the window live
// and frozen with the host buttons hidden and shown, the layered strip on
// the caption bar, the classic panel with a checked radio on its pushed
// face. The host buttons' places are checked as numbers too.
#include "capture_fixture.h"
#include "win/system_info.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"

namespace {

using namespace camtest;

std::filesystem::path expected(const char* name) {
    return std::filesystem::path(CAMCAPTURE_EXPECTED_DIR) / (std::string(name) + ".png");
}

class PictureTest : public CaptureTest {
  protected:
    void SetUp() override {
        CaptureTest::SetUp();
        zw::gdi::use_test_font(true);
        zw::test::set_screen(640, 480, 24);
        kit_ = LoadLibrary("uikit32.dll");
        ASSERT_TRUE(kit_);
    }
    void TearDown() override {
        CaptureTest::TearDown();
        FreeLibrary(kit_);
        zw::gdi::use_test_font(false);
        zw::set_windows_family(zw::WindowsFamily::Win9x);
    }
    // The dialog shown at the top left with a client of 320 x 240.
    void show_small() {
        e_.F9(SW_SHOW);
        RECT w, c;
        GetWindowRect(dialog_, &w);
        GetClientRect(dialog_, &c);
        SetWindowPos(dialog_, nullptr, 0, 0, 320 + (w.right - w.left - c.right), 240 + (w.bottom - w.top - c.bottom),
                     SWP_NOZORDER);
        zw::test::pump();
    }
    RECT item(int id) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog_, id), &r);
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    HMODULE kit_{};
};

TEST_F(PictureTest, CaptureWindowLiveAndFrozenWithTheHostButtons) {
    ASSERT_TRUE(open(Installation::Vfw));
    // The workstation's buttons moved into the dialog.
    const struct {
        int id, x, width;
        const char* caption;
    } buttons[] = {{106, 10, 40, "Give"}, {103, 60, 40, "Take"}, {104, 110, 50, "Raw"}, {105, 170, 30, "End"}};
    for (const auto& b : buttons)
        CreateWindowEx(0, "Bouton", b.caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, b.x, 30, b.width, 22, dialog_,
                       (HMENU)(UINT_PTR)b.id, nullptr, nullptr);
    CheckDlgButton(panel_, 125, BST_CHECKED);
    show_small();
    ASSERT_EQ(e_.F10(1), 1);
    zw::test::pump();
    for (int id : {106, 103, 104, 105}) EXPECT_FALSE(shown(GetDlgItem(dialog_, id))) << id << " hidden while live";
    EXPECT_TRUE(zw::test::window_matches(dialog_, expected("capture_live")));

    ASSERT_EQ(e_.F10(0), 1);
    zw::test::pump();
    for (int id : {106, 103, 104, 105}) EXPECT_TRUE(shown(GetDlgItem(dialog_, id))) << id << " shown when frozen";
    // 106 at the corner, 103 and 104 after it, 104 stretched from where it
    // lies (it was laid out at the first show already) to one pixel short
    // of the right edge less 105's width, 105 after it; all on the top row.
    EXPECT_EQ(item(106).left, 0);
    EXPECT_EQ(item(103).left, 40);
    EXPECT_EQ(item(104).left, 80);
    EXPECT_EQ(item(104).right - item(104).left, 320 - 30 - 80 - 1);
    EXPECT_EQ(item(105).left, 289);
    for (int id : {106, 103, 104, 105}) EXPECT_EQ(item(id).top, 0) << id;
    EXPECT_TRUE(zw::test::window_matches(dialog_, expected("capture_frozen")));

    // Without the panel's check box the buttons stay hidden.
    CheckDlgButton(panel_, 125, BST_UNCHECKED);
    ASSERT_EQ(e_.F10(1), 1);
    ASSERT_EQ(e_.F10(0), 1);
    for (int id : {106, 103, 104, 105}) EXPECT_FALSE(shown(GetDlgItem(dialog_, id))) << id;
}

TEST_F(PictureTest, LayeredStripOnTheCaptionBar) {
    zw::set_windows_family(zw::WindowsFamily::Nt);
    ASSERT_TRUE(open(Installation::Digicam, {}, {{"CamNum", "1"}, {"Reglages", "1"}}));
    show_small();
    const std::filesystem::path got = zw::test::picture_dump_path("strip_on_caption");
    ASSERT_TRUE(zw::test::dump_screen(got));
    EXPECT_TRUE(zw::test::picture_matches(got, expected("strip_on_caption")));
}

TEST_F(PictureTest, ClassicPanelShowsTheCheckedRadioOnItsPushedFace) {
    ASSERT_TRUE(open(Installation::Digicam, {}, {{"CamNum", "1"}, {"Reglages", "1"}, {"Light", "1"}}));
    HWND panel = FindWindowEx(nullptr, nullptr, "#32770", "GLIMRA - PC");
    ASSERT_TRUE(panel);
    SetWindowPos(panel, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    zw::test::pump();
    ASSERT_EQ(IsDlgButtonChecked(panel, 108), BST_CHECKED);
    EXPECT_TRUE(zw::test::window_matches(panel, expected("classic_panel")));
}

// The USB camera's source and format dialogs in the tint (the library
// draws itself skinned): light blue background, statics and trackbars over
// it, dark blue text.
TEST_F(PictureTest, UsbDialogsAreTinted) {
    ASSERT_TRUE(open(Installation::Usb));
    zw::test::advance(50);
    for (const auto& [command, picture] : {std::pair{501, "usb_source_tinted"}, {502, "usb_format_tinted"}}) {
        SCOPED_TRACE(picture);
        const char* name = picture;
        COLORREF corner = 0;
        bool matches = false;
        zw::test::on_dialog_shown([&](HWND d) {
            SetWindowPos(d, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            zw::test::paint_all();
            // A point of the client area near its bottom-left corner.
            RECT client, window;
            GetClientRect(d, &client);
            GetWindowRect(d, &window);
            POINT origin{0, 0};
            ClientToScreen(d, &origin);
            corner = zw::test::window_pixel(d, origin.x - window.left + 3, origin.y - window.top + client.bottom - 3);
            matches = zw::test::window_matches(d, expected(name));
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        SendMessage(dialog_, WM_COMMAND, static_cast<WPARAM>(command), 0);
        zw::test::on_dialog_shown({});
        EXPECT_EQ(corner, RGB(198, 216, 236));
        EXPECT_TRUE(matches);
    }
}

}  // namespace

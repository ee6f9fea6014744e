// The picture buttons of the tools palette and of the command bar: every
// button shows a face that fits inside it in each shape; the bitmap lists
// (the control library's aspect asks for them here, without a skin) and
// the templates' own captions (the other aspects) give the same pictures;
// the resets share one face, card mode shows the sensor's monitor; and a
// right press reaches the palette or the bar once.
#include <string>
#include <vector>

#include "acquisition.h"
#include "program_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"
#include "window_fixture.h"
#include "window_shapes.h"
#include "workstation_context.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

const std::vector<int> kPaletteButtons = {102, 126, 323, 116, 122, 123, 309, 325, 110, 111, 115,
                                          127, 301, 302, 303, 306, 307, 310, 311, 315, 322, 324};
const std::vector<int> kBarButtons = {107, 108, 109, 110, 111, 115, 112,
                                      113, 114, 116, 506, 510, 511};
// The button's words holding its normal and pushed faces.
constexpr int kNormalFace = 8;
constexpr int kPushedFace = 16;

HBITMAP face(HWND button, int word) {
    return HBITMAP(static_cast<std::uint32_t>(GetWindowLong(button, word)));
}

SIZE size_of(HBITMAP bitmap) {
    BITMAP b{};
    GetObject(bitmap, sizeof b, &b);
    return SIZE{b.bmWidth, b.bmHeight};
}

// Same size and every pixel the same colour.
bool same_picture(HBITMAP a, HBITMAP b) {
    const SIZE sa = size_of(a), sb = size_of(b);
    if (!a || !b || sa.cx != sb.cx || sa.cy != sb.cy) return false;
    HDC da = CreateCompatibleDC(HDC()), db = CreateCompatibleDC(HDC());
    HGDIOBJ oa = SelectObject(da, a), ob = SelectObject(db, b);
    bool same = true;
    for (int y = 0; y < sa.cy && same; ++y)
        for (int x = 0; x < sa.cx && same; ++x) same = GetPixel(da, x, y) == GetPixel(db, x, y);
    SelectObject(da, oa);
    SelectObject(db, ob);
    DeleteDC(da);
    DeleteDC(db);
    return same;
}

INT_PTR CALLBACK bare_dialog(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

class ToolFaces : public ViewerWindowTest {
  protected:
    void SetUp() override {
        open(32);
        palette = Context->paletteWindow;
        bar = OpenCommandBar(1, ToolWindowParent);
        ASSERT_TRUE(palette);
        ASSERT_TRUE(bar);
    }
    void TearDown() override {
        CardModeOn = 0;
        if (IsWindow(bar)) DestroyWindow(bar);
        ViewerWindowTest::TearDown();
    }
    // Every listed button has a face no larger than its client area less
    // the two-pixel frame on each side.
    static void expect_faces_fit(HWND window, const std::vector<int>& ids) {
        for (int id : ids) {
            SCOPED_TRACE(id);
            HWND button = GetDlgItem(window, id);
            ASSERT_TRUE(button);
            HBITMAP normal = face(button, kNormalFace);
            ASSERT_TRUE(normal);
            RECT client{};
            GetClientRect(button, &client);
            const SIZE s = size_of(normal);
            EXPECT_LE(s.cx, client.right - 4);
            EXPECT_LE(s.cy, client.bottom - 4);
        }
    }
    HWND palette{};
    HWND bar{};
};

TEST_F(ToolFaces, EveryButtonShowsAFaceThatFitsInEachShape) {
    for (const auto& [window, shape, ids] :
         {std::tuple{palette, 775, kPaletteButtons}, std::tuple{palette, 773, kPaletteButtons},
          std::tuple{palette, 774, kPaletteButtons}, std::tuple{bar, 760, kBarButtons},
          std::tuple{bar, 761, kBarButtons}, std::tuple{bar, 759, kBarButtons}}) {
        SCOPED_TRACE(shape);
        int w = 0, h = 0;
        ASSERT_TRUE(GetShapeRect(window, shape, &w, &h));
        SetWindowPos(window, HWND(), 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        expect_faces_fit(window, ids);
    }
    // A checked mode or box shows its own face sunken, not the control
    // library's stock flag of a radio.
    for (int id : {107, 108, 109, 110, 111, 115, 510, 511}) {
        HWND button = GetDlgItem(bar, id);
        EXPECT_TRUE(same_picture(face(button, kPushedFace), face(button, kNormalFace))) << id;
    }
}

TEST_F(ToolFaces, ResetsShareOneFaceAndCardModeShowsTheSensorsMonitor) {
    HBITMAP reset = LoadBitmap(Modules.bitmaps, MAKEINTRESOURCE(3208));
    HBITMAP monitor = LoadBitmap(Modules.bitmaps, MAKEINTRESOURCE(3125));
    ASSERT_TRUE(reset);
    ASSERT_TRUE(monitor);
    for (int id : {102, 126, 323})
        EXPECT_TRUE(same_picture(face(GetDlgItem(palette, id), kNormalFace), reset)) << id;
    EXPECT_FALSE(same_picture(face(GetDlgItem(palette, 116), kNormalFace), monitor));
    OpenToolsPalette(0, ToolWindowParent);
    CardModeOn = 1;
    palette = OpenToolsPalette(1, ToolWindowParent);
    ASSERT_TRUE(palette);
    EXPECT_TRUE(same_picture(face(GetDlgItem(palette, 116), kNormalFace), monitor));
    DeleteObject(reset);
    DeleteObject(monitor);
}

TEST_F(ToolFaces, TemplateCaptionsGiveTheListsFaces) {
    // The templates alone, as under the aspects that load no list: the
    // captions name the same pictures as the lists.
    for (const auto& [shown, template_id, ids] :
         {std::tuple{palette, 773, kPaletteButtons}, std::tuple{bar, 759, kBarButtons}}) {
        SCOPED_TRACE(template_id);
        HWND bare = CreateDialogParam(Modules.language, MAKEINTRESOURCE(template_id), HWND(),
                                      &bare_dialog, 0);
        ASSERT_TRUE(bare);
        for (int id : ids) {
            HBITMAP from_caption = face(GetDlgItem(bare, id), kNormalFace);
            HBITMAP from_list = face(GetDlgItem(shown, id), kNormalFace);
            EXPECT_TRUE(same_picture(from_caption, from_list)) << id;
        }
        char text[64] = "";
        GetWindowText(GetDlgItem(bare, ids.front()), text, sizeof text);
        EXPECT_EQ(std::string(text).find("BMP:"), std::string::npos) << "the picture is not shown";
        DestroyWindow(bare);
    }
}

TEST_F(ToolFaces, ARightPressReachesItsWindowOnce) {
    // A press as the window system delivers it: the dialog is told first
    // when the button lets its parent hear of presses, then the button gets
    // it (and a picture button tells its dialog itself). One command each.
    auto commands_after_press = [](HWND dialog, int id) {
        HWND button = GetDlgItem(dialog, id);
        if (!(GetWindowLong(button, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY)) {
            RECT r{};
            GetWindowRect(button, &r);
            POINT at{r.left + 2, r.top + 2};
            ScreenToClient(dialog, &at);
            SendMessage(dialog, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(at.x, at.y));
        }
        SendMessage(button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
        int posted = 0;
        MSG msg;
        while (PeekMessage(&msg, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ++posted;
        return posted;
    };
    zw::test::pump(); // what the palette posted to itself when it opened
    for (int id : {122, 324, 325, 126})
        EXPECT_EQ(commands_after_press(palette, id), 1) << "palette " << id;
    for (int id : {506, 112, 114}) EXPECT_EQ(commands_after_press(bar, id), 1) << "bar " << id;
    EXPECT_EQ(commands_after_press(bar, 110), 0);
}

} // namespace

// The brush sprite on the headless screen during a run (double-size canvas),
// and the brush's picture as the panel and the sprite draw it.
#include <string>
#include <vector>

#include "brush_preview.h"
#include "brush_sprite.h"
#include "dib_test_support.h"
#include "retouch_run.h"
#include "run_test_support.h"
#include "tool_panel.h"
#include "tool_settings.h"
#include "win/gdi.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace rtest {
namespace {

using namespace retoucher;

// The frame's client pixels of a rectangle, row by row.
std::vector<COLORREF> frame_pixels(HWND frame, const RECT& r) {
    std::vector<COLORREF> out;
    HDC dc = GetDC(frame);
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(frame, dc);
    return out;
}

SIZE bitmap_size(HBITMAP b) {
    BITMAP info{};
    GetObject(b, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

class SpriteTest : public RunTest {
  protected:
    void start() {
        ASSERT_TRUE(begin_numbered(80, 60));
        click_item(kToolBrush); // a tool with the sprite: the counter goes to 0
        state().mouseInCanvas = 1;
        move_to(40, 40);
    }
    // The mouse to a point of the canvas's client area.
    void move_to(int x, int y) {
        POINT p{x, y};
        ClientToScreen(canvas(), &p);
        zw::test::mouse_move(p.x, p.y);
        p_ = p;
    }
    POINT p_{};
    void enter() { SendMessage(canvas(), kMouseEntered, 0, 0); }
    // The area around the mouse positions the tests use.
    std::vector<COLORREF> area() const { return frame_pixels(frame(), {0, 0, 100, 100}); }
    bool shown() const { return state().spriteSaveBitmap != HBITMAP(); }
};

TEST_F(SpriteTest, HidingGivesTheScreenBackExactly) {
    start();
    const auto before = area();
    enter();
    ASSERT_EQ(state().spriteShowCount, 1);
    ASSERT_TRUE(shown());
    EXPECT_NE(area(), before) << "the sprite is drawn";
    // The 16 x 16 brush at twice the image's size, centred on the mouse.
    EXPECT_EQ(bitmap_size(state().spriteBitmap).cx, 32);
    EXPECT_EQ(bitmap_size(state().spriteBitmap).cy, 32);
    HDC dc = GetDC(frame());
    EXPECT_EQ(GetPixel(dc, 40, 40), 0xC0C0FFu) << "the brush colour under the mouse";
    ReleaseDC(frame(), dc);
    EXPECT_EQ(zw::test::screen_pixel(p_.x, p_.y), 0xC0C0FFu)
        << "the screen shows it over the canvas";
    HideSprite(canvas());
    EXPECT_EQ(area(), before);
}

TEST_F(SpriteTest, OverlappingAndDistantMovesLeaveNoTrace) {
    start();
    const auto before = area();
    enter();
    for (POINT p : {POINT{46, 43}, POINT{50, 50}, POINT{90, 20}, POINT{88, 24}}) {
        move_to(p.x, p.y);
        EXPECT_EQ(state().spriteX, p.x - 16);
        EXPECT_EQ(state().spriteY, p.y - 16);
    }
    // Everything outside the sprite's last place is as before.
    const auto now = area();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (x >= 72 && x < 104 && y >= 8 && y < 40) continue;
            ASSERT_EQ(now[static_cast<std::size_t>(y * 100 + x)],
                      before[static_cast<std::size_t>(y * 100 + x)])
                << x << "," << y;
        }
    HideSprite(canvas());
    EXPECT_EQ(area(), before);
}

TEST_F(SpriteTest, ShowsCountUpToOneAndHidesWithoutFloor) {
    struct Case {
        const char* script; // h hide, s show, from a shown sprite
        LONG count;
        bool shown;
    } cases[] = {
        {"hhs", 0, false},  {"hhss", 1, true}, {"hss", 1, true},
        {"hssh", 0, false}, {"ss", 1, true},   {"sh", 0, false},
    };
    start();
    const auto before = area();
    enter();
    const auto once = area();
    for (const Case& c : cases) {
        // From the sprite shown once.
        while (state().spriteShowCount > 0) HideSprite(canvas());
        ShowSprite(canvas());
        ASSERT_EQ(area(), once);
        for (const char* k = c.script; *k; ++k) {
            if (*k == 'h')
                HideSprite(canvas());
            else
                ShowSprite(canvas());
        }
        EXPECT_EQ(state().spriteShowCount, c.count) << c.script;
        EXPECT_EQ(shown(), c.shown) << c.script;
        EXPECT_EQ(area(), c.shown ? once : before) << c.script << ": drawn once or not at all";
    }
}

TEST_F(SpriteTest, AWhiteBrushIsKeyedWithLightGrey) {
    start();
    state().brushColour = RGB(255, 255, 255);
    RebuildBrush(canvas(), TRUE);
    EXPECT_EQ(state().spriteOutlineColour, RGB(192, 192, 192));
    const auto before = area();
    enter();
    HDC dc = GetDC(frame());
    EXPECT_EQ(GetPixel(dc, 40, 40), RGB(255, 255, 255));
    // The picture's corner lies outside the ellipse: the image shows through.
    EXPECT_EQ(GetPixel(dc, 24, 24), before[24 * 100 + 24]);
    EXPECT_NE(GetPixel(dc, 24, 24), RGB(192, 192, 192));
    ReleaseDC(frame(), dc);
}

TEST_F(SpriteTest, TheStampsSourceIsThePicture) {
    start();
    click_item(kToolStamp);
    scroll_to(kWidthBar, 4); // 4 x 4, shown 8 x 8
    POINT p{2 * 30, 2 * 20};
    ClientToScreen(canvas(), &p);
    zw::test::click(p.x, p.y); // picks up columns 28..31, rows 18..21
    ASSERT_TRUE(state().pickupDib);
    EXPECT_EQ(bitmap_size(state().spriteBitmap).cx, 8);
    HDC dc = GetDC(frame());
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, state().spriteBitmap);
    // Masked pixels take the key colour; the ones inside are the source's.
    EXPECT_EQ(GetPixel(memory, 4, 4), numbered_colour(20 * 10 + 30 + 1));
    EXPECT_EQ(GetPixel(memory, 2, 2), numbered_colour(19 * 10 + 29 + 1));
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(frame(), dc);
}

// The brush picture in a memory bitmap as characters: '.' background, '#'
// brush colour (not black, white or grey), 'k' black, 'w' white, 'g' light grey.
std::vector<std::string> preview(int box_w, int box_h, int w, int h, BOOL outline_white) {
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, box_w, box_h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT box{0, 0, box_w, box_h};
    DrawBrushPreview(dc, &box, w, h, outline_white);
    const COLORREF colour = CurrentState()->brushColour;
    std::vector<std::string> rows;
    for (int y = 0; y < box_h; ++y) {
        std::string row;
        for (int x = 0; x < box_w; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            row += c == RGB(0, 0, 0)         ? 'k'
                   : c == RGB(255, 255, 255) ? 'w'
                   : c == RGB(192, 192, 192) ? 'g'
                   : c == colour             ? '#'
                                             : '?';
        }
        rows.push_back(row);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    return rows;
}

using Rows = std::vector<std::string>;

TEST_F(SpriteTest, BrushPictures) {
    ASSERT_TRUE(begin_numbered(20, 20));
    state().brushColour = RGB(0, 0, 255);
    state().brushShape = 0;
    // 1 x 1: a crosshair, arms 7 above and left, 6 below and right, the centre background.
    const Rows cross = preview(19, 19, 1, 1, TRUE);
    EXPECT_EQ(cross[9], "wkkkkkkkwwwkkkkkkww");
    std::string column;
    for (const std::string& row : cross) column += row[9];
    EXPECT_EQ(column, "wkkkkkkkwwwkkkkkkww");
    // 2 x 20 in a 6 x 22 box: a filled block whatever the shape.
    for (LONG shape : {0, 1}) {
        state().brushShape = shape;
        const Rows block = preview(6, 22, 2, 20, TRUE);
        EXPECT_EQ(block[0], "wwwwww");
        for (int y = 1; y <= 20; ++y) EXPECT_EQ(block[static_cast<std::size_t>(y)], "ww##ww") << y;
        EXPECT_EQ(block[21], "wwwwww");
    }
    // Larger than the box: centred and cut by it.
    state().brushShape = 1;
    const Rows big = preview(6, 6, 10, 10, TRUE);
    EXPECT_EQ(big, Rows(6, "######"));
    state().brushShape = 0;
    // White on white: a black outline in the panel, light grey around it in the sprite.
    state().brushColour = RGB(255, 255, 255);
    const Rows panel = preview(8, 8, 6, 6, TRUE);
    EXPECT_EQ(panel[0], "wwwwwwww");
    EXPECT_EQ(panel[4][1], 'k');
    EXPECT_EQ(panel[4][3], 'w');
    const Rows sprite = preview(8, 8, 6, 6, FALSE);
    EXPECT_EQ(sprite[0], "gggggggg");
    EXPECT_EQ(sprite[4][1], 'w') << "no outline";
    EXPECT_EQ(sprite[4][3], 'w');
    EXPECT_EQ(sprite[1][1], 'g');
}

} // namespace
} // namespace rtest

// The free layout's tiles on the real tile area of template 1000, hosted by
// a plain procedure, headless with injected mouse input.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/chart_fixture.h"
#include "child_layout.h"
#include "free_layout_state.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "tile_area_fixture.h"
#include "tile_windows.h"
#include "win/dialog.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

using tile_area::commands;
using TileWindows = TileAreaFixture;

// Touching a border already counts as outside. A refused tile must leave its window slot empty.
TEST_F(TileWindows, CreatedStrictlyInsideTheArea) {
    const RECT a = area_rect();
    // The sides are derived from the area's width just as the rules do, so the border cases hold
    // for any size of the area.
    const int big = TileBigSide(a.right - a.left), small = TileSmallSide(a.right - a.left);
    struct Case { int x, y, orientation, ok; };
    const Case cases[] = {
        {int(a.left), int(a.top) + 10, 1, 0},                  // on the left border
        {int(a.left) + 10, int(a.top), 1, 0},                  // on the top border
        {int(a.right) - big, int(a.top) + 10, 1, 0},           // touching the right border
        {int(a.left) + 10, int(a.bottom) - big, 0, 0},         // portrait touching the bottom
        {int(a.right) - big - 1, int(a.bottom) - small - 1, 1, 1},
    };
    int index = 0;
    // The index advances only after a success, so the refused attempts all aim at slot 0 and the
    // accepted one proves that it is still usable.
    for (const Case& c : cases) {
        EXPECT_EQ(CreateTileWindow(layout_, index, c.x, c.y, c.orientation, 1), c.ok) << c.x << "," << c.y;
        EXPECT_EQ(bool(FreeLayout.tiles[index]), bool(c.ok));
        if (c.ok) {
            const RECT r = rect_of(FreeLayout.tiles[index]);
            EXPECT_EQ(r.right - r.left, c.orientation ? big : small);
            // Creation takes the same coordinates as area_rect, whereas the record keeps the
            // position converted by in_area.
            const POINT p = in_area({c.x, c.y});
            EXPECT_EQ(CurrentStatusLayout.tiles[index].x, p.x);
            EXPECT_EQ(CurrentStatusLayout.tiles[index].y, p.y);
            EXPECT_EQ(CurrentStatusLayout.tiles[index].landscape, 1);
            ++index;
        }
    }
}

// The drag goes through real mouse messages, then the window is enlarged. The stored position, the
// normalised position and the window itself must agree after both.
TEST_F(TileWindows, MovedTilesStayInsideAndFollowAResize) {
    const RECT a = area_rect();
    ASSERT_EQ(CreateTileWindow(layout_, 0, a.left + 60, a.top + 60, 1, 1), 1);
    const HWND tile = FreeLayout.tiles[0];
    const POINT c = centre(tile);
    zw::test::mouse_down(c.x, c.y);
    zw::test::mouse_move(c.x - 30, c.y - 20);
    // One jump beyond the corner must be held by the clamp of moving tiles, at the area's edge
    // plus 5.
    zw::test::mouse_move(c.x - 400, c.y - 400); // far past the top-left corner
    EXPECT_EQ(rect_of(tile).left, a.left + 5) << "5 pixels inside while moving";
    EXPECT_EQ(rect_of(tile).top, a.top + 5);
    zw::test::mouse_up(c.x - 400, c.y - 400);
    // Releasing stores the place the tile was held at, not the cursor's far position.
    const POINT stored = in_area({a.left + 5, a.top + 5});
    EXPECT_EQ(CurrentStatusLayout.tiles[0].x, stored.x);
    EXPECT_EQ(CurrentStatusLayout.tiles[0].y, stored.y);
    // No tile is being moved any more; -1 is used because 0 is a valid tile index.
    EXPECT_EQ(FreeLayout.moving, -1);
    EXPECT_TRUE(GetProp(tile, MAKEINTATOM(kTileSelectedProperty)));

    // Twice the window: the tile keeps its place in proportion and grows.
    const RECT w = rect_of(layout_);
    // Doubling the outer size does not exactly double the tile area's client size, so the checks
    // below compute from the measured rectangles and not from a factor of 2.
    SetWindowPos(layout_, nullptr, 0, 0, 2 * (w.right - w.left), 2 * (w.bottom - w.top),
                 SWP_NOMOVE | SWP_NOZORDER);
    ApplyChildLayout(layout_);
    ASSERT_EQ(PlaceTilesInArea(layout_), 1);
    const RECT after = rect_of(tile);
    RECT recorded{}, client{};
    ASSERT_TRUE(GetRecordedChildRect(layout_, FreeLayout.tileArea, &recorded));
    GetClientRect(FreeLayout.tileArea, &client);
    // The size is scaled from the base side each time, multiplying before dividing, so that
    // rounding happens once.
    EXPECT_EQ(after.right - after.left,
              FreeLayout.baseBigSide * client.right / (recorded.right - recorded.left));
    EXPECT_EQ(after.bottom - after.top,
              FreeLayout.baseSmallSide * client.bottom / (recorded.bottom - recorded.top));
    EXPECT_EQ(CurrentStatusLayout.tiles[0].x, FreeLayout.normalX[0] * client.right / FreeLayout.initialWidth);
    // The drop took place at the initial size, so the normalised x equals the stored one. The
    // resize must leave it alone, as it is the source from which the scaled x is derived.
    EXPECT_EQ(FreeLayout.normalX[0], stored.x) << "normalised at the initial size";
    const POINT now = in_area({after.left, after.top});
    EXPECT_EQ(now.x, CurrentStatusLayout.tiles[0].x);
}

TEST_F(TileWindows, ClicksRenumberTheTiles) {
    four_tiles();
    HWND original[4];
    // The clicks reorder FreeLayout.tiles, so the original handles are copied first. Otherwise the
    // second click would aim at the wrong window.
    std::memcpy(original, FreeLayout.tiles, sizeof original);
    FreeLayout.renumbering = 1;
    FreeLayout.renumber = {0, 0};
    // The same clicks as in the test of the rule alone, here through the windows; the order must
    // again be 3,1,0,2.
    for (int t : {3, 1, 0}) {
        const POINT c = centre(original[t]);
        zw::test::click(c.x, c.y);
    }
    EXPECT_EQ(FreeLayout.tiles[0], original[3]);
    EXPECT_EQ(FreeLayout.tiles[1], original[1]);
    EXPECT_EQ(FreeLayout.tiles[2], original[0]);
    EXPECT_EQ(FreeLayout.tiles[3], original[2]);
    char counter[64] = {};
    GetDlgItemText(layout_, kRenumberCounter, counter, sizeof counter);
    // The counter is zero-based and the text one-based: after three clicks the counter is 3 and
    // the next number 4.
    EXPECT_STREQ(counter, "Next number: 4");
    EXPECT_EQ(FreeLayout.modified, 1);
}

// The dialog must start from the tile's masks and write its boxes back into the record when closed
// with OK.
TEST_F(TileWindows, RightClickOpensTheTeethDialog) {
    four_tiles();
    CurrentStatusLayout.tiles[1].teeth[2] = 0x01; // 38
    std::string title, label;
    int was_checked = -1;
    // The hook is set before the click, since its results are checked straight after the click
    // returns. It reads the dialog as opened, then changes it.
    zw::test::on_dialog_shown([&](HWND dialog) {
        char text[128] = {};
        GetWindowText(dialog, text, sizeof text);
        title = text;
        GetDlgItemText(dialog, 1257, text, sizeof text);
        label = text;
        was_checked = int(IsDlgButtonChecked(dialog, 1217));
        CheckDlgButton(dialog, 1217, 0);
        CheckDlgButton(dialog, 1232, 1); // 48
        // Box 1233 lies just past the 32 tooth boxes and sets the half turn.
        CheckDlgButton(dialog, 1233, 1);
        // Posted rather than sent, so that the dialog closes only after this hook has returned.
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return true;
    });
    const POINT c = centre(FreeLayout.tiles[1]);
    zw::test::click(c.x, c.y, zw::test::Button::Right);
    // The title counts from 1, so the tile at index 1 is #2.
    EXPECT_EQ(title, "Teeth : Tile #2");
    EXPECT_EQ(label, "38");
    EXPECT_EQ(was_checked, 1);
    EXPECT_EQ(CurrentStatusLayout.tiles[1].teeth[2], 0);
    // Box 1232 is bit 7 of quadrant 3, hence 0x80; clearing 1217 emptied quadrant 2.
    EXPECT_EQ(CurrentStatusLayout.tiles[1].teeth[3], 0x80);
    EXPECT_EQ(CurrentStatusLayout.tiles[1].halfTurn, 1);
    EXPECT_EQ(FreeLayout.modified, 1);
}

TEST_F(TileWindows, PatientModeDoubleClickAsksToOpenTheImage) {
    four_tiles();
    Context->layoutMode = 1;
    // Commands recorded while the tiles were being set up must not count.
    commands.clear();
    const POINT c = centre(FreeLayout.tiles[2]);
    zw::test::double_click(c.x, c.y);
    // The request is collected from the message queue before it is checked; exactly one command,
    // with the value 1, may have arrived.
    zw::test::pump();
    EXPECT_EQ(commands, std::vector<WPARAM>{1});
    EXPECT_TRUE(GetProp(FreeLayout.tiles[2], MAKEINTATOM(kTileSelectedProperty)));
}

// Each colour depth is compared with two pictures of its own: normal mode with the grid, and
// renumbering mode without it.
TEST_F(TileWindows, Pictures) {
    four_tiles();
    CurrentStatusLayout.tiles[0].teeth[0] = 0x03;
    CurrentStatusLayout.tiles[2].teeth[3] = 0x80;
    FreeLayout.grid = 1;
    const POINT c = centre(FreeLayout.tiles[1]);
    zw::test::click(c.x, c.y); // selects tile 2
    const auto expected = [](const std::string& name) {
        return std::filesystem::path(XRCHART_TEST_DIR) / "expected" / name;
    };
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        FreeLayout.renumbering = 0;
        // Setting the flags repaints nothing, so the window and its children are invalidated
        // before painting.
        RedrawWindow(layout_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        zw::test::paint_all();
        // The grid is drawn by a separate call after the windows have painted, so their background
        // cannot cover it.
        PaintAreaGrid();
        EXPECT_TRUE(zw::test::window_matches(layout_, expected("free_layout_template_" + std::to_string(bits) + ".png")));
        FreeLayout.renumbering = 1;
        FreeLayout.grid = 0;
        RedrawWindow(layout_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(layout_, expected("free_layout_renumbering_" + std::to_string(bits) + ".png")));
        // Back on for the next depth, whose first picture includes the grid.
        FreeLayout.grid = 1;
    }
}

} // namespace

// The shapes of the tools palette and of the command bar: the records read
// within the resource's bytes, the sizing rule, and the layouts applied to
// the real templates of the language library (scroll bars turned with their
// range and position kept).
#include <cstring>
#include <vector>

#include "program_state.h"
#include "resource_dialogs.h"
#include "viewer_fixture.h"
#include "win/dialog.h"
#include "win/messages.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "window_shapes.h"
#include "xrres_ids.h"

using namespace viewer_test;

namespace {

// Packs each value as two bytes, low byte first, which is how the records are laid out. 60 becomes
// 3c 00, and -3 becomes fd ff because the mask and the shift keep the low sixteen bits of the
// negative value. Five words make one ten-byte record in the order id, x, y, cx, cy.
std::vector<std::uint8_t> bytes_of(std::initializer_list<int> words) {
    std::vector<std::uint8_t> bytes;
    for (int w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((w >> 8) & 0xff));
    }
    return bytes;
}

// A record of id 0 does not end the list by its id alone: the first one, with size 60 by 90, is
// kept, while the all-zero third record stops the reading, so 121 after it is not returned. In the
// cut case 16 bytes hold one whole record and six bytes of the next, and those six are dropped.
TEST(ShapeRecords, StopAtTheEndRecordOrAtTheLastWholeRecord) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<int> ids;
    } cases[] = {
        {"ended", bytes_of({0, 0, 0, 60, 90, 120, 1, 2, 3, 4, 0, 0, 0, 0, 0, 121, 1, 1, 1, 1}),
         {0, 120}},
        {"no end record", bytes_of({0, 0, 0, 60, 90, 120, 1, 2, 3, 4, 121, 1, 1, 1, 1}),
         {0, 120, 121}},
        {"cut inside a record", bytes_of({0, 0, 0, 60, 90, 120, 1, 2}), {0}},
        {"shorter than one record", bytes_of({0, 0, 0}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> ids;
        for (const ShapeRecord& r : ReadShapeRecords(c.bytes)) ids.push_back(r.id);
        EXPECT_EQ(ids, c.ids);
    }
    // Coordinates are signed words. The -3 is stored as fffd and has to come back as -3; read as
    // unsigned it would be 65533 and put the control far outside the window.
    const auto records = ReadShapeRecords(bytes_of({0, 0, 0, 60, 90, 7, -3, 2, 30, 40}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].cx, 60);
    EXPECT_EQ(records[1].x, -3);
}

// The three sizes are narrow, middle and wide, numbered 0, 1 and 2 in the result; -1 means that no
// shape was chosen. A dragged side edge goes by width: 100 stays narrow, 101 goes up to the
// middle's 200, and 201 goes up to 400. A dragged top or bottom goes by height: 90 goes up to the
// wide shape's 100, and 251 goes up to the narrow shape's 400. The other dimension then follows
// from the shape.
TEST(ShapeSizing, EdgesSnapByWidthOrHeightAndCornersStayFree) {
    const ShapeSizes sizes{{100, 400}, {200, 250}, {400, 100}};
    const struct {
        int edge;
        RECT in, out;
        int chosen;
    } cases[] = {
        {WMSZ_RIGHT, {10, 10, 110, 300}, {10, 10, 110, 410}, 0},  // exactly narrow
        {WMSZ_RIGHT, {10, 10, 111, 300}, {10, 10, 210, 260}, 1},  // one pixel more
        {WMSZ_RIGHT, {10, 10, 211, 300}, {10, 10, 410, 110}, 2},
        {WMSZ_LEFT, {50, 20, 150, 60}, {50, 20, 150, 420}, 0},    // left: right edge kept
        {WMSZ_LEFT, {20, 20, 150, 60}, {0, 20, 200, 270}, 1},     // right - 200 < 0 -> 0
        {WMSZ_TOP, {10, 200, 60, 290}, {10, 190, 410, 290}, 2},   // top: bottom kept
        {WMSZ_TOP, {10, 40, 60, 290}, {10, 40, 210, 290}, 1},     // 250 is middle's
        {WMSZ_BOTTOM, {10, 10, 60, 261}, {10, 10, 110, 410}, 0},  // above middle: narrow
        {WMSZ_TOPLEFT, {10, 10, 77, 77}, {10, 10, 77, 77}, -1},
        {WMSZ_BOTTOMRIGHT, {-5, -7, 77, 77}, {0, 0, 82, 84}, -1}, // moved, not sized
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        // SnapSizingRect rewrites the rectangle it is given, so the case is copied first and its
        // input stays as written in the table.
        RECT r = c.in;
        EXPECT_EQ(SnapSizingRect(r, c.edge, sizes), c.chosen);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

// Hands each message to the reshaping code and returns its answer, so the palette runs with its
// shape handling and none of the program's other palette behaviour.
INT_PTR CALLBACK palette_shapes_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return ReshapeToolPalette(w, m, wp, lp);
}
INT_PTR CALLBACK bar_shapes_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return ReshapeCommandBar(w, m, wp, lp);
}

// Opens one real dialog per call of open(), with the workstation started first and the template
// taken from the language module after that. The handle is kept in window_ so that TearDown can
// destroy the dialog before the base class takes the workstation down.
class WindowShapes : public ViewerTest {
  protected:
    HWND open(int template_id, DLGPROC proc) {
        start(32);
        window_ = ResCreateDialog(Modules.language, MAKEINTRESOURCE(template_id), HWND(), proc);
        return window_;
    }
    void TearDown() override {
        // TearDown can run again with the same handle, since one test calls it by hand and the
        // framework calls it once more at the end. IsWindow keeps a dialog that is already gone
        // from being destroyed a second time.
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        ViewerTest::TearDown();
    }
    HWND window_{};
};

bool vertical(HWND window, int id) {
    // SBS_HORZ is zero, so the one bit SBS_VERT tells the two directions apart.
    return (GetWindowLong(GetDlgItem(window, id), GWL_STYLE) & SBS_VERT) != 0;
}

TEST_F(WindowShapes, PaletteLayoutsTurnTheBarsAndKeepTheirRangeAndPosition) {
    HWND palette = open(IDD_TOOLS_PALETTE, palette_shapes_proc);
    ASSERT_TRUE(palette);
    HWND gamma = GetDlgItem(palette, 120);
    // A range starting at 1 and a position inside it differ from what a fresh scroll bar holds, so
    // a bar that lost its values when it was turned would show up in the checks below.
    SetScrollRange(gamma, SB_CTL, 1, 193, FALSE);
    SetScrollPos(gamma, SB_CTL, 150, FALSE);

    SIZE size[3]{};
    // Listed from narrowest to tallest-last order of width: 775, 773, 774. The assertions after
    // the loop hold the sizes to that order, widths rising and heights falling, and the two tables
    // of expected layouts use the same index.
    const int shapes[3] = {775, 773, 774};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(GetShapeRect(palette, shapes[i], &size[i].cx, &size[i].cy));
    EXPECT_LT(size[0].cx, size[1].cx);
    EXPECT_LT(size[1].cx, size[2].cx);
    EXPECT_GT(size[0].cy, size[1].cy);
    EXPECT_GT(size[1].cy, size[2].cy);

    // Each shape's client width selects that shape's own layout.
    const bool bars_vertical[3] = {true, false, false};
    const bool one_button_row[3] = {false, false, true};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(shapes[i]);
        // There is no message loop here, so the layout has to be applied while this call resizes
        // the window; the checks that follow read the controls straight away.
        SetWindowPos(palette, HWND(), 0, 0, size[i].cx, size[i].cy, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(vertical(palette, 120), bars_vertical[i]);
        EXPECT_EQ(vertical(palette, 129), bars_vertical[i]);
        int low = 0, high = 0;
        GetScrollRange(GetDlgItem(palette, 120), SB_CTL, &low, &high);
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 193);
        EXPECT_EQ(GetScrollPos(GetDlgItem(palette, 120), SB_CTL), 150);
        // A button lands where the shape's record puts it.
        RECT expected{0, 0, 18, 14};
        // The 18 by 14 is in dialog units and becomes pixels of this dialog's font here. As the
        // left edge is 0, expected.right is then the button's width.
        MapDialogRect(palette, &expected);
        RECT button{};
        GetWindowRect(GetDlgItem(palette, 102), &button);
        EXPECT_EQ(button.right - button.left, expected.right);
        RECT seventh{};
        GetWindowRect(GetDlgItem(palette, 309), &seventh);
        // Buttons 102 and 309 share a top edge just in the widest shape, where the buttons stand
        // in a single row.
        EXPECT_EQ(seventh.top == button.top, one_button_row[i]);
    }
    // 776 is not one of the palette's shapes, so both the size query and the layout must refuse
    // it.
    EXPECT_FALSE(GetShapeRect(palette, 776, &size[0].cx, &size[0].cy));
    EXPECT_FALSE(ApplyShapeLayout(palette, 776));
}

TEST_F(WindowShapes, ReapplyingSizesAnOddWindowToTheMiddleShape) {
    for (const auto& [tmpl, proc, middle] :
         {std::tuple{IDD_TOOLS_PALETTE, &palette_shapes_proc, 773},
          std::tuple{IDD_COMMAND_BAR, &bar_shapes_proc, 761}}) {
        SCOPED_TRACE(middle);
        HWND window = open(tmpl, proc);
        ASSERT_TRUE(window);
        int w = 0, h = 0;
        ASSERT_TRUE(GetShapeRect(window, middle, &w, &h));
        // Snapping belongs to dragging an edge, so a size set directly can match no shape. The
        // message then has to bring the window back to exactly the middle shape, taking off the 3
        // and the 40 pixels.
        SetWindowPos(window, HWND(), 0, 0, w + 3, h + 40, SWP_NOMOVE | SWP_NOZORDER);
        SendMessage(window, kReapplyShapeMessage, 0, 0);
        RECT r{};
        GetWindowRect(window, &r);
        EXPECT_EQ(r.right - r.left, w);
        EXPECT_EQ(r.bottom - r.top, h);
        // Ends this pass by hand, so that the next open() starts the workstation and its dialog
        // anew.
        TearDown();
    }
}

TEST_F(WindowShapes, CommandBarShapesSelectTheirOwnLayoutsFromTheClientWidth) {
    HWND bar = open(IDD_COMMAND_BAR, bar_shapes_proc);
    ASSERT_TRUE(bar);
    // Narrow: one column; middle: two; wide: one row.
    const struct {
        int shape;
        bool same_column, same_row;
    } cases[] = {{760, true, false}, {761, false, true}, {759, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        int w = 0, h = 0;
        ASSERT_TRUE(GetShapeRect(bar, c.shape, &w, &h));
        SetWindowPos(bar, HWND(), 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        // Both rectangles are in screen coordinates, so their edges compare directly. Buttons 107
        // and 108 stand one above the other in shape 760 and side by side in 761 and 759.
        RECT a{}, b{};
        GetWindowRect(GetDlgItem(bar, 107), &a);
        GetWindowRect(GetDlgItem(bar, 108), &b);
        EXPECT_EQ(a.left == b.left, c.same_column);
        EXPECT_EQ(a.top == b.top, c.same_row);
    }
}

} // namespace

// Strokes of every tool laid through the canvas during a run, with Undo and
// Redo from the panel: each state comes back byte for byte, a new stroke
// drops the redo tail, entries are clamped to the image, a failed allocation
// leaves the list as it was, and a 1-pixel stamp is undone.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brush_engine.h"
#include "brush_mask.h"
#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "retouch_run.h"
#include "run_test_support.h"
#include "stroke_backup.h"
#include "tool_panel.h"
#include "tool_settings.h"
#include "undo_list.h"
#include "win/memory.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace rtest {
namespace {

using namespace retoucher;

// Drives a retouching run with simulated mouse and panel input and compares the image's bytes
// after each step. Tests share the run's state: a panel click chooses the tool, a drag on the
// canvas lays a stroke, and each stroke that changes the image adds an undo entry that Undo and
// Redo move across. Others call the snapshot, undo, mask and dab functions directly, after setting
// the state fields these depend on. The test image is numbered, red being 10 * y + x + 1 in the
// places checked, so a copied pixel tells where it came from.
std::vector<int> numbers_of_mask(HGLOBAL mask) {
    std::vector<int> out;
    DibLock m(mask);
    for (LONG y = 0; y < m.height(); ++y)
        for (LONG x = 0; x < m.width(); ++x) out.push_back(m.row(y)[x]);
    return out;
}

class StrokeTest : public RunTest {
  protected:
    // Without the flag a press on the canvas paints nothing, so strokes need start() first.
    void start(LONG w = 80, LONG h = 60) {
        ASSERT_TRUE(begin_numbered(w, h));
        state().mouseInCanvas = 1; // as the run's loop sets it
    }
    // Takes image coordinates. The canvas shows the image at twice its size, so image point (30,
    // 20) is client point (60, 40) before the move to screen coordinates.
    POINT screen_of(int x, int y) const {
        POINT p{2 * x, 2 * y};
        ClientToScreen(canvas(), &p);
        return p;
    }
    void stroke(int x0, int y0, int x1, int y1) const {
        const POINT a = screen_of(x0, y0), b = screen_of(x1, y1);
        zw::test::drag(a.x, a.y, b.x, b.y, 6);
    }
    void press_at(int x, int y) const {
        const POINT a = screen_of(x, y);
        zw::test::click(a.x, a.y);
    }
    // The index is not checked against the list, so tests assert undoCount before they ask for an
    // entry.
    const UndoEntry& entry(int i) const {
        return static_cast<const UndoEntry*>(state().undoEntries)[i];
    }
    std::vector<std::uint8_t> now() const { return bytes(image()); }
};

TEST_F(StrokeTest, UndoingEveryStrokeGivesTheStartAndRedoingGivesTheEnd) {
    start();
    // states[0] is the untouched image and states[i] the image after i changes, which lets the
    // loops below use the undo position as the index.
    std::vector<std::vector<std::uint8_t>> states{now()};
    // A stroke without effect would make its undo and redo comparisons pass for nothing, so it is
    // rejected here. The assertion leaves only the lambda, not the test.
    auto record = [&](const char* what) {
        ASSERT_NE(now(), states.back()) << what << " changed nothing";
        states.push_back(now());
    };
    click_item(kToolBrush);
    stroke(5, 5, 30, 20);
    record("Brush");
    click_item(kSmoothFade);
    stroke(10, 30, 40, 10);
    record("Brush, Smooth");
    click_item(kToolAerograph);
    stroke(50, 10, 60, 30);
    record("Aerograph");
    click_item(kSmoothFade);
    stroke(20, 40, 25, 45);
    record("Aerograph, Smooth");
    click_item(kToolRubber);
    stroke(5, 5, 20, 12);
    record("Rubber");
    click_item(kToolSmooth);
    stroke(30, 30, 70, 50);
    record("Smooth");
    click_item(kToolStamp);
    press_at(60, 50); // picks up
    EXPECT_EQ(now(), states.back()) << "the first press only picks up";
    press_at(15, 50);
    record("Stamp");
    click_item(kToolSpoonbill);
    stroke(70, 5, 50, 25);
    record("Spoonbill");
    // Nine states make eight entries. The Stamp's first press is not among them, as it changes no
    // pixel.
    const LONG n = static_cast<LONG>(states.size()) - 1;
    ASSERT_EQ(state().undoCount, n);
    for (LONG i = n; i > 0; --i) {
        click_item(kUndo);
        EXPECT_EQ(now(), states[static_cast<std::size_t>(i - 1)]) << "undo to " << i - 1;
    }
    // One Undo more than there are entries must do nothing, just like the additional Redo at the
    // other end.
    click_item(kUndo);
    EXPECT_EQ(now(), states.front()) << "nothing more to undo";
    for (LONG i = 1; i <= n; ++i) {
        click_item(kRedo);
        EXPECT_EQ(now(), states[static_cast<std::size_t>(i)]) << "redo to " << i;
    }
    click_item(kRedo);
    EXPECT_EQ(now(), states.back());
    // undoIndex counts the entries in effect: it equals undoCount when nothing is undone and is
    // one lower after each Undo.
    EXPECT_EQ(state().undoIndex, n);
}

// The snapshot is filled piece by piece as a stroke reaches the image: it
// must hold the press's pixels for every piece asked for, whether the image
// changed there after the piece was saved or was never reached.
TEST_F(StrokeTest, TheSnapshotHoldsThePressPixelsOfEveryPieceAskedFor) {
    start(300, 40);
    RetouchState& s = state();
    // Copies three bytes for each pixel and leaves out header and row padding, so only pixels are
    // compared.
    auto pixel_rows = [](HGLOBAL dib) {
        std::vector<std::uint8_t> out;
        DibLock d(dib);
        for (LONG y = 0; y < d.height(); ++y)
            out.insert(out.end(), d.row(y), d.row(y) + d.width() * 3);
        return out;
    };
    const auto at_press = pixel_rows(image());
    // A second copy of the press's image, kept as a whole DIB because DibExtractRect needs one to
    // cut the expected pieces from.
    HGLOBAL press_copy = DibDuplicate(image(), TRUE);
    // Filled with 5, a value that is not 0, so that cleared places can be told from places never
    // reached.
    s.strokeCoverage = DibCreate(300, 40, 8);
    {
        DibLock c(s.strokeCoverage);
        for (LONG y = 0; y < 40; ++y) std::memset(c.row(y), 5, c.stride());
    }
    // Has to come before the first SaveStrokeRect. It leaves the fives in the coverage; clearing
    // happens piece by piece as places are reached.
    BeginStrokeBackup(s);
    // Pieces across the tiles' edges, each changed once saved, as a dab does.
    for (const RECT r : {RECT{60, 5, 70, 12}, RECT{-8, 0, 200, 3}, RECT{250, 30, 310, 44}}) {
        // Saving must come before the change: once the pixels are overwritten, the press's values
        // exist only in the snapshot.
        SaveStrokeRect(s, r);
        DibLock d(image());
        // The rectangles go to SaveStrokeRect unclipped, but this loop writes through row pointers
        // and must clip itself: -8 to 200 becomes 0 to 200, and 250 to 310 ends at 300.
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, 40); ++y)
            for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, 300); ++x)
                std::memset(d.row(y) + x * 3, 0xEE, 3);
        DibLock c(s.strokeCoverage);
        EXPECT_EQ(c.row(std::max<LONG>(r.top, 0))[std::max<LONG>(r.left, 0)], 0)
            << "the stroke's coverage starts empty where it reaches";
    }
    // Column 150 lies under the second piece, but that ends at row 3, far above row 20.
    EXPECT_EQ(DibLock(s.strokeCoverage).row(20)[150], 5) << "a piece not reached is left";
    // An undo entry's cut, over pieces saved and never reached alike.
    for (const RECT r : {RECT{50, 0, 260, 35}, RECT{-5, -5, 400, 50}, RECT{61, 6, 62, 7}}) {
        // The cut must match whether its pixels were saved or are still unchanged in the image.
        // The last rectangle is a single pixel inside the first piece, where the image already
        // holds 0xEE. Both handles belong to the test, which frees them.
        HGLOBAL cut = ExtractStrokeRect(s, r), want = DibExtractRect(press_copy, &r);
        EXPECT_EQ(bytes(cut), bytes(want)) << r.left << "," << r.top;
        GlobalFree(cut);
        GlobalFree(want);
    }
    GlobalFree(press_copy);
    const RECT whole{0, 0, 300, 40};
    // Asks again for pieces already saved and since overwritten. They must not be copied a second
    // time, or the 0xEE bytes would end up in the snapshot; only the remaining pieces are still
    // taken from the image.
    SaveStrokeRect(s, whole);
    EXPECT_EQ(pixel_rows(s.strokeSnapshot), at_press);
    // After the stroke, changes are no stroke's: the snapshot stays.
    EndStrokeBackup(s);
    std::memset(DibLock(image()).row(39), 0x11, 9);
    SaveStrokeRect(s, whole);
    EXPECT_EQ(pixel_rows(s.strokeSnapshot), at_press);
}

TEST_F(StrokeTest, ANewStrokeAfterUndoDropsTheRedoTail) {
    start();
    click_item(kToolBrush);
    stroke(5, 5, 20, 5);
    const auto first = now();
    stroke(5, 20, 20, 20);
    click_item(kUndo);
    EXPECT_EQ(now(), first);
    stroke(40, 40, 50, 50);
    const auto third = now();
    // Two strokes and one Undo leave position 1 of 2. The third stroke takes the second one's
    // place, so the count is 2 and not 3.
    EXPECT_EQ(state().undoCount, 2);
    click_item(kRedo);
    EXPECT_EQ(now(), third) << "the undone stroke is gone";
    click_item(kUndo);
    EXPECT_EQ(now(), first);
}

TEST_F(StrokeTest, EntriesAreClampedToTheImage) {
    start();
    click_item(kToolBrush);
    // Half the footprint is 8 pixels: around (2, 3) it reaches to about -6 and -5, around (75, 57)
    // to about 83 and 65. The entry must stop at 0 and at 80 and 60, where right and bottom are
    // exclusive.
    stroke(2, 3, 75, 57); // the 16 x 16 footprint runs over every border
    ASSERT_EQ(state().undoCount, 1);
    const RECT r = entry(0).rect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_EQ(entry(0).toolId, kToolBrush);
}

TEST_F(StrokeTest, AFailedAllocationLeavesTheListAsItWas) {
    start();
    click_item(kToolBrush);
    stroke(5, 5, 20, 5);
    stroke(5, 20, 20, 20);
    const auto second = now();
    // The Undo creates a redo tail. A push drops that tail when it succeeds, so this is what a
    // failing push could damage.
    click_item(kUndo);
    const auto first = now();
    const RECT r{0, 0, 10, 10};
    zw::fail_next_global_allocs(1);
    EXPECT_EQ(PushUndo(&r), 0);
    // Switched off again before the Redo and Undo below, which must run with allocation working.
    zw::fail_next_global_allocs(0);
    EXPECT_EQ(state().undoCount, 2);
    EXPECT_EQ(state().undoIndex, 1);
    click_item(kRedo);
    EXPECT_EQ(now(), second) << "the redo tail is kept";
    click_item(kUndo);
    EXPECT_EQ(now(), first);
    EXPECT_EQ(PushUndo(nullptr), 0);
    const RECT outside{100, 100, 120, 120};
    EXPECT_EQ(PushUndo(&outside), 0) << "nothing of the image";
}

TEST_F(StrokeTest, AButtonPressedOutsideTheCanvasPaintsNothing) {
    start();
    click_item(kToolBrush);
    stroke(5, 5, 20, 5);
    const auto painted = now();
    state().mouseInCanvas = 0; // the press comes before the canvas saw the mouse
    const POINT a = screen_of(30, 30), b = screen_of(60, 50);
    zw::test::mouse_down(a.x, a.y);
    // Setting the flag while the button is already down must not start a stroke: only the press
    // does that, and it came too early.
    state().mouseInCanvas = 1;
    zw::test::mouse_move(b.x, b.y);
    zw::test::mouse_up(b.x, b.y);
    EXPECT_EQ(now(), painted);
    EXPECT_EQ(state().undoCount, 1);
    // The single entry has to be the first stroke's, so undoing it must change the image.
    click_item(kUndo);
    EXPECT_NE(now(), painted);
    click_item(kRedo);
    EXPECT_EQ(now(), painted);
}

TEST_F(StrokeTest, TheAerographSpraysOnItsTimerWhileTheButtonIsHeld) {
    start();
    click_item(kToolAerograph);
    // Below full opacity the pixel can still move towards the brush colour with each dab, and that
    // is how a tick is noticed.
    scroll_to(kOpacityBar, 78); // 60
    ASSERT_EQ(state().opacity, 60);
    struct Case {
        // The larger brush sprays more slowly: 32 more in size makes the period 128 longer.
        int size, period;
    } cases[] = {{16, 119}, {48, 247}};
    for (const Case& c : cases) {
        scroll_to(kWidthBar, c.size);
        const POINT at = screen_of(40, 30);
        zw::test::mouse_move(at.x, at.y);
        zw::test::mouse_down(at.x, at.y);
        // Reads the pixel right under the pointer, (40, 30), at index 30 * 80 + 40 = 2440.
        auto red = [&] { return numbers(image())[30 * 80 + 40]; };
        int sprayed = red();
        // Stopping one short of the period and then adding 1 pins the tick to its exact moment, so
        // a timer that is too early fails as well as one that is late.
        zw::test::advance(static_cast<std::uint32_t>(c.period - 1));
        EXPECT_EQ(red(), sprayed) << c.size << ": no tick yet";
        zw::test::advance(1);
        EXPECT_NE(red(), sprayed) << c.size << ": one tick";
        sprayed = red();
        zw::test::advance(static_cast<std::uint32_t>(c.period - 1));
        EXPECT_EQ(red(), sprayed) << c.size;
        zw::test::advance(1);
        EXPECT_NE(red(), sprayed) << c.size << ": the next tick";
        zw::test::mouse_up(at.x, at.y);
        sprayed = red();
        // Long enough for two more ticks if the timer were still running.
        zw::test::advance(static_cast<std::uint32_t>(2 * c.period));
        EXPECT_EQ(red(), sprayed) << c.size << ": the release stops it";
    }
}

TEST_F(StrokeTest, TheMaskFollowsEveryChangeOfSizeShapeAndSpread) {
    start();
    // Adds up the mask's values, which gives the number of pixels inside as long as these count 1
    // each.
    auto inside = [&] {
        int n = 0;
        for (int v : numbers_of_mask(state().brushMask)) n += v;
        return n;
    };
    struct Case {
        LONG tool, fade, shape, width, height;
        // A rectangle leaves out its last column and row: 10 x 10 gives 9 * 9 = 81 and 10 x 4
        // gives 9 * 3 = 27. The Aerograph with fade doubles the box first, so 10 x 4 becomes 20 x
        // 8 and 19 * 7. A 1 x 1 brush still keeps its one pixel. 0 stands for the ellipse, which
        // has no exact count here; it follows a rectangle of equal size, so a mask that was not
        // rebuilt would still give 81.
        int inside;
    } cases[] = {
        {kToolBrush, 0, 1, 10, 10, 81},    {kToolBrush, 0, 0, 10, 10, 0},
        {kToolBrush, 0, 1, 10, 4, 27},     {kToolAerograph, 1, 1, 10, 4, 19 * 7},
        {kToolAerograph, 0, 1, 10, 4, 27}, {kToolBrush, 0, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Tool, fade and shape reach BuildBrushMask through the state and only the size as
        // arguments, so they have to be set before the call.
        state().currentTool = c.tool;
        state().fadeMode = c.fade;
        state().brushShape = c.shape;
        ASSERT_EQ(BuildBrushMask(c.width, c.height), 1);
        if (c.inside)
            EXPECT_EQ(inside(), c.inside) << c.tool << " " << c.shape << " " << c.width;
        else
            EXPECT_LT(inside(), 81) << "the ellipse after the rectangle";
    }
}

TEST_F(StrokeTest, TheAerographsSmoothFootprintIsTwiceAsLargeAndStartsFourLeftForFive) {
    start();
    state().currentTool = kToolAerograph;
    state().fadeMode = 1;
    state().brushShape = 1;
    state().brushWidth = state().brushHeight = 5;
    ASSERT_EQ(BuildBrushMask(5, 5), 1);
    // A spread of 2 makes the 5 x 5 brush a 10 x 10 box, hence the 100 mask values.
    EXPECT_EQ(state().brushSpread, 2);
    EXPECT_EQ(numbers_of_mask(state().brushMask).size(), 100u);
    // Box columns 16 .. 25 for the point 20: the profile is 0 on the box's
    // edge (column 16) and the rectangle leaves its last column (25) out.
    const auto before = numbers(image());
    AerographDab(20, 30);
    const auto after = numbers(image());
    std::string changed;
    // The window starts at column 14, so the first mark, at position 3 of the string, is column
    // 17. It goes past the box on both sides to catch a dab that is shifted or too wide.
    for (int x = 14; x <= 27; ++x)
        changed += before[static_cast<std::size_t>(30 * 80 + x)] !=
                           after[static_cast<std::size_t>(30 * 80 + x)]
                       ? '#'
                       : '.';
    EXPECT_EQ(changed, "...########...") << "columns 17 to 24";
    EXPECT_EQ(state().strokeExtent[1], 20) << "the extent grows by the point, not the box";
    EXPECT_EQ(state().strokeExtent[3], 30);
}

TEST_F(StrokeTest, AOnePixelStampIsUndone) {
    start();
    click_item(kToolStamp);
    scroll_to(kWidthBar, 1);
    ASSERT_EQ(state().brushWidth, 1);
    ASSERT_EQ(state().brushHeight, 1);
    press_at(7, 3); // picks up red 38
    const auto before = now();
    press_at(20, 10);
    ASSERT_NE(now(), before);
    // The pixel's own number was 10 * 10 + 20 + 1 = 121, so 38 can only have come from the point
    // picked up.
    EXPECT_EQ(numbers(image())[10 * 80 + 20], 3 * 10 + 7 + 1);
    ASSERT_EQ(state().undoCount, 1);
    // Right is exclusive, so one column makes a width of 1. An entry of width 0 would hold nothing
    // to undo.
    EXPECT_EQ(entry(0).rect.right - entry(0).rect.left, 1);
    click_item(kUndo);
    EXPECT_EQ(now(), before);
}

TEST_F(StrokeTest, SpoonbillCarriesThePressPointsPixelsAlongThePath) {
    start();
    click_item(kToolSpoonbill);
    scroll_to(kWidthBar, 1);
    const auto before = now();
    // Pressing and releasing in one place puts the picked-up pixel back on itself, which leaves
    // the image as it was.
    press_at(10, 10);
    EXPECT_EQ(now(), before) << "the pick-up is laid where it was taken";
    stroke(10, 10, 30, 10);
    const auto red = numbers(image());
    // Each pixel of the path takes the number of the press point, 111, instead of its own, which
    // would rise to 131 at column 30.
    for (int x = 10; x <= 30; ++x) EXPECT_EQ(red[10 * 80 + x], 10 * 10 + 10 + 1) << x;
    // The row below keeps its own number, so the stroke is only one pixel high.
    EXPECT_EQ(red[11 * 80 + 20], 11 * 10 + 20 + 1);
}

} // namespace
} // namespace rtest

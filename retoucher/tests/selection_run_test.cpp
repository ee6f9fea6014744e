// The floating selection during a run: lassos through the canvas's calls and
// by mouse, the level steps at their bounds, flips and mirrors undone by
// themselves, stamps, drops, resizes back to the base, placed outlines,
// the cursors over the frame and a layer drawn twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "floating_selection.h"
#include "run_test_support.h"
#include "selection_fixture.h"
#include "selection_frame.h"
#include "tool_settings.h"
#include "win/memory.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace rtest {
namespace {

using namespace retoucher;

// The expected values rest on the steps' sizes: hue moves by 3, whitening by 1. Clamping breaks
// hue's grid: 126 goes up to 127 and then down to 124, so a step up and a step down don't cancel
// out at the bound.
TEST_F(SelectionTest, LevelStepsStopAtTheirBounds) {
    start();
    polygon();
    struct Case {
        const char* name;
        // A pointer to the member lets one loop set, step and check whichever level the case
        // names.
        LONG RetouchState::*level;
        LONG start;
        BOOL (*step)(HWND);
        int times;
        LONG expected;
    };
    // Whitening has a floor of 0 but no ceiling: 300 steps of 1 reach 300. Hue needs 42 steps of 3
    // to get to 126, the last value before the clamp.
    static const Case cases[] = {
        {"lighter at -100", &RetouchState::selBrightness, -100,
         [](HWND c) { return StepBrightnessDown(c); }, 1, -100},
        {"darker from 95", &RetouchState::selBrightness, 95,
         [](HWND c) { return StepBrightnessUp(c); }, 1, 100},
        {"darker at 100", &RetouchState::selBrightness, 100,
         [](HWND c) { return StepBrightnessUp(c); }, 1, 100},
        {"hue up to 126", &RetouchState::selHue, 0, [](HWND c) { return StepHue(c, 1); }, 42, 126},
        {"hue clamped at 127", &RetouchState::selHue, 126, [](HWND c) { return StepHue(c, 1); }, 1,
         127},
        {"hue down from 127", &RetouchState::selHue, 127, [](HWND c) { return StepHue(c, -1); }, 1,
         124},
        {"saturation floor", &RetouchState::selSaturation, 3,
         [](HWND c) { return StepSaturation(c, -1); }, 1, 0},
        {"contrast ceiling", &RetouchState::selContrast, 98,
         [](HWND c) { return StepContrast(c, 1); }, 1, 100},
        {"whitening without a ceiling", &RetouchState::selWhitening, 0,
         [](HWND c) { return StepWhitening(c, 1); }, 300, 300},
        {"whitening floor", &RetouchState::selWhitening, 0,
         [](HWND c) { return StepWhitening(c, -1); }, 1, 0},
    };
    for (const Case& c : cases) {
        // The level is written straight into the state, so a case doesn't depend on what the one
        // before left in it.
        state().*c.level = c.start;
        // A step returns 1 even when the level is already at its bound and doesn't move.
        for (int i = 0; i < c.times; ++i) EXPECT_EQ(c.step(canvas()), 1);
        EXPECT_EQ(state().*c.level, c.expected) << c.name;
    }
}

TEST_F(SelectionTest, MirrorAndFlipUndoThemselvesAndKeepMaskAndListsTogether) {
    start();
    polygon();
    StepHue(canvas(), 1); // an adjusted picture turns as well
    // The snapshot holds the adjusted and the original pictures, both masks, the outline and the
    // crossing lists, so a part that was turned once but not back would show.
    const Everything before = everything();
    const RECT rect = state().selRect;
    MirrorSelection(canvas());
    EXPECT_NE(everything(), before);
    // Turning the mask without the lists, or the lists without the mask, would leave the two
    // describing different shapes.
    expect_mask_follows_lists("mirrored");
    // The turn happens within the rectangle, which stays where it is.
    EXPECT_TRUE(EqualRect(&state().selRect, &rect));
    MirrorSelection(canvas());
    EXPECT_EQ(everything(), before);
    FlipSelection(canvas());
    EXPECT_NE(everything(), before);
    expect_mask_follows_lists("flipped");
    FlipSelection(canvas());
    EXPECT_EQ(everything(), before);
    // Turning back and forth must keep the level itself: one step up from 0 is 3.
    EXPECT_EQ(state().selHue, 3);
}

TEST_F(SelectionTest, StampsStayAfterMovesAndDropsWhileADropAloneChangesNothing) {
    start();
    // Taken before the first lasso; the later comparisons show which calls write to the image.
    const auto original = now();
    polygon();
    StepBrightnessDown(canvas());
    FlipSelection(canvas());
    DropSelection();
    EXPECT_EQ(now(), original) << "nothing was stamped";
    EXPECT_EQ(state().selFloating, 0);

    lasso({{5, 5}, {20, 5}, {20, 15}, {5, 15}});
    // Own copies of the selection's pixels and mask, kept because the selection is gone by the
    // time the stamps are checked.
    Block picture(DibDuplicate(state().selImage, TRUE)), mask(DibDuplicate(state().selMask, TRUE));
    MoveSelection(50, 0);
    EXPECT_EQ(now(), original) << "a move leaves the image";
    const RECT first = state().selRect;
    StampSelection(canvas());
    const auto once = now();
    EXPECT_NE(once, original);
    MoveSelection(0, 35);
    EXPECT_EQ(now(), once) << "a move carries the selection's own pixels";
    const RECT second = state().selRect;
    EXPECT_EQ(second.top, first.top + 35);
    // A later resize starts from the base, so a base left at the old place would pull the
    // selection back there.
    EXPECT_EQ(state().resizeBase.rect.top, second.top) << "a move re-bases";
    StampSelection(canvas());
    DropSelection();
    // Both stamps are checked after the drop: the first must have survived the move, and the
    // second must carry the pixels first picked up, not those it was moved over.
    for (const RECT& at : {first, second}) {
        Block copy(DibExtractRect(image(), &at));
        DibLock c(copy.h), p(picture.h), m(mask.h);
        int inside = 0;
        for (LONG y = 0; y < c.height(); ++y)
            for (LONG x = 0; x < c.width(); ++x) {
                // A mask value other than 0 is outside the outline, where the stamp left the image
                // alone.
                if (m.row(y)[x * 3 + 2] != 0) continue;
                ++inside;
                ASSERT_EQ(c.row(y)[x * 3 + 2], p.row(y)[x * 3 + 2]) << x << "," << y;
            }
        // Guards against a loop that compared nothing: the outline spans about 15 x 10 pixels, so
        // well over 100 lie inside.
        EXPECT_GT(inside, 100);
    }
}

TEST_F(SelectionTest, ResizingBackToTheBaseRectangleGivesTheBasePictures) {
    // Taller than the default 60 rows: the outline runs from row 8 to about 48, and at one and a
    // half times its height it ends near row 69.
    start(100, 90);
    polygon();
    const RECT base = state().resizeBase.rect;
    const auto image0 = bytes(state().resizeBase.image), mask0 = bytes(state().resizeBase.mask);
    // The multiplication comes first, so the integer division just cuts a half: 41 * 3 / 2 = 61.
    RECT bigger{base.left, base.top, base.left + (base.right - base.left) * 3 / 2,
                base.top + (base.bottom - base.top) * 3 / 2};
    ResizeSelection(canvas(), &bigger);
    LONG w = 0, h = 0;
    WORD bits = 0;
    DibInfo(state().selImageOriginal, &w, &h, &bits);
    EXPECT_EQ(w, bigger.right - bigger.left);
    EXPECT_EQ(h, bigger.bottom - bigger.top);
    EXPECT_EQ(bytes(state().resizeBase.image), image0) << "a resize keeps its base";
    expect_mask_follows_lists("enlarged");
    // Because the resize starts from the kept base and not from the enlarged pictures, going back
    // gives the same bytes, with no loss from scaling twice.
    ResizeSelection(canvas(), &base);
    EXPECT_EQ(bytes(state().selImageOriginal), image0);
    EXPECT_EQ(bytes(state().selMask), mask0);
}

TEST_F(SelectionTest, APlacedOutlineStartsWithNeutralLevels) {
    start();
    polygon();
    for (auto* step : {&StepBrightnessUp, &StepBrightnessDown}) step(canvas());
    StepWhitening(canvas(), 1);
    StepHue(canvas(), 1);
    // Begins a new outline while the adjusted selection still floats; its levels must not pass to
    // the new one.
    BeginPlacedOutline(10, 10);
    for (const POINT p : {POINT{30, 10}, POINT{30, 25}, POINT{10, 25}})
        ExtendPlacedOutline(canvas(), p.x, p.y);
    ClosePlacedOutline(canvas(), 10, 25);
    const RetouchState& s = state();
    EXPECT_EQ(s.selFloating, 1);
    EXPECT_EQ(s.selBrightness, 0);
    EXPECT_EQ(s.selContrast, 0);
    // Neutral is 50 for saturation, halfway up a scale that ends at 0, while the other levels rest
    // at 0.
    EXPECT_EQ(s.selSaturation, 50);
    EXPECT_EQ(s.selHue, 0);
    EXPECT_EQ(s.selWhitening, 0);
    EXPECT_FALSE(IsRectEmpty(&s.selRect));
}

TEST_F(SelectionTest, TheCursorNamesTheButtonOrBandUnderIt) {
    start(120, 90);
    lasso({{10, 10}, {110, 10}, {110, 80}, {10, 80}});
    const RetouchState& s = state();
    // Pairs a hit code with the number of the module's own cursor. Codes missing here belong to
    // the resize handles, which show the system's arrows.
    const std::pair<DWORD, int> module_cursors[] = {
        {kHitDrop, 144},           {kHitFlip, 116},
        {kHitMirror, 118},         {kHitBrightnessMinus, 120},
        {kHitBrightnessPlus, 122}, {kHitStamp, 106},
        {kHitRotate, 126},         {kHitHueMinus, 130},
        {kHitHuePlus, 132},        {kHitSaturationMinus, 134},
        {kHitSaturationPlus, 136}, {kHitContrastMinus, 140},
        {kHitContrastPlus, 138},   {kHitWhiteningPlus, 128},
        {kHitWhiteningMinus, 129}};
    for (const FrameButton& b : kFrameButtons) {
        const POINT p = centre(s.*b.rect);
        zw::test::mouse_move(p.x, p.y);
        // The expected cursor is settled in three steps: the NW-SE arrow by default, the other
        // diagonal for the top right and bottom left corners, then the module's cursor if the code
        // is in the table.
        HCURSOR expected = LoadCursor(HINSTANCE(), IDC_SIZENWSE);
        if (b.code == kHitTopRight || b.code == kHitBottomLeft)
            expected = LoadCursor(HINSTANCE(), IDC_SIZENESW);
        for (const auto& [code, id] : module_cursors)
            if (code == b.code) expected = LoadCursor(module_, MAKEINTRESOURCE(id));
        EXPECT_EQ(zw::test::cursor(), expected) << "code " << b.code;
        // If a cursor resource were missing, both sides of the comparison above could be null and
        // still agree; this check catches that.
        EXPECT_TRUE(zw::test::cursor()) << "code " << b.code;
    }
    const RECT& in = s.innerFrameRect;
    // Four points lie one image pixel inside the inner frame's edges, where the arrows follow the
    // edge. The last, (60, 45), is the middle of the 10 to 110 by 10 to 80 lasso, clear of the
    // bands.
    const struct {
        POINT at;
        HCURSOR cursor;
    } bands[] = {
        {screen_of(in.left + 1, 45), LoadCursor(HINSTANCE(), IDC_SIZEWE)},
        {screen_of(in.right - 1, 45), LoadCursor(HINSTANCE(), IDC_SIZEWE)},
        {screen_of(60, in.top + 1), LoadCursor(HINSTANCE(), IDC_SIZENS)},
        {screen_of(60, in.bottom - 1), LoadCursor(HINSTANCE(), IDC_SIZENS)},
        {screen_of(60, 45), LoadCursor(module_, MAKEINTRESOURCE(15002))},
    };
    for (const auto& b : bands) {
        zw::test::mouse_move(b.at.x, b.at.y);
        EXPECT_EQ(zw::test::cursor(), b.cursor) << b.at.x << "," << b.at.y;
    }
}

TEST_F(SelectionTest, DrawingTheLayerTwiceWithoutARepaintGivesTheSamePixels) {
    start();
    polygon();
    zw::test::paint_all();
    // The frame's rectangle is in image pixels and the canvas shows the image at twice its size,
    // hence the factor 2 in the loops.
    RECT r = state().outerFrameRect;
    auto pixels = [&] {
        std::vector<COLORREF> out;
        for (LONG y = 2 * r.top; y < 2 * r.bottom; ++y)
            for (LONG x = 2 * r.left; x < 2 * r.right; ++x)
                out.push_back(zw::test::window_pixel(canvas(), x, y));
        return out;
    };
    const auto once = pixels();
    // Drawn over its own result, a layer that blended or inverted what is already on the canvas
    // would change the pixels.
    RedrawFloatingSelection(canvas());
    EXPECT_EQ(pixels(), once);
    RedrawFloatingSelection(canvas());
    EXPECT_EQ(pixels(), once);
}

// By mouse: the Selection tool's lasso, a button press, and the tools that
// keep or drop the selection.
TEST_F(SelectionTest, TheMouseDrawsALassoPressesButtonsAndOtherToolsDropIt) {
    start();
    click_item(kToolSelection);
    const POINT a = screen_of(10, 10), b = screen_of(50, 40);
    zw::test::mouse_down(a.x, a.y);
    for (const POINT p : {screen_of(50, 10), b, screen_of(10, 40), a})
        zw::test::mouse_move(p.x, p.y);
    zw::test::mouse_up(a.x, a.y);
    ASSERT_EQ(state().selFloating, 1);
    // The outline spans columns 10 to 50 and rows 10 to 40. The rectangle takes one more column on
    // the left, and its right and bottom edges are exclusive: 51 and 41.
    EXPECT_TRUE(EqualRect(&state().selRect, std::array{RECT{9, 10, 51, 41}}.data()));
    const auto before = now();
    const POINT stamp = centre(state().stampButtonRect);
    zw::test::click(stamp.x, stamp.y);
    EXPECT_EQ(now(), before) << "an unchanged selection stamps its own pixels back";
    const POINT flip = centre(state().flipButtonRect);
    zw::test::click(flip.x, flip.y);
    // The stamp button's point from before still holds, since a flip leaves the rectangle, and
    // with it the frame, in place.
    zw::test::click(stamp.x, stamp.y);
    EXPECT_NE(now(), before);
    // A drag inside moves the selection by the image pixels dragged.
    RECT rect = state().selRect;
    const POINT inside = screen_of(30, 25), further = screen_of(36, 30);
    zw::test::drag(inside.x, inside.y, further.x, further.y);
    // From (30, 25) to (36, 30) in image pixels is 6 to the right and 5 down; the screen distance
    // is twice that.
    OffsetRect(&rect, 6, 5);
    EXPECT_TRUE(EqualRect(&state().selRect, &rect));
    // A press outside the frame starts no lasso while one floats.
    const POINT outside = screen_of(70, 55);
    // A new lasso would replace the floating selection, so the rectangle must come through the
    // click unchanged.
    zw::test::click(outside.x, outside.y);
    EXPECT_TRUE(EqualRect(&state().selRect, &rect));

    // Choosing the Selection tool again or going to the colours keeps the selection floating; the
    // brush drops it and empties its rectangle.
    click_item(kToolSelection);
    EXPECT_EQ(state().selFloating, 1);
    click_item(kToolColors);
    EXPECT_EQ(state().selFloating, 1);
    click_item(kToolBrush);
    EXPECT_EQ(state().selFloating, 0);
    EXPECT_TRUE(IsRectEmpty(&state().selRect));
}

} // namespace
} // namespace rtest

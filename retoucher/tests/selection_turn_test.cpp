// The floating selection followed by the mouse and turned: drags that move,
// resize and turn it through the canvas, outlines that leave the screen as
// it was, and turns that come back to the base exactly, add up, keep off the
// image's border, go counter-clockwise and take every pixel from the base.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "selection_fixture.h"
#include "selection_frame.h"
#include "selection_rotation.h"
#include "selection_tracking.h"
#include "tool_settings.h"
#include "zw/test_input.h"

namespace rtest {
namespace {

class TurnTest : public SelectionTest {
  protected:
    struct Frame {
        RECT inner, outer;
    };
    // The rectangles are returned by value, so a snapshot taken before a turn keeps the old frame
    // for comparison after the state has changed.
    Frame frame_rects() const { return {state().innerFrameRect, state().outerFrameRect}; }
    static bool same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }
    // The base pixels inside the base mask, as (x, y) pairs of the
    // coordinates picture.
    std::set<std::pair<int, int>> base_inside() const {
        std::set<std::pair<int, int>> out;
        DibLock im(state().rotateBase.image), m(state().rotateBase.mask);
        for (LONG y = 0; y < m.height(); ++y)
            for (LONG x = 0; x < m.width(); ++x)
                if (m.row(y)[x * 3 + 2] == 0) {
                    const BYTE* p = im.row(y) + x * 3;
                    out.emplace(p[2], p[1]);
                }
        return out;
    }
    // The whole client area is read row by row, so two results can be compared only while the
    // window keeps its size. Any leftover outline pixel makes them differ.
    std::vector<COLORREF> frame_pixels() const {
        RECT c{};
        GetClientRect(frame(), &c);
        std::vector<COLORREF> out;
        for (LONG y = 0; y < c.bottom; ++y)
            for (LONG x = 0; x < c.right; ++x) out.push_back(zw::test::window_pixel(frame(), x, y));
        return out;
    }
};

TEST_F(TurnTest, AQuarterTurnAndBackGivesTheBaseExactly) {
    start(100, 90);
    polygon();
    // The step is made before the snapshot, so the comparison after turning back also covers the
    // adjusted picture. One step sets the brightness to 5, the value checked at the end.
    StepBrightnessUp(canvas());
    const Everything before = everything();
    const RECT rect = state().selRect;
    const Frame f = frame_rects();
    RotateSelection(canvas(), 90);
    EXPECT_EQ(state().selAngle, 90);
    EXPECT_NE(everything(), before);
    expect_mask_follows_lists("turned");
    RotateSelection(canvas(), -90);
    EXPECT_EQ(state().selAngle, 0);
    // This can hold only because each turn starts from the stored base. Resampling the turned
    // picture a second time would lose pixels, and the bytes would not all come back.
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(same(state().selRect, rect));
    EXPECT_TRUE(same(state().innerFrameRect, f.inner));
    EXPECT_TRUE(same(state().outerFrameRect, f.outer));
    EXPECT_EQ(state().selBrightness, 5) << "the levels stay";
}

TEST_F(TurnTest, TurnsAddUpFromTheSameBaseWithinAFullTurn) {
    start(100, 90);
    polygon();
    const auto base = bytes(state().rotateBase.image);
    const struct {
        int first, second;
        LONG total;
    } cases[] = {{200, 200, 40}, {-200, -200, -40}, {30, 0, 30}, {300, 60, 360}, {-180, 90, -90}};
    // Only a sum beyond a full turn is brought back, and it keeps its sign: 200 + 200 = 400
    // becomes 40 and -400 becomes -40, while 300 + 60 stays 360 and is not reduced to 0.
    for (const auto& c : cases) {
        // Clearing the angle is enough to start a new case. The pictures left by the case before
        // do not matter, since the next turn is made from the base.
        state().selAngle = 0;
        RotateSelection(canvas(), c.first);
        RotateSelection(canvas(), c.second);
        EXPECT_EQ(state().selAngle, c.total) << c.first << " + " << c.second;
        EXPECT_EQ(bytes(state().rotateBase.image), base) << "the base stays";
    }
    // A turn by 40 from the base gives what 200 and 200 gave.
    state().selAngle = 0;
    RotateSelection(canvas(), 200);
    RotateSelection(canvas(), 200);
    const Everything twice = everything();
    state().selAngle = 0;
    RotateSelection(canvas(), 40);
    EXPECT_EQ(everything(), twice);
}

TEST_F(TurnTest, PositiveTurnsGoCounterClockwiseAndEveryPixelComesFromTheBase) {
    start_coordinates(120, 100);
    // A bar 50 wide and 8 high.
    lasso({{30, 46}, {80, 46}, {80, 54}, {30, 54}});
    const auto inside = base_inside();
    const LONG centre_x = (state().rotateBase.rect.left + state().rotateBase.rect.right) / 2;
    for (int degrees : {90, -120, 45, 17}) {
        state().selAngle = 0;
        RotateSelection(canvas(), degrees);
        const RetouchState& s = state();
        // Colours are read as coordinates here, so the picture without level adjustments is used;
        // an adjusted colour would point to the wrong base pixel.
        DibLock im(s.selImageOriginal), m(s.selMask);
        ASSERT_TRUE(im.is24());
        int count = 0;
        for (LONG y = 0; y < m.height(); ++y)
            for (LONG x = 0; x < m.width(); ++x) {
                if (m.row(y)[x * 3 + 2] != 0) continue;
                ++count;
                const BYTE* p = im.row(y) + x * 3;
                ASSERT_TRUE(inside.count({p[2], p[1]}))
                    << degrees << ": pixel " << x << "," << y << " from " << int(p[2]) << ","
                    << int(p[1]);
            }
        // The bar covers about 50 * 8 = 400 pixels, and the limit leaves room for losses at its
        // edges. It also makes sure that the loop above really checked something.
        EXPECT_GT(count, 300) << degrees;
        if (degrees == 90) {
            // Turned a quarter counter-clockwise, the bar stands: its top
            // comes from the right end, its bottom from the left end.
            EXPECT_GT(m.height(), 45);
            EXPECT_LT(m.width(), 15);
            // Gives the base column of the first inside pixel in row y of the turned picture,
            // taken from its red byte.
            auto column_at = [&](LONG y) {
                for (LONG x = 0; x < m.width(); ++x)
                    if (m.row(y)[x * 3 + 2] == 0) return LONG{im.row(y)[x * 3 + 2]};
                return LONG{-1};
            };
            // The bar's centre is near column 55, so a row close to the top must come from beyond
            // column 70 and one close to the bottom from before column 40. A clockwise turn would
            // swap the two. Rows 3 and height - 4 are used to stay clear of the blank margin.
            EXPECT_GT(column_at(3), centre_x + 15);
            EXPECT_LT(column_at(m.height() - 4), centre_x - 15);
        }
    }
}

TEST_F(TurnTest, OutlinePointsNearTheBorderAreHeldIn) {
    start(100, 90);
    // A long bar near the top-left corner: a quarter turn would take its
    // ends out of the image.
    lasso({{10, 10}, {95, 10}, {95, 16}, {10, 16}});
    RotateSelection(canvas(), 90);
    // Points are kept two borders and one pixel away from the image's edge. With a border of 4
    // that means 9 to 91 across and 9 to 81 down. The bar is 85 long and centred near row 13, so
    // standing upright it would reach to about row -30.
    const LONG lo = 2 * GetSystemMetrics(SM_CXFRAME) + 1,
               hi_x = 100 - 1 - 2 * GetSystemMetrics(SM_CXFRAME),
               hi_y = 90 - 1 - 2 * GetSystemMetrics(SM_CYFRAME);
    ASSERT_TRUE(state().outlinePoints);
    for (const POINT& p : *state().outlinePoints) {
        EXPECT_GE(p.x, lo);
        EXPECT_LE(p.x, hi_x);
        EXPECT_GE(p.y, lo);
        EXPECT_LE(p.y, hi_y);
    }
    EXPECT_EQ(state().selRect.top, lo) << "squashed against the top";
    expect_mask_follows_lists("held in");
}

TEST_F(TurnTest, TheDragOutlinesLeaveTheScreenAsItWas) {
    start();
    polygon();
    // Pending paints are finished first; otherwise a late repaint could change the pixels between
    // the clean picture and the later ones.
    zw::test::paint_all();
    const auto clean = frame_pixels();
    RECT r = state().selRect;
    HDC dc = GetDC(canvas());
    // The selection is kept in image coordinates while the drag functions take device ones. RECT
    // is laid out as two consecutive points, so one call converts both corners.
    LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    ReleaseDC(canvas(), dc);
    const POINT press{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    TrackMoveDrag(frame(), WM_LBUTTONDOWN, press.x, press.y, &r);
    EXPECT_NE(frame_pixels(), clean);
    TrackMoveDrag(frame(), WM_MOUSEMOVE, press.x + 7, press.y + 3, &r);
    TrackMoveDrag(frame(), WM_MOUSEMOVE, press.x + 9, press.y - 2, &r);
    RECT out{};
    // The result goes to out, and r keeps the starting rectangle. The offset is counted from the
    // press and not summed over the moves, so it is 9 and -2 although an earlier move went to 7
    // and 3.
    TrackMoveDrag(frame(), WM_LBUTTONUP, press.x + 9, press.y - 2, &out);
    EXPECT_EQ(frame_pixels(), clean);
    EXPECT_EQ(out.left, r.left + 9);
    EXPECT_EQ(out.top, r.top - 2);

    TrackResizeDrag(frame(), WM_LBUTTONDOWN, r.right, r.bottom, kHitBottomRight, &r, 0, 0);
    TrackResizeDrag(frame(), WM_MOUSEMOVE, r.right + 20, r.bottom + 4, kHitBottomRight, &r, 27, 19);
    TrackResizeDrag(frame(), WM_LBUTTONUP, r.right + 20, r.bottom + 4, kHitBottomRight, &out, 0, 0);
    EXPECT_EQ(frame_pixels(), clean);
    EXPECT_EQ(out.right, r.right + 20);

    // The rotation's first move inverts the unturned rectangle, which stays
    // until the repaint; the turned outlines go.
    TrackRotateDrag(frame(), WM_LBUTTONDOWN, r.right, press.y, &r);
    EXPECT_EQ(frame_pixels(), clean) << "nothing drawn at the press";
    // Seen from the centre, the pointer goes from the right side to the top and then to the left
    // side, two quarter turns counter-clockwise, which gives the 180 degrees checked below.
    TrackRotateDrag(frame(), WM_MOUSEMOVE, press.x, r.top, &r);
    TrackRotateDrag(frame(), WM_MOUSEMOVE, r.left, press.y, &r);
    TrackRotateDrag(frame(), WM_LBUTTONUP, r.left, press.y, &r);
    EXPECT_EQ(state().rotateDegrees, 180);
    EXPECT_EQ(state().rotateDragActive, 0);
    // The first turn left the unturned rectangle inverted once. This second drag inverts it again
    // on its first move, and only then can the screen match the clean picture. It ends where it
    // was pressed, so the angle is 0.
    TrackRotateDrag(frame(), WM_LBUTTONDOWN, r.right, press.y, &r);
    TrackRotateDrag(frame(), WM_MOUSEMOVE, r.right, press.y, &r);
    TrackRotateDrag(frame(), WM_LBUTTONUP, r.right, press.y, &r);
    EXPECT_EQ(state().rotateDegrees, 0);
    EXPECT_EQ(frame_pixels(), clean) << "the unturned rectangle inverted twice";
}

// By mouse on the double-size canvas: a move, a corner resize and a turn.
TEST_F(TurnTest, TheMouseMovesResizesAndTurnsTheSelection) {
    start(100, 90);
    click_item(kToolSelection);
    lasso({{20, 20}, {50, 20}, {50, 40}, {20, 40}});
    const RECT start_rect = state().selRect;
    const POINT inside = screen_of(35, 30), further = screen_of(45, 36);
    zw::test::drag(inside.x, inside.y, further.x, further.y);
    EXPECT_EQ(state().selRect.left, start_rect.left + 10);
    EXPECT_EQ(state().selRect.top, start_rect.top + 6);
    EXPECT_EQ(state().selRect.right - state().selRect.left, start_rect.right - start_rect.left);
    EXPECT_EQ(GetCapture(), HWND());

    const RECT moved = state().selRect;
    const POINT corner = centre(state().bottomRightHandleRect);
    // The canvas shows each image pixel as two screen pixels, so 24 by 16 on the screen must grow
    // the selection by 12 by 8. The opposite corner stays fixed.
    zw::test::drag(corner.x, corner.y, corner.x + 24, corner.y + 16);
    EXPECT_EQ(state().selRect.left, moved.left);
    EXPECT_EQ(state().selRect.top, moved.top);
    EXPECT_EQ(state().selRect.right, moved.right + 12);
    EXPECT_EQ(state().selRect.bottom, moved.bottom + 8);
    EXPECT_EQ(state().selAngle, 0);

    // The rotate button's drag, a quarter turn about the selection's centre.
    const POINT button = centre(state().rotateButtonRect);
    const POINT c = centre(state().selRect);
    const int radius = static_cast<int>(std::hypot(button.x - c.x, button.y - c.y));
    // Screen rows grow downwards, so the vertical difference is taken the other way round to make
    // angles grow counter-clockwise; the end point below subtracts the sine for the same reason.
    const double start_angle = std::atan2(c.y - button.y, button.x - c.x);
    // The extra 0.01 radian is a little over half a degree. It offsets the rounding of the end
    // point to whole pixels and stays within the one degree that the check on the angle allows.
    const double end_angle = start_angle + 3.1415926 / 2 + 0.01;
    const POINT end{c.x + static_cast<int>(std::lround(radius * std::cos(end_angle))),
                    c.y - static_cast<int>(std::lround(radius * std::sin(end_angle)))};
    zw::test::drag(button.x, button.y, end.x, end.y);
    EXPECT_NEAR(state().selAngle, 90, 1);
    EXPECT_EQ(state().rotateDragActive, 0);
    EXPECT_EQ(state().pressHitCode, 0u);
    expect_mask_follows_lists("turned by mouse");
}

} // namespace
} // namespace rtest

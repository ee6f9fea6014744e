// The capture window's geometry: the aspect both sizing handlers keep,
// with their caps and floor, and where the live video lies with the crop
// margins.
#include <gtest/gtest.h>

#include "geometry.h"

namespace camcapture {
namespace {

// Frame and caption of a sizable window: 8 pixels each side, 19 + 8 + 8
// high.
constexpr SIZE kNc{16, 35};

TEST(Geometry, AspectSizeOfBothHandlers) {
    const struct {
        int width, height;
        bool camera, stv, position;
        int crop_x, crop_y;
        LONG w, h;
    } cases[] = {
        {768, 576, false, false, false, 32, 10, 768, 576}, {0, 480, false, false, false, 32, 10, 768, 576},
        {720, 480, false, false, false, 32, 10, 768, 576},  // taken as 4:3
        {720, 576, false, false, false, 32, 10, 720, 576}, {640, 480, true, false, false, 32, 10, 608, 470},
        {768, 576, true, true, true, 8, 4, 760, 572},      // the digital camera wins over the card
        {768, 576, false, true, false, 32, 10, 768, 480}, {768, 576, false, true, true, 32, 10, 768, 576},
        {20, 5, true, false, false, 32, 10, 1, 1},
    };
    for (const auto& c : cases) {
        const SIZE s = aspect_size(c.width, c.height, c.camera, c.stv, c.crop_x, c.crop_y, c.position);
        EXPECT_EQ(s.cx, c.w) << c.width << "x" << c.height << " camera " << c.camera << " stv " << c.stv;
        EXPECT_EQ(s.cy, c.h) << c.width << "x" << c.height << " camera " << c.camera << " stv " << c.stv;
    }
}

TEST(Geometry, SizingFollowsTheEdgeThatMoved) {
    const SIZE window{400 + kNc.cx, 300 + kNc.cy}, aspect{768, 576};
    const struct {
        RECT proposed;
        bool by_height;
        RECT expected;
    } cases[] = {
        // Right edge: the height follows the width.
        {{10, 20, 10 + 496, 20 + 335}, false, {10, 20, 10 + 496, 20 + 480 * 3 / 4 + 35}},
        // Bottom edge (width unchanged): the width follows the height.
        {{10, 20, 10 + 416, 20 + 435}, false, {10, 20, 10 + 768 * 400 / 576 + 16, 20 + 435}},
        // Top edge: by height, the width matches.
        {{10, -80, 10 + 416, 20 + 335}, true, {10, -80, 10 + 768 * 400 / 576 + 16, 20 + 335}},
        // A corner pulled diagonally follows the width.
        {{10, 20, 10 + 616, 20 + 400}, false, {10, 20, 10 + 616, 20 + 450 + 35}},
        // By height with the height unchanged: the width decides.
        {{10, 20, 10 + 216, 20 + 335}, true, {10, 20, 10 + 216, 20 + 150 + 35}},
        // Nothing changed: nothing moves.
        {{10, 20, 10 + 416, 20 + 335}, false, {10, 20, 10 + 416, 20 + 335}},
    };
    for (const auto& c : cases) {
        const RECT r = keep_capture_aspect(c.proposed, window, kNc, aspect, c.by_height);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right) << c.proposed.right << " by height " << c.by_height;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.proposed.bottom << " by height " << c.by_height;
    }
}

TEST(Geometry, PositionChangesKeepTheAspectWithinTheCardCapScreenAndFloor) {
    const SIZE window{400 + kNc.cx, 300 + kNc.cy};
    const struct {
        SIZE proposed;
        bool by_height, stv;
        int screen;
        SIZE aspect, expected;
    } cases[] = {
        {{816, 335}, false, false, 1024, {768, 576}, {816, 600 + 35}},
        {{416, 535}, false, false, 1024, {768, 576}, {768 * 500 / 576 + 16, 535}},
        {{416, 535}, true, false, 1024, {768, 576}, {768 * 500 / 576 + 16, 535}},
        // The screen height caps the window.
        {{1616, 335}, false, false, 768, {768, 576}, {768 * (768 - 35) / 576 + 16, 768}},
        // With an STV card the client stays within 768 x 576.
        {{1216, 335}, false, true, 2000, {768, 576}, {768 + 16, 576 + 35}},
        {{416, 935}, true, true, 2000, {768, 576}, {768 + 16, 576 + 35}},
        // Below 16 client pixels high: 16 and the width of that height.
        {{20, 335}, false, false, 1024, {768, 576}, {16 * 768 / 576 + 16, 16 + 35}},
        {{416, 40}, true, false, 1024, {760, 572}, {16 * 760 / 572 + 16, 16 + 35}},
    };
    for (const auto& c : cases) {
        const SIZE s = keep_aspect_on_pos_changing(c.proposed, window, kNc, c.aspect, c.by_height, c.stv, c.screen);
        EXPECT_EQ(s.cx, c.expected.cx) << c.proposed.cx << "x" << c.proposed.cy;
        EXPECT_EQ(s.cy, c.expected.cy) << c.proposed.cx << "x" << c.proposed.cy;
    }
}

TEST(Geometry, LiveVideoReachesPastTheClientByTheCropMargins) {
    const struct {
        int width, height, cw, ch;
        bool camera, stv;
        int crop_x, crop_y;
        RECT expected;
    } cases[] = {
        {768, 576, 768, 576, false, false, 32, 10, {0, 0, 768, 576}},
        {0, 0, 384, 288, false, false, 32, 10, {0, 0, 384, 288}},
        // Columns split evenly left and right, rows all hidden at the top.
        {768, 576, 736, 566, true, false, 32, 10, {-16, -10, -16 + 768, -10 + 576}},
        {768, 576, 380, 286, true, false, 8, 4, {-(4 * 380) / 760, -(4 * 286) / 572, -2 + 380 * 768 / 760, -2 + 576 * 286 / 572}},
        // An STV card shows a fifth more lines than the client.
        {768, 576, 768, 576, false, true, 32, 10, {0, 0, 768, 691}},
    };
    for (const auto& c : cases) {
        const RECT r = video_placement(c.width, c.height, c.cw, c.ch, c.camera, c.stv, c.crop_x, c.crop_y);
        EXPECT_EQ(r.left, c.expected.left) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.top, c.expected.top) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.right, c.expected.right) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.cw << "x" << c.ch;
    }
}

}  // namespace
}  // namespace camcapture

// Implant states against values worked out here: the built-in models'
// objects, the physical-size exchange, turning, moving, re-orienting,
// bounds and hit tests, and walks over damaged states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "implant_models.h"
#include "implant_object.h"
#include "implant_test_support.h"
#include "plane_geometry.h"
#include "program_state.h"

using namespace implant_test;

namespace {

// Works on the built-in models, whose outlines are known, so expected values can be computed in
// the tests. An implant state is a plain byte vector here: state_head copies its fixed part out,
// and WriteImplantState puts a changed copy back.
class ImplantObjects : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(LoadImplantModels(), 1); }
    void TearDown() override { FreeImplantModels(); }
    // A radiograph 1000 x 800 pixels of 40.0 x 32.0 mm: 35 (3.5 mm) gives
    // 87 pixels, 120 (12.0 mm) 300.
    ImplantBytes make(int key, int x = 500, int y = 400) {
        ImplantBytes state;
        EXPECT_TRUE(MakeImplantState(key, RGB(0, 0, 255), x, y, 35, 120, 1000, 800, 400, 320, &state));
        return state;
    }
    ModelFolder folder; // empty: the built-in models
};

// A closed outline of five points, clockwise from the top left, with the first point repeated at
// the end.
std::vector<int> box(int l, int t, int r, int b) {
    return {l, t, r, t, r, b, l, b, l, t};
}

// Takes the ten coordinates of a five-point outline; v must point to at least that many.
std::vector<int> five(const std::int32_t* v) {
    return std::vector<int>(v, v + 10);
}

TEST_F(ImplantObjects, EachBuiltInModelMakesItsObject) {
    for (int key : {0, 1}) {
        SCOPED_TRACE(key);
        const ImplantBytes state = make(key);
        const Model model = read_model(FindImplantModel(key));
        const std::size_t polygon_bytes = key == 0 ? 3 * 48 : 10 * 48;
        // The fixed part takes 156 bytes and each five-point polygon 48, so the two objects are
        // 300 and 636 bytes long.
        ASSERT_EQ(state.size(), 156 + polygon_bytes);
        const ImplantState s = state_head(state);
        EXPECT_EQ(s.data_size, int(156 + polygon_bytes));
        EXPECT_EQ(s.format, 1);
        EXPECT_EQ(s.model_key, key);
        EXPECT_EQ(s.length, 120);
        EXPECT_EQ(s.diameter, 35);
        EXPECT_EQ(s.angle, 0);
        EXPECT_EQ(s.color, RGB(0, 0, 255));
        EXPECT_EQ(s.centre_x, 500);
        EXPECT_EQ(s.centre_y, 400);
        EXPECT_EQ(s.width, 87);
        EXPECT_EQ(s.height, 300);
        EXPECT_EQ(s.polygon_count, int(model.polygons.size()));
        EXPECT_EQ(s.design_width, 16);
        EXPECT_EQ(s.design_height, 57);
        EXPECT_EQ(five(s.frame), box(0, 0, 87, 300));
        // The grip is the lower third of the box: 200 to 300 of 300 pixels.
        EXPECT_EQ(five(s.grip), box(0, 200, 87, 300));
        EXPECT_EQ(s.reserved1, 0u);
        EXPECT_EQ(s.reserved2[0] | s.reserved2[1], 0u);
        const std::vector<Polygon> polygons = state_polygons(state);
        ASSERT_EQ(polygons.size(), model.polygons.size());
        for (std::size_t p = 0; p < polygons.size(); ++p) {
            std::vector<int> scaled = model.polygons[p].xy;
            // Even positions are x, scaled by 87/16, and odd ones y, scaled by 300/57. Multiplying
            // before the truncating division matters: x = 1 gives 5, and y = 51 gives 268.
            for (std::size_t i = 0; i < scaled.size(); ++i) scaled[i] = scaled[i] * (i % 2 ? 300 : 87) / (i % 2 ? 57 : 16);
            EXPECT_EQ(polygons[p].xy, scaled) << p;
        }
        // The last 8 bytes of the state, after the polygons, are zero.
        EXPECT_TRUE(std::all_of(state.end() - 8, state.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

TEST_F(ImplantObjects, PixelsComeFromThePhysicalSizeTurnedLikeTheImage) {
    // The example: 1000 pixels over 40.0 mm, 3.5 mm -> 87 pixels.
    struct Case {
        int width, height, physical_width, physical_height, expected_width, expected_height;
    };
    // In the second and third cases the image and its physical size lie on different sides, so the
    // two physical lengths are exchanged: 35 x 800 / 320 gives 87 again. In the fourth, sizes of 0
    // and -5 act as 1, giving 35 x 1000 = 35000 and 120 x 800 = 96000.
    for (const Case& c : {Case{1000, 800, 400, 320, 87, 300}, Case{1000, 800, 320, 400, 87, 300},
                          Case{800, 1000, 400, 320, 87, 300}, Case{1000, 800, 0, -5, 35000, 96000}}) {
        ImplantBytes state;
        ASSERT_TRUE(MakeImplantState(0, 0, 0, 0, 35, 120, c.width, c.height, c.physical_width, c.physical_height, &state));
        EXPECT_EQ(state_head(state).width, c.expected_width) << c.width << "x" << c.height;
        EXPECT_EQ(state_head(state).height, c.expected_height) << c.width << "x" << c.height;
    }
}

TEST_F(ImplantObjects, WithoutAModelNothingIsMade) {
    FreeImplantModels();
    ImplantBytes state;
    EXPECT_FALSE(MakeImplantState(0, 0, 10, 10, 35, 120, 1000, 800, 400, 320, &state));
}

// Turning starts from the model's outline each time and not from the last turned one, so rounding
// does not add up. The final comparison with a fresh state shows this after four turns.
TEST_F(ImplantObjects, TheGripFollowsTheCursorRoundTheCentre) {
    ImplantBytes state = make(1);
    ImplantState s = state_head(state);
    struct Case {
        int dx, dy; // cursor from the centre
    };
    for (const Case& c : {Case{100, 0}, Case{-100, 0}, Case{0, -100}, Case{70, 70}}) {
        s.angle = GetVectorAngle(s.centre_x, s.centre_y, s.centre_x + c.dx, s.centre_y + c.dy);
        // RotateImplant takes the angle from the state, so the changed head has to be written back
        // before the call.
        WriteImplantState(state, s);
        RotateImplant(&state);
        const ImplantState t = state_head(state);
        // The grip's middle, relative to the box centre, points at the cursor.
        const double gx = (t.grip[0] + t.grip[2] + t.grip[4] + t.grip[6]) / 4.0 - t.width / 2;
        const double gy = (t.grip[1] + t.grip[3] + t.grip[5] + t.grip[7]) / 4.0 - t.height / 2;
        // The dot product exceeds 0.9 of the product of the lengths when the two directions are
        // less than 26 degrees apart. That is loose enough for whole-pixel corners but fails a
        // turn the wrong way.
        EXPECT_GT(gx * c.dx + gy * c.dy, 0.9 * std::hypot(gx, gy) * std::hypot(c.dx, c.dy)) << c.dx << "," << c.dy;
        EXPECT_EQ(t.frame[8], t.frame[0]);
        EXPECT_EQ(t.frame[9], t.frame[1]);
        EXPECT_EQ(state_polygons(state).size(), 10u);
    }
    // Angles are in tenths of a degree, and 0 points straight down, where the upright grip lies. A
    // cursor directly to the right is therefore at -900.
    EXPECT_EQ(GetVectorAngle(0, 0, 100, 0), -900);
    s = state_head(state);
    s.angle = 0;
    WriteImplantState(state, s);
    RotateImplant(&state);
    EXPECT_EQ(five(state_head(state).frame), box(0, 0, 87, 300)) << "turned back, upright again";
    EXPECT_EQ(state, make(1));
}

TEST_F(ImplantObjects, TurningGrowsTheStateWhenTheKeysModelHasMorePolygons) {
    ImplantBytes state = make(0); // 3 polygons
    ImplantState s = state_head(state);
    s.model_key = 1;                // now names the model of 10
    s.angle = 450;
    WriteImplantState(state, s);
    // RotateImplant is given the vector itself, not a view of its bytes, because it may have to
    // lengthen it: here from 300 to 636 bytes.
    RotateImplant(&state);
    EXPECT_EQ(state.size(), 156u + 480u);
    EXPECT_EQ(state_head(state).data_size, 156 + 480);
    EXPECT_EQ(state_polygons(state).size(), 10u);
    FreeImplantModels();
    const ImplantBytes kept = state;
    RotateImplant(&state);
    EXPECT_EQ(state, kept) << "without models the outline stays";
}

TEST_F(ImplantObjects, MovesShiftTheCentre) {
    ImplantBytes state = make(0);
    // A move by nothing reports 0, so the return value tells whether the state changed.
    EXPECT_EQ(MoveImplant(state, 0, 0), 0);
    EXPECT_EQ(MoveImplant(state, -20, 35), 1);
    EXPECT_EQ(state_head(state).centre_x, 480);
    EXPECT_EQ(state_head(state).centre_y, 435);
    // Forty bytes cannot hold the fixed part of 156, so the move is refused.
    ImplantBytes short_state(40, 0);
    EXPECT_EQ(MoveImplant(short_state, 1, 1), 0);
}

TEST_F(ImplantObjects, ReorientingIsItsOwnInverseUnderTheCodesWithoutAQuarterTurn) {
    ImplantBytes upright = make(1, 300, 200), turned = make(1, 300, 200);
    ImplantState s = state_head(turned);
    s.angle = -600;
    WriteImplantState(turned, s);
    RotateImplant(&turned);
    for (int code : {0, 2, 3, 8, 9}) {
        for (const ImplantBytes* original : {&upright, &turned}) {
            ImplantBytes state = *original;
            OrientImplant(code, state, 1000, 800);
            const ImplantState o = state_head(state);
            // Codes 2 and 3 mirror the centre across the width, 1000 - 300 = 700. Codes 2, 8 and 9
            // mirror it down the height, 800 - 200 = 600. Code 0 leaves it alone, and code 2 does
            // both.
            const int cx = code == 2 || code == 3 ? 700 : 300, cy = code == 2 || code == 8 || code == 9 ? 600 : 200;
            EXPECT_EQ(o.centre_x, cx) << code;
            EXPECT_EQ(o.centre_y, cy) << code;
            OrientImplant(code, state, 1000, 800);
            if (original == &upright) {
                EXPECT_EQ(state, *original) << code;
                continue;
            }
            // A turned outline's bounds are not quite centred on its box
            // (the turn truncates): back within a pixel.
            const ImplantState back = state_head(state), was = state_head(*original);
            EXPECT_EQ(back.centre_x, was.centre_x);
            EXPECT_EQ(back.centre_y, was.centre_y);
            for (int i = 0; i < 10; ++i) EXPECT_NEAR(back.frame[i], was.frame[i], 1) << code << " " << i;
        }
    }
    // Mirrored (code 3): the outline mirrored inside its box.
    ImplantBytes mirrored = turned;
    OrientImplant(3, mirrored, 1000, 800);
    const ImplantState t = state_head(turned), m = state_head(mirrored);
    RECT b;
    POINT frame[5];
    for (int i = 0; i < 5; ++i) frame[i] = POINT{t.frame[2 * i], t.frame[2 * i + 1]};
    GetPolygonBounds(frame, 5, &b);
    // ox is the shift that centres the outline's bounds on its box. With bounds as wide as the box
    // and starting at 0 it would be 0, and x would simply become bw - x.
    const int bw = b.right - b.left, ox = (bw - t.width) / 2 - b.left;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.frame[2 * i], bw - t.frame[2 * i] - ox);
        // Code 3 mirrors left and right, so heights stay exactly as they were.
        EXPECT_EQ(m.frame[2 * i + 1], t.frame[2 * i + 1]);
    }
    // A format mark above 100 keeps the object as it is.
    ImplantBytes marked = turned;
    s = state_head(marked);
    s.format = 101;
    WriteImplantState(marked, s);
    const ImplantBytes before = marked;
    OrientImplant(3, marked, 1000, 800);
    EXPECT_EQ(marked, before);
}

TEST_F(ImplantObjects, BoundsAndHitTests) {
    const ImplantBytes state = make(0); // box 87 x 300 centred on (500, 400)
    RECT r{};
    ASSERT_EQ(GetImplantBounds(state, &r), 1);
    // Half of 87 is cut to 43, so the box runs from 457 to 544 across and from 250 to 550 down.
    // The right edge is counted from the left one and does not lose another pixel.
    EXPECT_EQ(r.left, 500 - 43);
    EXPECT_EQ(r.top, 400 - 150);
    EXPECT_EQ(r.right, 500 - 43 + 87);
    EXPECT_EQ(r.bottom, 400 - 150 + 300);
    EXPECT_EQ(ImplantFrameHit(state, 500, 300), 1) << "upper two thirds";
    // The grip begins 200 below the top, at y = 450, so 300 hits the body and 500 the grip. The
    // two misses lie left of 457 and below 550.
    EXPECT_EQ(ImplantFrameHit(state, 500, 500), 3) << "lower third";
    EXPECT_EQ(ImplantFrameHit(state, 400, 400), 0);
    EXPECT_EQ(ImplantFrameHit(state, 500, 600), 0);
    // A block shorter than the fixed part has no bounds to give, and the call reports 0.
    EXPECT_EQ(GetImplantBounds(ImplantBytes(100, 0), &r), 0);
}

TEST_F(ImplantObjects, WalksStopAtTheFirstPolygonThatDoesNotFit) {
    ImplantBytes state = make(1);
    const std::size_t size = state.size();
    // Room after the state: nothing may be written there.
    ImplantBytes guarded = state;
    // The 64 marker bytes lie directly behind the state in the same vector, so a write past its
    // end changes them instead of going unnoticed.
    guarded.resize(size + 64, 0xAB);
    ImplantState s = state_head(guarded);
    s.polygon_count = 1000;
    WriteImplantState(guarded, s);
    // The third polygon claims more points than the state holds.
    const std::int32_t huge = 127;
    // The third polygon starts two blocks of 48 bytes in. With 127 points it would need 1,024
    // bytes where 384 are left for polygons.
    std::memcpy(guarded.data() + kImplantPolygonsAt + 2 * 48, &huge, 4);
    // The view ends where the real state ends, so the functions are told the true size although
    // the vector is longer.
    const std::span<std::uint8_t> bounded(guarded.data(), size);
    for (int code : {0, 2, 3, 8, 9, 1, 6, 200}) OrientImplant(code, bounded, 1000, 800);
    ScaleImplant(bounded);
    MoveImplant(bounded, 5, 5);
    EXPECT_TRUE(std::all_of(guarded.begin() + std::ptrdiff_t(size), guarded.end(), [](std::uint8_t b) { return b == 0xAB; }));
    ImplantBytes cut(guarded.begin(), guarded.begin() + std::ptrdiff_t(size));
    // The two polygons before the damaged one can still be read, and the walk ends there in spite
    // of the stated count of 1000.
    EXPECT_EQ(state_polygons(cut).size(), 2u);
}

} // namespace

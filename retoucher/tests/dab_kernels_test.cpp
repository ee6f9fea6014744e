// The stroke tools' kernels on small 24-bit images, byte for byte: the blends
// at opacity 100 and 60, the soft profiles, the Smooth kernel's block, and
// dabs cut at the image's borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "brush_mask.h"
#include "dab_kernels.h"
#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "tool_settings.h"

namespace {

using namespace retoucher;
using rtest::Block;
using rtest::mask8;
using rtest::numbered;
using rtest::numbers;

constexpr COLORREF kColour = RGB(200, 10, 250);

// A w x h picture whose red bytes are `red` (top row first), green 0x55, blue 0xAA.
HGLOBAL picture(int w, int h, const std::vector<int>& red) {
    HGLOBAL dib = DibCreate(w, h, 24);
    DibLock d(dib);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = d.row(y) + x * 3;
            p[0] = 0xAA;
            p[1] = 0x55;
            p[2] = static_cast<BYTE>(red[static_cast<std::size_t>(y * w + x)]);
        }
    return dib;
}

HGLOBAL solid_mask(int w, int h) {
    return mask8(w, h, std::vector<int>(static_cast<std::size_t>(w * h), 1));
}

DabInputs dab(LONG tool, HGLOBAL image, HGLOBAL mask, LONG left, LONG top, LONG opacity = 100,
              LONG fade = 0) {
    DabInputs in;
    in.tool = tool;
    in.image = image;
    in.mask = mask;
    in.left = left;
    in.top = top;
    in.opacity = opacity;
    in.fadeMode = fade;
    in.colour = kColour;
    return in;
}

TEST(DabKernels, FullModeBlendsAtOpacity100And60) {
    // Numbered 4 x 3: red 1..4, 11..14, 21..24; a 2 x 2 dab at (1, 1).
    struct Case {
        LONG tool, opacity;
        std::vector<int> red;
    } cases[] = {
        {kToolBrush, 100, {1, 2, 3, 4, 11, 200, 200, 14, 21, 200, 200, 24}},
        {kToolBrush, 60, {1, 2, 3, 4, 11, 124, 125, 14, 21, 128, 129, 24}},
        {kToolAerograph, 100, {1, 2, 3, 4, 11, 200, 200, 14, 21, 200, 200, 24}},
        {kToolAerograph, 60, {1, 2, 3, 4, 11, 124, 125, 14, 21, 128, 129, 24}},
    };
    for (const Case& c : cases) {
        Block image(numbered(4, 3)), mask(solid_mask(2, 2)), coverage(DibCreate(4, 3, 8));
        DabInputs in = dab(c.tool, image.get(), mask.get(), 1, 1, c.opacity);
        in.coverage = coverage.get();
        ASSERT_EQ(LayDab(in), 1) << c.tool;
        EXPECT_EQ(numbers(image.get()), c.red) << c.tool << " at " << c.opacity;
        DibLock d(image.get());
        // Blue and green go towards 250 and 10 the same way.
        EXPECT_EQ(d.row(1)[1 * 3], c.opacity == 100 ? 250 : (0xAA * 40 + 250 * 60) / 100);
        EXPECT_EQ(d.row(1)[1 * 3 + 1], c.opacity == 100 ? 10 : (0x55 * 40 + 10 * 60) / 100);
    }
}

TEST(DabKernels, BrushBlendsOncePerStrokeAndTheAerographAccumulates) {
    Block image(numbered(4, 3)), mask(solid_mask(2, 2)), coverage(DibCreate(4, 3, 8));
    DabInputs in = dab(kToolBrush, image.get(), mask.get(), 1, 1, 60);
    in.coverage = coverage.get();
    LayDab(in);
    in.left = 2; // crossing its own path: (2, 1) and (2, 2) were blended already
    LayDab(in);
    EXPECT_EQ(numbers(image.get()),
              (std::vector<int>{1, 2, 3, 4, 11, 124, 125, 125, 21, 128, 129, 129}));
    in.coverage = HGLOBAL();
    EXPECT_EQ(LayDab(in), 0) << "a Brush dab needs the stroke's coverage";

    Block sprayed(numbered(4, 3));
    in = dab(kToolAerograph, sprayed.get(), mask.get(), 1, 1, 60);
    LayDab(in);
    LayDab(in);
    EXPECT_EQ(numbers(sprayed.get())[5], (124 * 40 + 200 * 60) / 100);
}

// Brush in Smooth mode over a black 8 x 6 image with a 6 x 6 dab at (0, 0):
// a = b = 2, so pixel (1, 1) has t = 0.5 and coverage 87, (1, 2) has t =
// 0.25 and coverage 98, and the two centre columns and rows get 100.
TEST(DabKernels, SmoothBrushKeepsTheStrongestCoverageOverTheStartImage) {
    Block image(picture(8, 6, std::vector<int>(48, 0))), start(DibDuplicate(image.get(), TRUE));
    Block mask(solid_mask(6, 6)), coverage(DibCreate(8, 6, 8));
    DabInputs in = dab(kToolBrush, image.get(), mask.get(), 0, 0, 100, 1);
    in.coverage = coverage.get();
    in.startImage = start.get();
    ASSERT_EQ(LayDab(in), 1);
    auto red = numbers(image.get());
    auto at = [&](int x, int y) { return red[static_cast<std::size_t>(y * 8 + x)]; };
    EXPECT_EQ(at(1, 1), 200 * 87 / 100);
    EXPECT_EQ(at(1, 2), 200 * 98 / 100);
    for (int x : {2, 3})
        for (int y : {2, 3}) EXPECT_EQ(at(x, y), 200) << x << "," << y;
    EXPECT_EQ(at(0, 2), 0) << "t = 1 on the edge";
    EXPECT_EQ(DibLock(coverage.get()).row(1)[1], 87);

    // The dab one pixel right: weaker coverage never replaces a stronger one.
    const auto after_first = numbers(image.get());
    in.left = 1;
    LayDab(in);
    red = numbers(image.get());
    EXPECT_EQ(at(1, 2), after_first[2 * 8 + 1]) << "coverage 0 does not undo 98";
    EXPECT_EQ(at(2, 2), 200);
    EXPECT_EQ(at(4, 2), 200) << "new centre column";
    EXPECT_EQ(at(5, 2), 196) << "t = 0.25 beyond the first dab";
    EXPECT_EQ(at(6, 2), 0) << "on the second dab's edge";
    // Laying the same dab again changes nothing.
    LayDab(in);
    EXPECT_EQ(numbers(image.get()), red);

    in.startImage = HGLOBAL();
    EXPECT_EQ(LayDab(in), 0) << "Smooth mode needs the start copy";
}

// The Aerograph's blend divides its sums x (0 .. 25,500) by 100 as x x 0.01.
// fl(x / 100) and fl(x x fl(0.01)) each lie within 2e-14 of x / 100 (half
// an ulp of 255, plus 255 x 2.1e-17 for the second), so their truncations
// can only part when x lies within 4e-12 of a multiple 100 k (k >= 1; below
// 100 both truncate to 0): fewer than 300 ulps of 100 k. Every double within
// 1,024 ulps of each 100 k is checked here.
TEST(DabKernels, MultiplyingByAHundredthTruncatesAsDividingByAHundred) {
    for (int k = 1; k <= 256; ++k)
        for (const double direction : {-1.0, 1e9}) {
            double x = 100.0 * k;
            for (int step = 0; step <= 1024; ++step, x = std::nextafter(x, direction))
                ASSERT_EQ(static_cast<int>(x * 0.01), static_cast<int>(x / 100.0)) << "x = " << x;
        }
}

// The Aerograph's byte blend against the division it stands for, for every
// old and target byte, over weights of its soft profiles, whole weights,
// weights a hair off whole ones, and weights outside 0 .. 100; uncovered
// bytes stay.
TEST(DabKernels, AerographByteBlendIsTheDivisionsTruncationForEveryByte) {
    std::vector<double> weights;
    for (int k = 0; k <= 100; ++k)
        for (const double hair : {0.0, 1e-13, -1e-9}) weights.push_back(k + hair);
    for (const int opacity : {16, 36, 60, 100})
        for (int i = 0; i <= 60; ++i) weights.push_back(opacity * (1 - std::sqrt(i / 60.0)));
    for (const double odd : {-0.5, -30.0, 100.5, 150.0}) weights.push_back(odd);
    std::vector<BYTE> row(320), target(320), cover(320);
    std::vector<double> weight(320);
    for (const double q : weights) {
        std::fill(weight.begin(), weight.end(), q);
        for (int to = 0; to < 256; ++to) {
            for (int j = 0; j < 320; ++j) {
                row[j] = static_cast<BYTE>(j & 0xFF);
                target[j] = static_cast<BYTE>(to);
                cover[j] = j < 256 ? 1 : j % 3 == 0;
            }
            BlendBytesTowards(row.data(), target.data(), weight.data(), cover.data(), row.size());
            for (int j = 0; j < 320; ++j) {
                const int old = j & 0xFF;
                const BYTE expected =
                    cover[j]
                        ? static_cast<BYTE>(static_cast<int>((old * (100.0 - q) + to * q) / 100.0))
                        : static_cast<BYTE>(old);
                ASSERT_EQ(row[j], expected) << "old " << old << " target " << to << " weight " << q;
            }
        }
    }
}

TEST(DabKernels, SoftProfilesOfTheAerographAndTheRubber) {
    Block mask(solid_mask(6, 6));
    // Aerograph: q = opacity x (1 - sqrt t): t = 0.25 gives 50, t = 0.5 gives 29.29.
    Block image(picture(6, 6, std::vector<int>(36, 0)));
    ASSERT_EQ(LayDab(dab(kToolAerograph, image.get(), mask.get(), 0, 0, 100, 1)), 1);
    auto red = numbers(image.get());
    EXPECT_EQ(red[2 * 6 + 1], 100);
    EXPECT_EQ(red[1 * 6 + 1], 58);
    EXPECT_EQ(red[2 * 6 + 2], 200);
    EXPECT_EQ(red[0], 0);
    // Rubber: q = opacity x (1 - t) towards the kept copy (red 200 everywhere).
    Block rubbed(picture(6, 6, std::vector<int>(36, 0))),
        kept(picture(6, 6, std::vector<int>(36, 200)));
    DabInputs in = dab(kToolRubber, rubbed.get(), mask.get(), 0, 0, 60, 1);
    in.kept = kept.get();
    ASSERT_EQ(LayDab(in), 1);
    red = numbers(rubbed.get());
    EXPECT_EQ(red[1 * 6 + 1], 60); // q = 30
    EXPECT_EQ(red[2 * 6 + 1], 90); // q = 45
    EXPECT_EQ(red[2 * 6 + 2], 120);
}

TEST(DabKernels, SmoothModeDabsTwoPixelsWideOrHighChangeNothing) {
    struct Case {
        LONG tool;
        int mw, mh;
        LONG left;
    } cases[] = {
        {kToolBrush, 2, 5, 1},     {kToolBrush, 5, 2, 1},  {kToolRubber, 2, 5, 1},
        {kToolAerograph, 2, 6, 1}, {kToolBrush, 6, 5, -4}, // clipped to 2 columns
    };
    for (const Case& c : cases) {
        Block image(numbered(6, 6)), mask(solid_mask(c.mw, c.mh)), coverage(DibCreate(6, 6, 8));
        Block start(DibDuplicate(image.get(), TRUE)),
            kept(picture(6, 6, std::vector<int>(36, 250)));
        const auto before = rtest::bytes(image.get());
        DabInputs in = dab(c.tool, image.get(), mask.get(), c.left, 0, 100, 1);
        in.coverage = coverage.get();
        in.startImage = start.get();
        in.kept = kept.get();
        EXPECT_EQ(LayDab(in), 1);
        EXPECT_EQ(rtest::bytes(image.get()), before) << c.tool << " " << c.mw << "x" << c.mh;
    }
}

TEST(DabKernels, RubberAt100GivesBackTheKeptCopyExactly) {
    Block image(picture(4, 3, std::vector<int>(12, 7))), kept(numbered(4, 3));
    Block mask(mask8(3, 2, {0, 1, 1, 1, 1, 0}));
    DabInputs in = dab(kToolRubber, image.get(), mask.get(), 1, 1);
    in.kept = kept.get();
    ASSERT_EQ(LayDab(in), 1);
    EXPECT_EQ(numbers(image.get()), (std::vector<int>{7, 7, 7, 7, 7, 7, 13, 14, 7, 22, 23, 7}));
    DibLock d(image.get());
    EXPECT_EQ(d.row(1)[1 * 3 + 2], 7) << "outside the footprint";
    in.opacity = 60;
    in.kept = HGLOBAL();
    EXPECT_EQ(LayDab(in), 0) << "no kept copy";
}

TEST(DabKernels, StampPaintsTheCarriedPixelsFromTheFootprintsOffset) {
    // Pick-up 3 x 2 (red 1..3, 11..13) laid at (-1, 1): only columns 1 and 2 land.
    Block image(picture(4, 3, std::vector<int>(12, 100))), pickup(numbered(3, 2));
    Block mask(solid_mask(3, 2));
    for (LONG tool : {kToolStamp, kToolSpoonbill}) {
        DabInputs in = dab(tool, image.get(), mask.get(), -1, 1, 60);
        in.pickup = pickup.get();
        ASSERT_EQ(LayDab(in), 1);
    }
    // Two dabs at 60: 100 -> (100 x 40 + 2 x 60) / 100 = 41 -> (41 x 40 + 2 x 60) / 100 = 17.
    EXPECT_EQ(numbers(image.get()),
              (std::vector<int>{100, 100, 100, 100, 17, 18, 100, 100, 26, 26, 100, 100}));
    Block untouched(picture(2, 2, {5, 6, 7, 8}));
    EXPECT_EQ(LayDab(dab(kToolStamp, untouched.get(), mask.get(), 0, 0)), 1);
    EXPECT_EQ(numbers(untouched.get()), (std::vector<int>{5, 6, 7, 8})) << "nothing carried";
}

TEST(DabKernels, SmoothOnAFourByFourBlockChangesOnlyTheTwoGatedPixels) {
    // A spike of 160 at (1, 1) of a black 4 x 4 image.
    std::vector<int> red(16, 0);
    red[5] = 160;
    struct Case {
        LONG opacity;
        std::vector<int> mask;
        int at11, at21;
    } cases[] = {
        {100, std::vector<int>(16, 1), (160 * 4 + 8) >> 4, (160 * 2 + 8) >> 4},
        {60, std::vector<int>(16, 1), (160 * 40 + 40 * 60) / 100, (0 * 40 + 20 * 60) / 100},
        {100, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 40, 0},
        {100, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 160, 20},
    };
    for (const Case& c : cases) {
        Block image(picture(4, 4, red)), mask(mask8(4, 4, c.mask));
        ASSERT_EQ(LayDab(dab(kToolSmooth, image.get(), mask.get(), 0, 0, c.opacity)), 1);
        std::vector<int> expected = red;
        expected[5] = c.at11;
        expected[6] = c.at21;
        EXPECT_EQ(numbers(image.get()), expected) << c.opacity;
    }
    // Narrower than 3 columns, or lower than 4 rows: nothing.
    for (auto [w, h] : {std::pair{2, 6}, std::pair{6, 3}}) {
        std::vector<int> rough(36);
        for (int i = 0; i < 36; ++i) rough[static_cast<std::size_t>(i)] = i * i * 7 % 251;
        Block image(picture(6, 6, rough)), mask(solid_mask(w, h));
        const auto before = numbers(image.get());
        LayDab(dab(kToolSmooth, image.get(), mask.get(), 1, 1));
        EXPECT_EQ(numbers(image.get()), before) << w << "x" << h;
    }
    {
        std::vector<int> rough(36);
        for (int i = 0; i < 36; ++i) rough[static_cast<std::size_t>(i)] = i * i * 7 % 251;
        Block image(picture(6, 6, rough)), mask(solid_mask(3, 4));
        const auto before = numbers(image.get());
        LayDab(dab(kToolSmooth, image.get(), mask.get(), 1, 1));
        EXPECT_NE(numbers(image.get()), before) << "3 x 4 is the smallest block it smooths";
    }
}

// The Smooth kernel as a plain per-pixel sum over the block as it was, for
// the whole-row kernel to match on every byte.
void reference_smooth(HGLOBAL image, HGLOBAL mask, LONG left, LONG top, int opacity) {
    DibLock d(image), m(mask);
    const LONG x0 = std::max<LONG>(left, 0), y0 = std::max<LONG>(top, 0);
    const LONG w = std::min<LONG>(left + m.width(), d.width()) - x0;
    const LONG h = std::min<LONG>(top + m.height(), d.height()) - y0;
    if (w < 3 || h < 3) return;
    std::vector<std::vector<BYTE>> before;
    for (LONG r = 0; r < h; ++r)
        before.emplace_back(d.row(y0 + r) + x0 * 3, d.row(y0 + r) + (x0 + w) * 3);
    for (LONG r = 1; r <= h - 3; ++r)
        for (LONG c = 1; c <= w - 2; ++c) {
            if (!m.row(y0 - top + r - 1)[x0 - left + c - 1]) continue;
            for (int i = 0; i < 3; ++i) {
                auto at = [&](LONG cc, LONG rr) { return int{before[rr][cc * 3 + i]}; };
                const int sum = at(c - 1, r - 1) + 2 * at(c, r - 1) + at(c + 1, r - 1) +
                                2 * at(c - 1, r) + 4 * at(c, r) + 2 * at(c + 1, r) +
                                at(c - 1, r + 1) + 2 * at(c, r + 1) + at(c + 1, r + 1);
                const int s = (sum + 8) >> 4;
                d.row(y0 + r)[(x0 + c) * 3 + i] = static_cast<BYTE>(
                    opacity == 100 ? s : (at(c, r) * (100 - opacity) + s * opacity) / 100);
            }
        }
}

TEST(DabKernels, SmoothMatchesThePerPixelSumOnRoughImagesAtBordersAndOpacities) {
    constexpr int kW = 40, kH = 30;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0xFF);
    };
    for (const auto& [mw, mh] :
         {std::pair{16, 16}, std::pair{32, 32}, std::pair{5, 7}, std::pair{50, 40}})
        for (const auto& [left, top] :
             {std::pair{10, 8}, std::pair{-6, -3}, std::pair{30, 20}, std::pair{-20, 25}})
            for (const int opacity : {100, 60, 1}) {
                Block image(DibCreate(kW, kH, 24)), expected(DibCreate(kW, kH, 24));
                {
                    DibLock a(image.get()), b(expected.get());
                    for (LONG y = 0; y < kH; ++y)
                        for (LONG x = 0; x < kW * 3; ++x)
                            a.row(y)[x] = b.row(y)[x] = static_cast<BYTE>(next());
                }
                std::vector<int> bits(static_cast<std::size_t>(mw * mh));
                for (int& b : bits) b = next() % 5 != 0;
                Block mask(mask8(mw, mh, bits));
                ASSERT_EQ(LayDab(dab(kToolSmooth, image.get(), mask.get(), left, top, opacity)), 1);
                reference_smooth(expected.get(), mask.get(), left, top, opacity);
                DibLock a(image.get()), b(expected.get());
                for (LONG y = 0; y < kH; ++y)
                    ASSERT_EQ(std::memcmp(a.row(y), b.row(y), kW * 3), 0)
                        << mw << "x" << mh << " at " << left << "," << top << " opacity " << opacity
                        << " row " << y;
            }
}

// A Smooth stroke: dabs laid one after the other, each over what the ones
// before it left, along a path that runs out over every border, with the
// footprints the panel draws (ellipses and rectangles, even and odd sizes)
// and moves one pixel apart or a few (as at 1:1 and on a fitted canvas).
// Each dab must leave the bytes the per-pixel sum leaves.
TEST(DabKernels, SmoothStrokesMatchThePerPixelSumDabAfterDab) {
    constexpr int kW = 48, kH = 36;
    std::uint32_t seed = 777;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0xFF);
    };
    struct Footprint {
        int w, h;
        LONG shape;
    };
    for (const Footprint f : {Footprint{16, 16, 0}, Footprint{15, 9, 0}, Footprint{16, 16, 1},
                              Footprint{5, 4, 0}, Footprint{48, 48, 0}})
        for (const int step : {1, 3, 7})
            for (const int opacity : {100, 60, 37, 1, 0}) {
                Block image(DibCreate(kW, kH, 24)), expected(DibCreate(kW, kH, 24));
                {
                    DibLock a(image.get()), b(expected.get());
                    for (LONG y = 0; y < kH; ++y)
                        for (LONG x = 0; x < kW * 3; ++x)
                            a.row(y)[x] = b.row(y)[x] = static_cast<BYTE>(next());
                }
                Block mask(DrawFootprintMask(f.w, f.h, f.shape));
                ASSERT_TRUE(mask.get());
                // Down the left border, across the bottom, up the right, back
                // over the top: the dab's box is cut on each side in turn.
                std::vector<POINT> centres;
                for (LONG y = -4; y < kH + 4; y += step) centres.push_back({1, y});
                for (LONG x = 0; x < kW + 4; x += step) centres.push_back({x, kH - 2});
                for (LONG y = kH + 2; y > -6; y -= step) centres.push_back({kW - 1, y});
                for (LONG x = kW + 2; x > -6; x -= step) centres.push_back({x, 0});
                for (const POINT c : centres) {
                    const LONG left = c.x - f.w / 2, top = c.y - f.h / 2;
                    ASSERT_EQ(LayDab(dab(kToolSmooth, image.get(), mask.get(), left, top, opacity)),
                              1);
                    reference_smooth(expected.get(), mask.get(), left, top, opacity);
                    DibLock a(image.get()), b(expected.get());
                    for (LONG y = 0; y < kH; ++y)
                        ASSERT_EQ(std::memcmp(a.row(y), b.row(y), kW * 3), 0)
                            << f.w << "x" << f.h << " shape " << f.shape << " step " << step
                            << " opacity " << opacity << " dab at " << c.x << "," << c.y << " row "
                            << y;
                }
            }
}

TEST(DabKernels, DabsAreCutAtEveryBorderAndMayBeLargerThanTheImage) {
    struct Case {
        const char* what;
        int mw, mh;
        LONG left, top;
        std::vector<int> painted; // 1 where the 4 x 3 image takes the colour
    } cases[] = {
        {"left and top", 2, 2, -1, -1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"right", 3, 1, 2, 1, {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"bottom", 1, 3, 0, 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"larger", 10, 9, -3, -3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"outside", 2, 2, 4, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"above", 2, 2, 0, -2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Block image(picture(4, 3, std::vector<int>(12, 9))), mask(solid_mask(c.mw, c.mh));
        Block coverage(DibCreate(4, 3, 8));
        DabInputs in = dab(kToolBrush, image.get(), mask.get(), c.left, c.top);
        in.coverage = coverage.get();
        EXPECT_EQ(LayDab(in), 1) << c.what;
        std::vector<int> expected;
        for (int p : c.painted) expected.push_back(p ? 200 : 9);
        EXPECT_EQ(numbers(image.get()), expected) << c.what;
    }
}

TEST(DabKernels, RefusesUnusableImagesAndMasks) {
    Block grey(DibCreate(4, 4, 8)), image(numbered(4, 4)), mask(solid_mask(2, 2));
    EXPECT_EQ(LayDab(dab(kToolAerograph, grey.get(), mask.get(), 0, 0)), 0);
    EXPECT_EQ(LayDab(dab(kToolAerograph, image.get(), HGLOBAL(), 0, 0)), 0);
    EXPECT_EQ(LayDab(dab(kToolAerograph, image.get(), image.get(), 0, 0)), 0) << "24-bit mask";
}

} // namespace

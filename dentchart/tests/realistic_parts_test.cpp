// The realistic drawing's parts on the library's code directly: the tilted
// copy of a cut-out row by row, the gum patch and the ground tooth's clip
// (on a gums picture whose every pixel names its own coordinates), and what
// the painters do when the pictures cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "background.h"
#include "chart_fixture.h"
#include "chart_mapping.h"
#include "gums.h"
#include "library_state.h"
#include "mouth_bitmaps.h"
#include "realistic_tooth.h"
#include "tooth_record.h"
#include "tooth_state.h"

namespace dentchart {
namespace {

using chart_test::ChartTest;
using chart_test::MemorySurface;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The library's pictures and cut-outs are emptied after every test.
class RealisticParts : public ChartTest {
  protected:
    void TearDown() override {
        detach_library();
        ChartTest::TearDown();
    }
};

// ---------------------------------------------------------------------------
// Tilted cut-outs.

constexpr int kCutWidth = 30, kCutHeight = 40;

COLORREF row_colour(int row) {
    return RGB(40 + row, 90, 160);
}

// A W x H 32-bit bitmap whose row A is all row_colour(A).
HBITMAP marked_cut_out(HDC compatible_with) {
    HBITMAP cut = CreateCompatibleBitmap(compatible_with, kCutWidth, kCutHeight);
    HDC memory = CreateCompatibleDC(compatible_with);
    HGDIOBJ old = SelectObject(memory, cut);
    for (int row = 0; row < kCutHeight; ++row) {
        HBRUSH brush = CreateSolidBrush(row_colour(row));
        const RECT r{0, row, kCutWidth, row + 1};
        FillRect(memory, &r, brush);
        DeleteObject(brush);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    return cut;
}

struct Band {
    int x, y, width;
};

// Where source row A goes, worked out from the drawing rules for a W x H
// cut-out: s = W / 6, band width W - s, th = W / 3, up = A W / 3H, down =
// (H - A) W / 3H; the molars (tooth indexes 5, 6) of quadrants 2 and 3 move
// by W / 8; the rows' first y by tilt variant and jaw. Kind 0 only moves
// rows up or down at full width.
Band expected_band(int row, int quadrant, int tooth, Tilt tilt) {
    const int W = kCutWidth, H = kCutHeight, A = row;
    const bool upper = quadrant <= 1;
    if (tilt.kind == 0) {
        if (upper) return {0, tilt.variant == 1 ? H / 7 + A * 28 / 32 : -(H / 30) + A * 29 / 32, W};
        return {0, tilt.variant == 1 ? -(H / 22) + A * 28 / 32 : H / 8 + A * 28 / 32, W};
    }
    const int s = W / 6, th = W / 3, up = A * W / (3 * H), down = (H - A) * W / (3 * H);
    const int molar = (tooth == 5 || tooth == 6) ? W / 8 : 0;
    int x = 0;
    if (tilt.kind == 1) {
        if (quadrant == 0) x = up - s;
        if (quadrant == 1) x = down;
        if (quadrant == 2) x = th - molar - down;
        if (quadrant == 3) x = s + molar - up;
    } else {
        if (quadrant == 0) x = down;
        if (quadrant == 1) x = up - s;
        if (quadrant == 2) x = s - up;
        if (quadrant == 3) x = th - down;
    }
    int y0 = 0;
    if (tilt.variant == 0) y0 = upper ? H / 12 : 0;
    if (tilt.variant == 1) y0 = upper ? H / 8 : -(H / 22);
    if (tilt.variant >= 2) y0 = upper ? 0 : H / 8;
    return {x, y0 + A * 29 / 32, W - s};
}

TEST_F(RealisticParts, TiltedRowsLandAtTheirPlaces) {
    // A few rows worked out by hand: W 30, H 40, s 5, th 10.
    struct Row {
        int row, quadrant, tooth;
        Tilt tilt;
        Band band;
    };
    const Row rows[] = {
        {0, 0, 3, {1, 0}, {-5, 3, 25}},   // up 0, y0 = 40 / 12
        {39, 0, 3, {1, 0}, {4, 38, 25}},  // up 39 * 30 / 120 = 9, y 3 + 35
        {20, 2, 5, {1, 0}, {2, 18, 25}},  // th 10 - 3 - down 5, y 20 * 29 / 32
        {20, 3, 6, {1, 1}, {3, 17, 25}},  // s 5 + 3 - up 5, y -1 + 18
        {12, 1, 0, {2, 7}, {-2, 10, 25}}, // up 3 - s
        {10, 2, 0, {0, 0}, {0, 13, 30}},  // 40 / 8 + 10 * 28 / 32
        {10, 0, 0, {0, 1}, {0, 13, 30}},  // 40 / 7 + 10 * 28 / 32
    };
    for (const Row& r : rows) {
        const Band b = expected_band(r.row, r.quadrant, r.tooth, r.tilt);
        EXPECT_EQ(b.x, r.band.x) << r.row << " " << r.quadrant;
        EXPECT_EQ(b.y, r.band.y) << r.row << " " << r.quadrant;
        EXPECT_EQ(b.width, r.band.width);
    }

    MemorySurface surface(32, 64, 64);
    HBITMAP cut = marked_cut_out(surface);
    HDC reader = CreateCompatibleDC(surface);
    int checked = 0;
    for (int kind = 0; kind <= 3; ++kind)
        for (int variant : {0, 1, 2, 15}) {
            if (kind == 0 && variant == 0) continue; // no tilt: never drawn row by row
            for (int quadrant = 0; quadrant < 4; ++quadrant)
                for (int tooth : {3, 5})
                    for (bool mask : {false, true}) {
                        const Tilt tilt{kind, variant};
                        // The expected copy: painted row after row, later
                        // rows over earlier ones, the rest the fill colour.
                        const COLORREF fill = mask ? kWhite : kBlack;
                        std::vector<COLORREF> expected(kCutWidth * kCutHeight, fill);
                        for (int row = 0; row < kCutHeight; ++row) {
                            const Band b = expected_band(row, quadrant, tooth, tilt);
                            if (b.y < 0 || b.y >= kCutHeight) continue;
                            for (int x = std::max(b.x, 0); x < std::min(b.x + b.width, kCutWidth);
                                 ++x)
                                expected[b.y * kCutWidth + x] = row_colour(row);
                        }
                        HBITMAP tilted = tilt_bitmap(surface, cut, kCutWidth, kCutHeight, quadrant,
                                                     tooth, tilt, mask);
                        ASSERT_TRUE(tilted);
                        HGDIOBJ old = SelectObject(reader, tilted);
                        int wrong = 0;
                        for (int y = 0; y < kCutHeight; ++y)
                            for (int x = 0; x < kCutWidth; ++x)
                                wrong += GetPixel(reader, x, y) != expected[y * kCutWidth + x];
                        SelectObject(reader, old);
                        DeleteObject(tilted);
                        EXPECT_EQ(wrong, 0)
                            << "kind " << kind << " variant " << variant << " quadrant " << quadrant
                            << " tooth " << tooth << (mask ? " mask" : " teeth");
                        ++checked;
                    }
        }
    EXPECT_EQ(checked, 15 * 4 * 2 * 2);
    DeleteDC(reader);
    DeleteObject(cut);
}

// ---------------------------------------------------------------------------
// Gum copies, on a gums picture whose pixel (x, y) is RGB(x mod 256,
// y mod 256, 16 (x / 256) + y / 256 + 1).

COLORREF coded(int x, int y) {
    return RGB(x & 0xFF, y & 0xFF, 16 * (x >> 8) + (y >> 8) + 1);
}
POINT decoded(COLORREF c) {
    const int high = GetBValue(c) - 1;
    return {GetRValue(c) + 256 * (high >> 4), GetGValue(c) + 256 * (high & 0xF)};
}

HBITMAP coded_gums() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kMouthWidth;
    info.bmiHeader.biHeight = -kMouthHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < kMouthHeight; ++y)
        for (int x = 0; x < kMouthWidth; ++x) {
            const COLORREF c = coded(x, y);
            pixels[y * kMouthWidth + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return b;
}

std::unique_ptr<MemorySurface> one_to_one_surface() {
    auto s = std::make_unique<MemorySurface>(32, chart_test::kClientWidth,
                                             chart_test::kClientHeight, kWhite);
    set_chart_mapping(*s, chart_test::kClientWidth, chart_test::kClientHeight, Layout::Full);
    return s;
}

RECT bounds(std::initializer_list<PolyRef> shapes) {
    RECT box{10000, 10000, -10000, -10000};
    for (const PolyRef& p : shapes)
        for (const POINT& q : p.span()) {
            box.left = std::min(box.left, q.x);
            box.top = std::min(box.top, q.y);
            box.right = std::max(box.right, q.x);
            box.bottom = std::max(box.bottom, q.y);
        }
    return box;
}

TEST_F(RealisticParts, GumsPatchCoversTheToothsOutlinesGrown) {
    struct Case {
        int quadrant, tooth;
        bool with_occlusal;
        int dx, dy;
        int left_more, right_more, bottom_more; // beyond 2, 2 and 2
    };
    // The third molars of quadrants 2 and 3 lose 2 units on their far
    // side and reach one unit lower.
    const Case cases[] = {{0, 3, false, 0, 0, 0, 0, 0},
                          {1, 6, true, 3, 2, 0, 0, 0},
                          {2, 7, false, 0, 0, 0, -2, 1},
                          {3, 7, true, 1, 0, -2, 0, 1},
                          {0, 7, false, 0, 0, 0, 0, 1}};
    library_state().gums = coded_gums();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tooth " << c.quadrant << c.tooth);
        const ToothRecord& r = tooth_record(c.quadrant, c.tooth);
        const PolyRef occlusal = c.with_occlusal ? r.occlusalOutline : PolyRef{nullptr, 0};
        RECT expected =
            bounds({r.sideOutline, occlusal, r.roots[0], r.roots[1], r.roots[2], r.roots[3]});
        expected.left -= 2 + c.left_more;
        expected.right += 2 + c.right_more;
        expected.top -= 1;
        expected.bottom += 2 + c.bottom_more;
        const RECT box = gums_patch_box(c.quadrant, c.tooth, c.with_occlusal);
        EXPECT_EQ(box, expected);

        auto surface = one_to_one_surface();
        EXPECT_EQ(draw_gums_patch(*surface, c.quadrant, c.tooth, c.with_occlusal, c.dx, c.dy), 1);
        // The patch lands moved by (dx, dy), and its pixels come from the
        // box scaled onto the picture, the first one from its corner.
        const int src_left = box.left * 1024 / 587, src_top = box.top * 593 / 319;
        const int src_right = src_left + (box.right - box.left) * 1024 / 587;
        const int src_bottom = src_top + (box.bottom - box.top) * 593 / 319;
        int wrong = 0;
        for (int y = 0; y < chart_test::kClientHeight; ++y)
            for (int x = 0; x < chart_test::kClientWidth; ++x) {
                const int cx = x - 1 - c.dx, cy = y - 1 - c.dy;
                const bool in_box =
                    cx >= box.left && cx < box.right && cy >= box.top && cy < box.bottom;
                const COLORREF got = surface->pixel(x, y);
                if (!in_box) {
                    wrong += got != kWhite;
                    continue;
                }
                const POINT from = decoded(got);
                wrong += from.x < src_left || from.x >= src_right || from.y < src_top ||
                         from.y >= src_bottom;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(surface->pixel(box.left + 1 + c.dx, box.top + 1 + c.dy),
                  coded(src_left, src_top));
    }
}

TEST_F(RealisticParts, GroundToothShowsTheGumsInsideItsTiltedOutlineOnly) {
    library_state().gums = coded_gums();
    for (const Tilt tilt : {Tilt{0, 0}, Tilt{1, 0}, Tilt{2, 3}}) {
        SCOPED_TRACE(::testing::Message() << "tilt " << tilt.kind << " " << tilt.variant);
        auto surface = one_to_one_surface();
        EXPECT_EQ(clip_ground_tooth(*surface, 1, 5, tilt), 1);
        const PolyRef& outline = tooth_record(1, 5).sideOutline;
        std::vector<POINT> device;
        for (const POINT& p : outline.span()) {
            const POINT t = tilt_point(1, 5, tilt, p);
            device.push_back({t.x + 1, t.y + 1});
        }
        HRGN region = CreatePolygonRgn(device.data(), static_cast<int>(device.size()), WINDING);
        int outside = 0, inside = 0, missing = 0;
        for (int y = 0; y < chart_test::kClientHeight; ++y)
            for (int x = 0; x < chart_test::kClientWidth; ++x) {
                const bool painted = surface->pixel(x, y) != kWhite;
                if (PtInRegion(region, x, y)) {
                    inside += painted;
                    missing += !painted;
                } else {
                    outside += painted;
                }
            }
        DeleteObject(region);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 500);
        EXPECT_EQ(missing, 0) << "the patch box holds the whole outline";
        // The DC's clip is back: the whole surface can be painted again.
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetClipRgn(*surface, clip), 0);
        DeleteObject(clip);
    }
}

// ---------------------------------------------------------------------------
// Without the pictures (no module to load them from), the painters answer
// 0: the normal and absent tooth fall back to the schematic drawing, the
// deciduous tooth and the short layout's absent tooth draw nothing.
TEST_F(RealisticParts, WithoutPicturesNormalAndAbsentTeethAreSchematic) {
    struct Case {
        int state;
        bool short_layout;
        bool schematic; // else nothing is drawn
    };
    const Case cases[] = {{0, false, true}, {2, false, true}, {1, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        ElementRequest request;
        request.quadrant = 1;
        request.tooth = 3;
        request.state = c.state;
        request.colour = RGB(250, 248, 236);
        request.short_layout = c.short_layout;
        auto schematic = one_to_one_surface();
        draw_tooth_state_element(*schematic, request);
        request.realistic = true;
        auto drawn = one_to_one_surface();
        EXPECT_EQ(draw_tooth_state_element(*drawn, request), 1);
        if (c.schematic)
            EXPECT_TRUE(drawn->same_pixels(*schematic)) << c.state;
        else
            EXPECT_EQ(drawn->count_not(kWhite), 0) << c.state;
    }
    auto background = one_to_one_surface();
    EXPECT_EQ(draw_chart_background(*background, false), 0);
}

// A composed picture that could not be made is not tried again while the
// pictures stay loaded: the painters use the teeth picture over what is
// there, even for a selected cell.
TEST_F(RealisticParts, FailedCompositionIsNotRetried) {
    LibraryState& s = library_state();
    HBITMAP gone = CreateBitmap(8, 8, 1, 32, nullptr);
    DeleteObject(gone);
    s.teeth = gone; // no size to compose with
    s.mask = CreateBitmap(kMouthWidth, kMouthHeight, 1, 32, nullptr);
    s.gums = coded_gums();
    load_mouth_bitmaps();
    EXPECT_EQ(s.mouth, HBITMAP());
    EXPECT_TRUE(s.mouth_failed);

    s.teeth = CreateBitmap(kMouthWidth, kMouthHeight, 1, 32, nullptr);
    load_mouth_bitmaps();
    EXPECT_EQ(s.mouth, HBITMAP());
    auto surface = one_to_one_surface();
    EXPECT_EQ(draw_realistic_tooth(*surface, {1, 3, 3, true, Tilt{}}), 1);
    // All-black mask and teeth: the tooth's rectangle black, no gums.
    const RECT& r = tooth_record(1, 3).rect;
    EXPECT_EQ(surface->pixel(r.left + 5, r.top + 5), kBlack);

    detach_library();
    EXPECT_FALSE(s.mouth_failed);
}

} // namespace
} // namespace dentchart

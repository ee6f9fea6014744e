// The realistic drawing, pixel by pixel on 1:1 surfaces: tooth pictures
// copied from the mouth bitmaps (composed with the gums, masked over what
// was there, cut to the side band, drawn again smaller for a deciduous
// tooth), the green outlines of a marked tooth, the backgrounds, the
// fall-back at 8 bits per pixel and the cut-out cache's accounting. The
// expected pixels come from the library's own bitmap resources stretched
// by the test onto the places the drawing rules name.
#include <gtest/gtest.h>

#include <memory>

#include "chart_fixture.h"
#include "chart_mapping.h"
#include "dentchart/chart_library.h"
#include "gradient.h"
#include "mouth_bitmaps.h"
#include "tooth_record.h"

namespace dentchart {
namespace {

using chart_test::ChartTest;
using chart_test::LoadedLibrary;
using chart_test::MemorySurface;

constexpr COLORREF kBlue = RGB(20, 40, 230);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kToothColour = RGB(250, 248, 236);

// Bitmap pixels of a chart area: origin and size scaled by 1024 / 587 and
// 593 / 319, truncated.
Area scaled(const Area& a) {
    return {a.x * 1024 / 587, a.y * 593 / 319, a.width * 1024 / 587, a.height * 593 / 319};
}

Area rect_area(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Whether a device pixel lies in a chart area of the 1:1 surface (chart
// (x, y) is device (x + 1, y + 1)).
bool inside(const Area& a, int device_x, int device_y) {
    return device_x > a.x && device_x <= a.x + a.width && device_y > a.y &&
           device_y <= a.y + a.height;
}

// A surface of the chart's 1:1 client with the full mapping.
std::unique_ptr<MemorySurface> chart_surface(int bits, COLORREF fill,
                                             Layout layout = Layout::Full) {
    auto s = std::make_unique<MemorySurface>(
        bits, chart_test::kClientWidth, layout == Layout::Full ? chart_test::kClientHeight : 271,
        fill);
    set_chart_mapping(*s, chart_test::kClientWidth,
                      layout == Layout::Full ? chart_test::kClientHeight : 271, layout);
    return s;
}

// The library's three pictures, read from its resources.
class MouthPictures {
  public:
    explicit MouthPictures(HMODULE module) {
        for (int i = 0; i < 3; ++i) bitmaps_[i] = LoadBitmap(module, MAKEINTRESOURCE(i + 1));
    }
    ~MouthPictures() {
        for (HBITMAP b : bitmaps_) DeleteObject(b);
    }
    HBITMAP teeth() const { return bitmaps_[0]; }
    HBITMAP mask() const { return bitmaps_[1]; }
    HBITMAP gums() const { return bitmaps_[2]; }

    // `picture`'s pixels of the chart area `source` picked onto the chart
    // area `destination` of a new surface.
    std::unique_ptr<MemorySurface> stretched(int bits, HBITMAP picture, const Area& destination,
                                             const Area& source,
                                             Layout layout = Layout::Full) const {
        auto s = chart_surface(bits, kBlue, layout);
        HDC memory = CreateCompatibleDC(*s);
        HGDIOBJ old = SelectObject(memory, picture);
        SetStretchBltMode(*s, COLORONCOLOR);
        const Area from = scaled(source);
        StretchBlt(*s, destination.x, destination.y, destination.width, destination.height, memory,
                   from.x, from.y, from.width, from.height, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        return s;
    }

  private:
    HBITMAP bitmaps_[3]{};
};

class ChartRealistic : public ChartTest {
  protected:
    LoadedLibrary lib;
    MouthPictures pictures{lib.module()};
    ChartDrawToothStateProc realistic =
        lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothStateRealistic);
    ChartDrawToothStateProc schematic = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothState);
    ChartDrawBackgroundProc background = lib.proc<ChartDrawBackgroundProc>(kOrdinalDrawBackground);

    // Where the masked copy of `source` onto `destination` leaves the
    // background and where it shows the tooth, checked on every pixel of
    // the destination; outside it nothing changed.
    ::testing::AssertionResult masked_copy(const MemorySurface& drawn, int bits,
                                           const Area& destination, const Area& source) const {
        const auto mask = pictures.stretched(bits, pictures.mask(), destination, source);
        const auto teeth = pictures.stretched(bits, pictures.teeth(), destination, source);
        int wrong = 0, tooth_pixels = 0;
        for (int y = 0; y < chart_test::kClientHeight; ++y)
            for (int x = 0; x < chart_test::kClientWidth; ++x) {
                COLORREF expected = kBlue;
                if (inside(destination, x, y) && mask->pixel(x, y) != kWhite) {
                    expected = teeth->pixel(x, y);
                    ++tooth_pixels;
                }
                wrong += drawn.pixel(x, y) != expected;
            }
        if (wrong || tooth_pixels < 100)
            return ::testing::AssertionFailure()
                   << wrong << " pixels differ, " << tooth_pixels << " tooth pixels";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ChartRealistic, NormalToothCopiesTheComposedPictureOrIsLaidOverTheBackground) {
    ASSERT_TRUE(pictures.teeth() && pictures.mask() && pictures.gums());
    struct Case {
        int quadrant, tooth;
    };
    for (int bits : {16, 32})
        for (const Case c : {Case{1, 5}, Case{3, 0}}) {
            const Area rect = rect_area(tooth_record(c.quadrant, c.tooth).rect);
            SCOPED_TRACE(::testing::Message() << bits << " bits, tooth " << c.quadrant << c.tooth);

            // Selected: the teeth set into the gums, gums AND mask OR teeth.
            auto selected = chart_surface(bits, kBlue);
            EXPECT_EQ(realistic(*selected, c.quadrant, c.tooth, 0, 0, kToothColour, 0x0003, TRUE),
                      1);
            const auto gums = pictures.stretched(bits, pictures.gums(), rect, rect);
            const auto mask = pictures.stretched(bits, pictures.mask(), rect, rect);
            const auto teeth = pictures.stretched(bits, pictures.teeth(), rect, rect);
            int wrong = 0, gum_pixels = 0;
            for (int y = 0; y < chart_test::kClientHeight; ++y)
                for (int x = 0; x < chart_test::kClientWidth; ++x) {
                    const COLORREF expected =
                        inside(rect, x, y)
                            ? (gums->pixel(x, y) & mask->pixel(x, y)) | teeth->pixel(x, y)
                            : kBlue;
                    wrong += selected->pixel(x, y) != expected;
                    gum_pixels += inside(rect, x, y) && mask->pixel(x, y) == kWhite;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(gum_pixels, 100);

            // Not selected: the tooth over what was painted before.
            auto plain = chart_surface(bits, kBlue);
            EXPECT_EQ(realistic(*plain, c.quadrant, c.tooth, 0, 0, kToothColour, 0x0003, FALSE), 1);
            EXPECT_TRUE(masked_copy(*plain, bits, rect, rect));
        }
}

TEST_F(ChartRealistic, MarkedToothGetsGreenOutlinesAndAnyOtherPenTheBarePicture) {
    auto bare = chart_surface(32, kBlue);
    realistic(*bare, 1, 3, 0, 0, kToothColour, 0x0003, FALSE);
    for (COLORREF pen_colour : {kGreen, RGB(255, 0, 0), RGB(0, 254, 0)}) {
        auto drawn = chart_surface(32, kBlue);
        HPEN pen = CreatePen(PS_SOLID, 0, pen_colour);
        HGDIOBJ old = SelectObject(*drawn, pen);
        realistic(*drawn, 1, 3, 0, 0, kToothColour, 0x0003, FALSE);
        SelectObject(*drawn, old);
        DeleteObject(pen);
        int differing = 0, green = 0;
        for (int y = 0; y < chart_test::kClientHeight; ++y)
            for (int x = 0; x < chart_test::kClientWidth; ++x)
                if (drawn->pixel(x, y) != bare->pixel(x, y)) {
                    ++differing;
                    green += drawn->pixel(x, y) == kGreen;
                }
        if (pen_colour == kGreen) {
            EXPECT_GT(differing, 100);
            EXPECT_EQ(green, differing) << "only the outlines are added";
        } else {
            EXPECT_EQ(differing, 0) << std::hex << pen_colour;
        }
    }
}

// With the side view alone the occlusal band is left out: the lowest 50,
// 48 or 46 units of an upper tooth, the top 46 of a lower one.
TEST_F(ChartRealistic, SideViewAloneCoversItsBandOnly) {
    struct Case {
        int quadrant, tooth, top, bottom;
    };
    const Case cases[] = {
        {0, 0, 0, 112}, {1, 2, 0, 112}, {1, 4, 0, 114}, {0, 6, 0, 116}, {2, 3, 214, 319}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tooth " << c.quadrant << c.tooth);
        const RECT& r = tooth_record(c.quadrant, c.tooth).rect;
        auto drawn = chart_surface(32, kBlue);
        EXPECT_EQ(realistic(*drawn, c.quadrant, c.tooth, 0, 0, kToothColour, 0x0002, FALSE), 1);
        const Area band{r.left, c.top, r.right - r.left, c.bottom - c.top};
        EXPECT_TRUE(masked_copy(*drawn, 32, band, band));
    }
}

// A deciduous tooth: the tooth, then again at 5/8 of the height of its
// rectangle less 46, from the top (upper jaw) or 3/8 of that lower down.
TEST_F(ChartRealistic, DeciduousToothIsDrawnAgainSmaller) {
    struct Case {
        int quadrant, tooth;
        Area small_source, small_destination;
    };
    // Upper 22: rect (335, 0)-(362, 162), n = 116. Lower 32: rect
    // (319, 168)-(346, 319), n = 105, from y 214.
    const Case cases[] = {{1, 1, {335, 0, 27, 116}, {335, 0, 27, 72}},
                          {2, 1, {319, 214, 27, 105}, {319, 253, 27, 65}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tooth " << c.quadrant << c.tooth);
        const RECT& r = tooth_record(c.quadrant, c.tooth).rect;
        ASSERT_EQ(r.left, c.small_source.x);
        ASSERT_EQ(r.right - r.left, c.small_source.width);
        auto drawn = chart_surface(32, kBlue);
        EXPECT_EQ(realistic(*drawn, c.quadrant, c.tooth, 1, 0, kToothColour, 0x0003, FALSE), 1);
        const Area rect = rect_area(r);
        const auto mask = pictures.stretched(32, pictures.mask(), rect, rect);
        const auto teeth = pictures.stretched(32, pictures.teeth(), rect, rect);
        const auto small_mask =
            pictures.stretched(32, pictures.mask(), c.small_destination, c.small_source);
        const auto small_teeth =
            pictures.stretched(32, pictures.teeth(), c.small_destination, c.small_source);
        int wrong = 0, small_pixels = 0;
        for (int y = 0; y < chart_test::kClientHeight; ++y)
            for (int x = 0; x < chart_test::kClientWidth; ++x) {
                COLORREF expected = kBlue;
                if (inside(rect, x, y) && mask->pixel(x, y) != kWhite)
                    expected = teeth->pixel(x, y);
                if (inside(c.small_destination, x, y) && small_mask->pixel(x, y) != kWhite) {
                    expected = small_teeth->pixel(x, y);
                    ++small_pixels;
                }
                wrong += drawn->pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(small_pixels, 100);
    }
}

// A tilted tooth: the selected cell's gums first, over its side band (two
// units wider than the rectangle) when only the side view is asked; the
// side view leans inside that band, the occlusal view stays in its own.
TEST_F(ChartRealistic, TiltedToothKeepsToItsBands) {
    struct Case {
        int quadrant, tooth;
        DWORD packed;
        BOOL selected;
        Area changed_only_in;
        Area all_changed; // width 0: no such area
    };
    // Upper 26 (rect 454-495, 0-162): side band 0-116, occlusal band from
    // 118 (44 high). Lower 33 (rect 347-376, 168-319): side band from 214.
    const Case cases[] = {
        {1, 5, 0x1102, TRUE, {454, 0, 43, 116}, {454, 0, 43, 116}},
        {1, 5, 0x2302, FALSE, {454, 0, 43, 116}, {0, 0, 0, 0}},
        {1, 5, 0x1101, FALSE, {454, 118, 41, 44}, {0, 0, 0, 0}},
        {2, 2, 0x0202, TRUE, {347, 214, 31, 105}, {347, 214, 31, 105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "tooth " << c.quadrant << c.tooth << " " << std::hex << c.packed);
        auto drawn = chart_surface(32, kBlue);
        EXPECT_EQ(realistic(*drawn, c.quadrant, c.tooth, 0, 0, kToothColour, c.packed, c.selected),
                  1);
        int outside = 0, unchanged = 0, changed = 0;
        for (int y = 0; y < chart_test::kClientHeight; ++y)
            for (int x = 0; x < chart_test::kClientWidth; ++x) {
                const bool blue = drawn->pixel(x, y) == kBlue;
                changed += !blue;
                if (!inside(c.changed_only_in, x, y)) outside += !blue;
                if (inside(c.all_changed, x, y)) unchanged += blue;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(unchanged, 0);
        EXPECT_GT(changed, 300);
    }
}

// Every copy picks pixels, and the DC gets its stretch mode and its text
// and background colours back.
TEST_F(ChartRealistic, DrawingGivesTheDcItsModesBack) {
    auto drawn = chart_surface(32, kBlue);
    SetStretchBltMode(*drawn, HALFTONE);
    SetTextColor(*drawn, RGB(1, 2, 3));
    SetBkColor(*drawn, RGB(4, 5, 6));
    for (int state : {0, 1, 2, 15})
        for (DWORD packed : {0x0003u, 0x1103u, 0x0002u})
            for (BOOL selected : {FALSE, TRUE}) {
                EXPECT_EQ(realistic(*drawn, 1, 6, state, 0, kToothColour, packed, selected), 1);
                EXPECT_EQ(GetStretchBltMode(*drawn), HALFTONE);
                EXPECT_EQ(GetTextColor(*drawn), RGB(1, 2, 3));
                EXPECT_EQ(GetBkColor(*drawn), RGB(4, 5, 6));
            }
    EXPECT_EQ(background(*drawn, TRUE), 1);
    EXPECT_EQ(GetStretchBltMode(*drawn), HALFTONE);
}

TEST_F(ChartRealistic, BackgroundsShowTheGums) {
    const Area chart{0, 0, 587, 319};
    for (int bits : {16, 32}) {
        auto full = chart_surface(bits, kBlue);
        EXPECT_EQ(background(*full, FALSE), 1);
        const auto gums = pictures.stretched(bits, pictures.gums(), chart, chart);
        EXPECT_TRUE(full->same_pixels(*gums)) << bits;
    }

    // Short layout: the dark gradient between the jaws from y 95 to 185,
    // the upper gums above, the lower gums (from y 235 of the picture) below.
    auto drawn = chart_surface(32, kBlue, Layout::Short);
    EXPECT_EQ(background(*drawn, TRUE), 1);
    auto gradient = chart_surface(32, kBlue, Layout::Short);
    fill_gradient_bands(*gradient, RECT{0, 70, 587, 135}, 0x6861B5, 0x0A0A14, true);
    fill_gradient_bands(*gradient, RECT{0, 135, 587, 231}, 0x0A0A14, 0x6861B5, true);
    const auto upper =
        pictures.stretched(32, pictures.gums(), {0, 0, 587, 95}, {0, 0, 587, 95}, Layout::Short);
    const auto lower = pictures.stretched(32, pictures.gums(), {0, 185, 587, 84}, {0, 235, 587, 84},
                                          Layout::Short);
    int wrong = 0;
    for (int y = 1; y < 270; ++y)
        for (int x = 1; x < 588; ++x) {
            const MemorySurface& from = y <= 95 ? *upper : y <= 185 ? *gradient : *lower;
            wrong += drawn->pixel(x, y) != from.pixel(x, y);
        }
    EXPECT_EQ(wrong, 0);
}

// At 8 bits per pixel everything realistic falls back: the schematic
// tooth, the button face background.
TEST_F(ChartRealistic, EightBitsFallBackToTheSchematicChart) {
    const int states[] = {0, 2, 15};
    for (int state : states)
        for (BOOL selected : {FALSE, TRUE}) {
            auto expected = chart_surface(8, kWhite);
            schematic(*expected, 1, 4, state, 0, kToothColour, 0x1103, selected);
            auto drawn = chart_surface(8, kWhite);
            EXPECT_EQ(realistic(*drawn, 1, 4, state, 0, kToothColour, 0x1103, selected), 1);
            EXPECT_TRUE(drawn->same_pixels(*expected)) << state << " " << selected;
        }
    auto full = chart_surface(8, kWhite);
    EXPECT_EQ(background(*full, FALSE), 1);
    EXPECT_EQ(full->pixel(1, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(full->pixel(587, 319), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(full->pixel(0, 0), kWhite);
    auto short_layout = chart_surface(8, kWhite, Layout::Short);
    EXPECT_EQ(background(*short_layout, TRUE), 1);
    EXPECT_EQ(short_layout->pixel(100, 10), kWhite) << "no gums at 8 bits";
}

// The pictures are loaded once; the cut-outs of a tilted tooth are made
// the first time it is drawn and kept; unloading deletes them all.
class ChartCache : public ChartTest {};

TEST_F(ChartCache, CutOutsAreMadeOnceAndDeletedAtUnload) {
    auto surface = chart_surface(32, kBlue);
    { LoadedLibrary first_load; } // whatever the first load of the module makes once
    const int before_loading = zw::gdi_object_count();
    {
        LoadedLibrary lib;
        auto draw = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothStateRealistic);
        EXPECT_EQ(draw(*surface, 1, 2, 0, 0, kToothColour, 0x0003, FALSE), 1);
        const int loaded = zw::gdi_object_count();
        EXPECT_EQ(loaded, before_loading + 4) << "teeth, mask, gums and the composed picture";
        EXPECT_EQ(draw(*surface, 1, 2, 0, 0, kToothColour, 0x1103, FALSE), 1);
        EXPECT_EQ(zw::gdi_object_count(), loaded + 4)
            << "side and occlusal cut-outs of teeth and mask";
        for (DWORD packed : {0x1103u, 0x2203u, 0x0102u, 0x0003u}) {
            EXPECT_EQ(draw(*surface, 1, 2, 0, 0, kToothColour, packed, TRUE), 1);
            EXPECT_EQ(zw::gdi_object_count(), loaded + 4) << std::hex << packed;
        }
        EXPECT_EQ(draw(*surface, 2, 6, 0, 0, kToothColour, 0x0302, FALSE), 1);
        EXPECT_EQ(zw::gdi_object_count(), loaded + 6) << "the side view's two of another tooth";
    }
    EXPECT_EQ(zw::gdi_object_count(), before_loading);
}

} // namespace
} // namespace dentchart

// The application palette's life on 8-bit and true-colour screens, its
// answers to the palette messages, and the animated band that follows the
// screen's display table without any repaint.
#include <cstdlib>
#include <vector>

#include "app_palette.h"
#include "display_drawing.h"
#include "program_state.h"
#include "viewer_fixture.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"

using namespace viewer_test;

namespace {

COLORREF rgb_of(const PALETTEENTRY& e) {
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Gives the system palette's free entries colours of their own before the
// workstation starts, so that what is saved and restored can be told apart.
void paint_system_palette() {
    // LOGPALETTE already holds one entry, so the block has room for one more than the 236 used.
    // 236 is what the 20 static system colours leave free of 256.
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = 236;
    // Red runs with the index, so no two entries are alike: entry 10 is (10, 195, 77).
    // PC_NOCOLLAPSE asks for a free system entry for each one instead of a match with a colour
    // already there.
    for (int i = 0; i < 236; ++i)
        log->palPalEntry[i] = {static_cast<BYTE>(i), static_cast<BYTE>(200 - i / 2), 77,
                               PC_NOCOLLAPSE};
    HPALETTE other = CreatePalette(log);
    HDC screen = GetDC(HWND());
    HPALETTE previous = SelectPalette(screen, other, FALSE);
    RealizePalette(screen);
    // The palette has to be out of the DC before it is deleted below. The colours it realised stay
    // in the system palette, which is what the test relies on.
    SelectPalette(screen, previous, FALSE);
    ReleaseDC(HWND(), screen);
    DeleteObject(other);
}

std::vector<PALETTEENTRY> system_entries() {
    auto s = zw::gdi::system_palette();
    return {s.begin(), s.end()};
}

class AppPalette : public ViewerTest {};

TEST_F(AppPalette, StartUpBuildsTheBandsAndExitGivesTheSavedSystemPaletteBack) {
    zw::test::set_screen(800, 600, 8);
    zw::gdi::reset_system_palette();
    paint_system_palette();
    // Taken after the painting and before the start, because the start is what saves the system
    // palette for the exit to restore.
    const std::vector<PALETTEENTRY> before = system_entries();
    start(8);

    // Palette order: bands 0, 1, 3, 2; the animated band reserved.
    std::vector<PALETTEENTRY> entries(256);
    ASSERT_EQ(GetPaletteEntries(AppPaletteHandle(), 0, 256, entries.data()), 256u);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(rgb_of(entries[i]), palette_colour(i)) << "entry " << i;
        // PC_RESERVED lets AnimatePalette change the first 64 entries later and keeps other
        // palettes from matching their colours to them.
        ASSERT_EQ(entries[i].peFlags, i < 64 ? PC_RESERVED | PC_NOCOLLAPSE : 0) << "entry " << i;
    }
    // The context keeps them in band order: bands 0, 1, 2, 3.
    for (int i = 0; i < 256; ++i) {
        // The last two bands change places: context entry 130 is palette entry 194, and context
        // entry 200 is palette entry 136.
        const int palette_index = i < 128 ? i : (i < 192 ? i + 64 : i - 64);
        ASSERT_EQ(rgb_of(Context->paletteEntries[i]), palette_colour(palette_index)) << i;
    }
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(rgb_of(Context->savedSystemPalette[i]), rgb_of(before[i])) << i;
    // The cube index and the false-colour scale.
    EXPECT_EQ(Context->cubeIndex[3 | 2 << 3 | 1 << 6], 192 + 16 * 3 + 4 * 2 + 1);
    EXPECT_EQ(RGB(Context->falseColourRgb[70][0], Context->falseColourRgb[70][1],
                  Context->falseColourRgb[70][2]),
              false_colour(70));
    // Grey animation entries from the identity table at start.
    EXPECT_EQ(rgb_of(Context->animatedEntries[40]), grey(band_grey(40)));

    // A drawing takes free entries; exit gives every one back.
    HGLOBAL image = grey_image(64, 1, [](int x, int) { return 4 * x; });
    {
        ScreenBitmap target(64, 1);
        DrawPlainDib(target.dc(), 1, image, 0, 0, 64, 1, 0, 0, 64, 1);
        // Entry 10 is the first one after the ten static colours at the low end, so a realised
        // palette can overwrite it. Without this check the comparison after the exit could pass
        // with nothing ever having been taken.
        EXPECT_NE(rgb_of(system_entries()[10]), rgb_of(before[10]));
    }
    GlobalFree(image);
    stop();
    const std::vector<PALETTEENTRY> after = system_entries();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(rgb_of(after[i]), rgb_of(before[i])) << i;
}

TEST_F(AppPalette, WithoutAPaletteDeviceNothingIsSavedOrRestored) {
    start(32);
    ASSERT_TRUE(AppPaletteHandle());
    for (const PALETTEENTRY& e : Context->savedSystemPalette) ASSERT_EQ(rgb_of(e), 0u);
    // Read after the start, so the comparison covers the exit alone: any realisation there would
    // move the count on.
    const auto generation = zw::gdi::system_palette_generation();
    stop();
    EXPECT_EQ(zw::gdi::system_palette_generation(), generation);
}

// WM_PALETTECHANGED names in wParam the window that realised its palette. A window that answered
// its own change by realising again would set off the same message without end, hence the separate
// answer for it.
TEST_F(AppPalette, OnlyTheWindowsOwnPaletteChangeIsAnsweredWithZero) {
    start(8);
    HWND a = MainWindows.main;
    HWND b = make_window("PaletteOther", DefWindowProc, 0, 0, 10, 10);
    const struct {
        UINT message;
        HWND from;
        int answer;
    } cases[] = {
        {WM_PALETTECHANGED, a, 0},
        {WM_PALETTECHANGED, b, 1},
        {WM_QUERYNEWPALETTE, HWND(), 1},
        {WM_PAINT, a, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandlePaletteMessage(a, static_cast<WPARAM>(c.from.value), c.message), c.answer)
            << c.message;
    DestroyWindow(b);
}

// An image window: a grey ramp drawn in one band, the palette messages
// answered, its paints counted.
struct ImageWindow {
    // The window procedure is a plain function without an object, so its inputs are static. A test
    // sets them before the window first paints, and SetUp puts them back because they outlive each
    // test.
    static inline HGLOBAL image{};
    static inline int band = 3;
    static inline int paints = 0;
    static inline int flags = 0, contrast = 0, brightness = 0;

    static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        switch (m) {
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED:
            return HandlePaletteMessage(w, wp, m);
        case WM_PAINT: {
            // The count tells a colour change made through the palette from one made by drawing
            // again.
            ++paints;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            // Source and target are both 64 x 4, so window column x shows image column x and the
            // pixel checks need no scaling.
            DrawImageDib(dc, band, contrast, brightness, flags, 100, image, 0, 0, 64, 4, 0, 0, 64,
                         4);
            EndPaint(w, &ps);
            return 0;
        }
        default:
            return DefWindowProc(w, m, wp, lp);
        }
    }
};

// Another program's window that realises a palette of reds of its own.
struct RivalWindow {
    static inline HPALETTE reds{};
    static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // Its own palette change is passed over, or each realisation would call for the next one.
        if (m == WM_QUERYNEWPALETTE ||
            (m == WM_PALETTECHANGED && HWND(static_cast<std::uint32_t>(wp)) != w)) {
            HDC dc = GetDC(w);
            // FALSE asks for a foreground palette, so that while this window is active its reds
            // may displace the image's colours in the free system entries.
            HPALETTE previous = SelectPalette(dc, reds, FALSE);
            RealizePalette(dc);
            SelectPalette(dc, previous, FALSE);
            ReleaseDC(w, dc);
            return 1;
        }
        return DefWindowProc(w, m, wp, lp);
    }
};

class ImageWindows : public ViewerTest {
  protected:
    void SetUp() override {
        // Column x holds 4x + 1, from 1 to 253. Divided by 4 this gives x again, so the 64 columns
        // cover each of the 64 band levels once.
        ImageWindow::image = grey_image(64, 4, [](int x, int) { return 4 * x + 1; });
        ImageWindow::band = 3;
        ImageWindow::paints = 0;
        ImageWindow::flags = ImageWindow::contrast = ImageWindow::brightness = 0;
    }
    void TearDown() override {
        ViewerTest::TearDown();
        GlobalFree(ImageWindow::image);
        if (RivalWindow::reds) DeleteObject(RivalWindow::reds);
        // Cleared because the next test may create no rival palette, and its TearDown would then
        // delete this one a second time.
        RivalWindow::reds = HPALETTE();
    }
    // Counts the columns whose second row differs from the expected colour. `expected` takes the
    // image value, not the column: column 10 asks for 41. The window's corner serves as the
    // image's origin, so the window must have no frame.
    static int shown_grey_errors(HWND w, const std::function<COLORREF(int)>& expected) {
        RECT r;
        GetWindowRect(w, &r);
        int errors = 0;
        for (int x = 0; x < 64; ++x)
            if (zw::test::screen_pixel(r.left + x, r.top + 1) != expected(4 * x + 1)) ++errors;
        return errors;
    }
};

TEST_F(ImageWindows, ActivationGivesTheImageItsExactGreysBackAfterARivalPalette) {
    start(8);
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = 236;
    for (int i = 0; i < 236; ++i)
        log->palPalEntry[i] = {static_cast<BYTE>(i + 10), 0, 0, PC_NOCOLLAPSE};
    RivalWindow::reds = CreatePalette(log);

    // Value 41 falls in level 10 of the static band, as 41 / 4 is 10.
    const auto static_grey = [](int v) { return grey(band_grey(v / 4)); };
    HWND image = make_window("ImageWindow", ImageWindow::proc, 0, 0, 64, 4);
    SetActiveWindow(image);
    zw::test::pump();
    EXPECT_EQ(shown_grey_errors(image, static_grey), 0);

    // Placed clear of the image's 64 x 4 pixels, so that wrong greys there come from the palette
    // and not from a window on top.
    HWND rival = make_window("RivalWindow", RivalWindow::proc, 100, 100, 20, 20);
    SetActiveWindow(rival);
    zw::test::pump();
    EXPECT_GT(shown_grey_errors(image, static_grey), 30) << "the rival took the free entries";

    SetActiveWindow(image);
    zw::test::pump();
    EXPECT_EQ(shown_grey_errors(image, static_grey), 0);
    DestroyWindow(rival);
    DestroyWindow(image);
}

TEST_F(ImageWindows, TheDisplayTableChangesTheAnimatedBandWithoutARepaint) {
    start(8);
    // Band 0 is the reserved, animated one. It is chosen before the window exists because the
    // first paint already reads it.
    ImageWindow::band = 0;
    HWND image = make_window("ImageWindow", ImageWindow::proc, 0, 0, 64, 4);
    SetActiveWindow(image);
    zw::test::pump();
    // Read once the first paint is done, so that any later increase is a repaint caused by the
    // table.
    const int paints = ImageWindow::paints;

    const int contrast = 30, brightness = -20;
    UpdateDisplayLut(image, kNegativeFlag, contrast, brightness, 250);
    zw::test::pump();
    EXPECT_EQ(ImageWindow::paints, paints);
    // Band entry k shows the table at 4k.
    const auto animated = [&](int v) {
        // One entry serves four neighbouring values, so the table is read at the lowest of them:
        // 41 is looked up at 40. The result is then brought down to one of the 64 band levels.
        return grey(band_grey(adjusted(4 * (v / 4), contrast, brightness, true) / 4));
    };
    EXPECT_EQ(shown_grey_errors(image, animated), 0);

    // A repaint of the image with the same adjustments shows the same.
    ImageWindow::flags = kNegativeFlag;
    ImageWindow::contrast = contrast;
    ImageWindow::brightness = brightness;
    // UpdateWindow sends the WM_PAINT at once, without the message loop, so exactly one more paint
    // is expected when it returns.
    InvalidateRect(image, nullptr, FALSE);
    UpdateWindow(image);
    EXPECT_EQ(ImageWindow::paints, paints + 1);
    EXPECT_EQ(shown_grey_errors(image, animated), 0);
    DestroyWindow(image);
}

TEST_F(ImageWindows, OnATrueColourScreenTheDrawnAdjustmentGivesTheSameGreys) {
    start(32);
    ImageWindow::band = 0;
    // There is no palette to animate at this depth, so the adjustments go through the drawing
    // itself and must be set before the first paint.
    ImageWindow::flags = kNegativeFlag;
    ImageWindow::contrast = 30;
    ImageWindow::brightness = -20;
    HWND image = make_window("ImageWindow", ImageWindow::proc, 0, 0, 64, 4);
    zw::test::pump();
    RECT r;
    GetWindowRect(image, &r);
    for (int x = 0; x < 64; ++x) {
        const int v = 4 * x + 1;
        const COLORREF shown = zw::test::screen_pixel(r.left + x, r.top + 1);
        // Here each value is adjusted by itself, 41 as 41, while the animated band below adjusts
        // it as 40.
        ASSERT_EQ(shown, grey(adjusted(v, 30, -20, true))) << v;
        // What the animated band shows on a palette screen, to a band level.
        const int animated = band_grey(adjusted(4 * (v / 4), 30, -20, true) / 4);
        // The band rounds twice, the value to a multiple of four and the result to a band level,
        // which the margin of 8 allows for. Red alone is enough, since the pixel was just found to
        // be a grey.
        EXPECT_LE(std::abs(GetRValue(shown) - animated), 8) << v;
    }
    DestroyWindow(image);
}

} // namespace

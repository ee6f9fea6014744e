// The application palette at work: selected and realised in the image
// windows, its animated band following the screen's display table.
#include <algorithm>
#include <span>

#include "app_palette.h"
#include "call_log.h"
#include "dibkit/palette_tables.h"
#include "radfiles/radfiles.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kBandEntries = 64;

// First palette entry of bands 0, 1 and 3; -1 for the others.
int animated_band_start(int band) {
    switch (band) {
    case 0:
        return 0;
    case 1:
        return 64;
    case 3:
        return 128;
    default:
        return -1;
    }
}

// Selects and realises the palette in the window's DC; the entries that
// moved in the system palette.
UINT realize_in(HWND window) {
    HDC dc = GetDC(window);
    if (!dc) return 0;
    HPALETTE previous = SelectAppPalette(dc, 0);
    UINT changed = RealizePalette(dc);
    if (previous) SelectPalette(dc, previous, FALSE);
    ReleaseDC(window, dc);
    return changed == GDI_ERROR ? 0 : changed;
}

} // namespace

HPALETTE SelectAppPalette(HDC dc, int) {
    const HPALETTE palette = AppPaletteHandle();
    if (!palette || !dc) return HPALETTE();
    return SelectPalette(dc, palette, FALSE);
}

int HandlePaletteMessage(HWND window, WPARAM wParam, UINT message) {
    if (message == WM_PALETTECHANGED && HWND(static_cast<std::uint32_t>(wParam)) == window)
        return 0;
    if (message != WM_QUERYNEWPALETTE && message != WM_PALETTECHANGED) return 1;
    if (!AppPaletteHandle() || !IsWindow(window)) return 1;
    if (realize_in(window) > 0) InvalidateRect(window, nullptr, FALSE);
    return 1;
}

void BuildPaletteAnimation(int falseColour) {
    LogCall("BuildPaletteAnimation"); // a step of the start-up chain
    if (!Context) return;
    std::array<PALETTEENTRY, kBandEntries> animated{};
    dibkit::build_palette_animation(
        animated, std::span<const std::uint8_t, 256>(Context->displayLut),
        std::span<const PALETTEENTRY, 256>(Context->paletteEntries), falseColour != 0);
    std::copy(animated.begin(), animated.end(), Context->animatedEntries);
}

void AnimateBand(int band) {
    const int start = animated_band_start(band);
    const HPALETTE palette = AppPaletteHandle();
    if (start < 0 || !palette) return;
    if (GetScreenBitsPerPixel() != 8) {
        // Off a palette device only reserved entries take an animation.
        std::array<PALETTEENTRY, kBandEntries> entries{};
        GetPaletteEntries(palette, start, kBandEntries, entries.data());
        for (PALETTEENTRY& e : entries) e.peFlags = dibkit::kPaletteReserved;
        SetPaletteEntries(palette, start, kBandEntries, entries.data());
    }
    AnimatePalette(palette, start, kBandEntries, Context->animatedEntries);
}

void UpdateDisplayLut(HWND window, int flags, int contrast, int brightness, int) {
    if (!Context) return;
    // The drawing applies the image's gamma; the screen's table stays neutral.
    ApplyGammaToLut(Context->displayLut, 100);
    AdjustLut(Context->displayLut, flags & kBoostFlag, flags & kNegativeFlag, contrast, brightness);
    BuildPaletteAnimation(flags & kFalseColourFlag);
    AnimateBand(0);
    if (window && IsWindow(window)) realize_in(window);
}

const BYTE* ApplyGammaToLut(BYTE* table, int gamma) {
    if (gamma < 1 || gamma > 799) gamma = 100;
    return TIFFApplyGammaToLut(table, gamma);
}

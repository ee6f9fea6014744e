// The application palette's life: built at start-up beside the saved system
// palette, restored at exit.
#include "app_palette.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "call_log.h"
#include "dibkit/palette_tables.h"
#include "program_state.h"
#include "store_globals.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kEntries = 256;
// The system palette's first and last static entries surround these.
constexpr int kFirstFree = 10;
constexpr int kFreeEntries = 236;

// Set when a palette device's system palette was saved at start-up.
bool g_system_palette_saved = false;

// A logical palette block of 256 entries, owned while it lives.
class LogicalPalette {
  public:
    LogicalPalette()
        : block_(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                             sizeof(LOGPALETTE) + (kEntries - 1) * sizeof(PALETTEENTRY))),
          log_(block_ ? static_cast<LOGPALETTE*>(GlobalLock(block_)) : nullptr) {
        if (log_) {
            log_->palVersion = 0x300;
            log_->palNumEntries = kEntries;
        }
    }
    ~LogicalPalette() {
        if (log_) GlobalUnlock(block_);
        if (block_) GlobalFree(block_);
    }
    LogicalPalette(const LogicalPalette&) = delete;
    LogicalPalette& operator=(const LogicalPalette&) = delete;

    explicit operator bool() const { return log_ != nullptr; }
    std::span<PALETTEENTRY, kEntries> entries() {
        return std::span<PALETTEENTRY, kEntries>(log_->palPalEntry, kEntries);
    }
    HPALETTE create() const { return CreatePalette(log_); }

  private:
    HGLOBAL block_;
    LOGPALETTE* log_;
};

bool palette_device(HDC dc) {
    return (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) &&
           GetDeviceCaps(dc, SIZEPALETTE) == kEntries;
}

void realize_and_drop(HDC dc, HPALETTE palette) {
    if (!palette) return;
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    SelectPalette(dc, previous, FALSE);
    DeleteObject(palette);
}

// Saves the system palette of a palette device and holds its free entries'
// colours in a palette realised once, as the screen showed them.
void capture_system_palette() {
    LogicalPalette capture;
    if (!capture) return;
    for (PALETTEENTRY& e : capture.entries()) e = {0, 0, 0, PC_NOCOLLAPSE};
    HDC dc = GetDC(MainWindows.main);
    if (!dc) return;
    if (palette_device(dc)) {
        GetSystemPaletteEntries(dc, 0, kEntries, Context->savedSystemPalette);
        g_system_palette_saved = true;
        for (int i = 0; i < kFreeEntries; ++i) {
            const PALETTEENTRY& s = Context->savedSystemPalette[kFirstFree + i];
            capture.entries()[static_cast<std::size_t>(i)] = {s.peRed, s.peGreen, s.peBlue,
                                                              PC_NOCOLLAPSE};
        }
        realize_and_drop(dc, capture.create());
    }
    ReleaseDC(MainWindows.main, dc);
}

void fill_false_colour_rgb() {
    std::array<RGBQUAD, kEntries> scale{};
    dibkit::build_false_colour_rgb(scale);
    for (int i = 0; i < kEntries; ++i) {
        const RGBQUAD& q = scale[static_cast<std::size_t>(i)];
        Context->falseColourRgb[i][0] = q.rgbRed;
        Context->falseColourRgb[i][1] = q.rgbGreen;
        Context->falseColourRgb[i][2] = q.rgbBlue;
        Context->falseColourRgb[i][3] = 0;
    }
}

void set_app_palette(HPALETTE palette) {
    std::memcpy(reinterpret_cast<std::byte*>(Context) + offsetof(WorkstationContext, appPalette),
                &palette, sizeof palette);
}

} // namespace

HPALETTE AppPaletteHandle() {
    HPALETTE palette{};
    if (Context)
        std::memcpy(&palette,
                    reinterpret_cast<const std::byte*>(Context) +
                        offsetof(WorkstationContext, appPalette),
                    sizeof palette);
    return palette;
}

int BuildAppPalette() {
    LogCall("BuildAppPalette"); // a step of the start-up chain
    if (!Context) return 0;
    fill_false_colour_rgb();
    g_system_palette_saved = false;
    capture_system_palette();

    LogicalPalette palette;
    if (!palette) return 0;
    dibkit::build_app_palette(palette.entries(), VideoCardType0 != 0);
    // The context keeps the bands in band order; the palette has the static
    // grey band before the cube.
    for (int band = 0; band < 4; ++band) {
        auto from = dibkit::palette_band(palette.entries(), band);
        std::copy(from.begin(), from.end(), Context->paletteEntries + 64 * band);
    }
    dibkit::build_cube_index(std::span<std::uint8_t, 256>(Context->cubeIndex));
    if (HPALETTE old = AppPaletteHandle()) DeleteObject(old);
    set_app_palette(palette.create());
    return AppPaletteHandle() ? 1 : 0;
}

void RestoreSystemPalette() {
    LogCall("RestoreSystemPalette"); // a step of the shutdown
    if (!Context) return;
    if (HPALETTE palette = AppPaletteHandle()) {
        UnrealizeObject(palette);
        DeleteObject(palette);
        set_app_palette(HPALETTE());
    }
    if (!g_system_palette_saved) return;
    g_system_palette_saved = false;
    HDC screen = GetDC(HWND());
    if (!screen) return;
    HPALETTE previous =
        SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(screen);
    // The free entries kept apart, so that each goes back to its own place.
    LogicalPalette saved;
    if (saved) {
        for (int i = 0; i < kEntries; ++i) {
            const PALETTEENTRY& s = Context->savedSystemPalette[i];
            const bool free_entry = i >= kFirstFree && i < kFirstFree + kFreeEntries;
            saved.entries()[static_cast<std::size_t>(i)] = {
                s.peRed, s.peGreen, s.peBlue, static_cast<BYTE>(free_entry ? PC_NOCOLLAPSE : 0)};
        }
        realize_and_drop(screen, saved.create());
    }
    if (previous) SelectPalette(screen, previous, FALSE);
    ReleaseDC(HWND(), screen);
}

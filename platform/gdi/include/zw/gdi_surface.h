// What the graphics layer offers the windowing and display layers: drawing
// surfaces, device contexts on a window's part of a surface, the screen
// settings and the system palette. The system's own code never uses this
// header; it draws through the Windows-style calls of win/gdi.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "win/bitmap_types.h"
#include "win/types.h"

namespace zw::gdi {

// A drawing surface: top-down rows of 32-bit pixels (bytes B, G, R, X: the
// value 0x00RRGGBB, as in a 32-bit DIB), or of 8-bit palette indices shown
// through the system palette when the screen runs at 8 bits per pixel.
// Every top-level window owns one; memory bitmaps and printer pages are
// surfaces too.
class Surface {
public:
    Surface(int width, int height, int bits_per_pixel);  // 8 or 32

    int width() const { return width_; }
    int height() const { return height_; }
    int bits_per_pixel() const { return bits_per_pixel_; }
    std::size_t stride() const { return stride_; }
    std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
    std::span<std::uint8_t> pixels() { return pixels_; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }

    // Changes the size; the pixels that stay inside are kept, new ones are 0.
    void resize(int width, int height);

    // The pixel as a COLORREF (0x00BBGGRR); 8-bit surfaces are looked up in
    // the system palette.
    COLORREF pixel(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    int bits_per_pixel_ = 32;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// A device context that draws on `surface` for window `hwnd`: device (0, 0)
// is at `origin` in surface coordinates, and drawing is clipped to
// `visible`, a region in surface coordinates (copied; 0 means the whole
// surface). The DC belongs to the windowing layer, which releases it.
HDC create_window_dc(std::shared_ptr<Surface> surface, POINT origin, HRGN visible, HWND hwnd);

// Moves a window DC to a new origin and visible region: the window moved,
// its surface was resized or the windows above it changed. A CS_OWNDC
// window keeps its DC and all its state (objects, mapping, colours) across
// these updates; other DCs are reset when released and got again.
void update_window_dc(HDC dc, std::shared_ptr<Surface> surface, POINT origin, HRGN visible);

// Puts a window DC back to its defaults (pens, brushes, fonts, mapping,
// colours, clipping), as GetDC hands out a fresh common DC.
void reset_window_dc(HDC dc);

// Destroys a window DC (after ReleaseDC of a common DC, or when a CS_OWNDC
// window is destroyed).
void delete_window_dc(HDC dc);

// The window a DC draws for (0 for memory, printer and screen DCs).
HWND window_of_dc(HDC dc);

// The surface a DC draws on (the selected bitmap's for memory DCs).
std::shared_ptr<Surface> surface_of_dc(HDC dc);

// The screen as the graphics layer reports it (GetDeviceCaps on a screen or
// window DC): size and depth. The display layer sets it at start-up and
// tests change it (640x480 to 1600x1200; 8, 16, 24 or 32 bits per pixel).
// Surfaces of top-level windows are 8-bit at 8 bits per pixel, else 32-bit.
struct ScreenSettings {
    int width = 1280;
    int height = 1024;
    int bits_per_pixel = 32;
    int dpi = 96;
};
const ScreenSettings& screen_settings();
void set_screen_settings(const ScreenSettings& settings);

// The system palette shown at 8 bits per pixel: 20 static colours and 236
// free entries. Composition turns indices into colours through it, so
// palette animation changes what is shown without redrawing.
std::span<const PALETTEENTRY> system_palette();

// Incremented whenever the system palette changes, so that the display
// layer knows to recompose an 8-bit screen.
std::uint64_t system_palette_generation();

// Writes a surface as a PNG file (8-bit surfaces through the system
// palette). Used for test dumps and screenshots.
bool write_png(const Surface& surface, const std::filesystem::path& file);

// Makes every font map onto the built-in test font, whose glyph cells have
// fixed widths, so that text positions are exact in tests and in pictures
// compared with checked-in expected ones.
void use_test_font(bool on);

}  // namespace zw::gdi

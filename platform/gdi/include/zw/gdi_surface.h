// What the graphics layer offers the windowing and display layers: drawing
// surfaces, device contexts on a window's part of a surface, the screen
// settings and the system palette. The system's own code never uses this
// header; it draws through the Windows-style calls of win/gdi.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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
// surfaces too. Monochrome bitmaps are 1-bit surfaces (bits packed from the
// most significant bit, 1 = white); windows never get one. Rows of every
// depth are padded to 4 bytes: step through them with stride() or row().
class Surface {
public:
    Surface(int width, int height, int bits_per_pixel);  // 1, 8 or 32

    // A surface over memory it does not own (the bits of a DIB section):
    // row y starts at `memory + y * row_step`, so a negative step walks a
    // bottom-up bitmap. The owner keeps the memory alive; it is never resized.
    Surface(int width, int height, int bits_per_pixel, std::uint8_t* memory, std::ptrdiff_t row_step);

    // Copies own their pixels, whatever the original wraps.
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);

    int width() const { return width_; }
    int height() const { return height_; }
    int bits_per_pixel() const { return bits_per_pixel_; }
    std::size_t stride() const { return stride_; }
    std::uint8_t* row(int y) { return base_ + static_cast<std::ptrdiff_t>(y) * step_; }
    const std::uint8_t* row(int y) const { return base_ + static_cast<std::ptrdiff_t>(y) * step_; }
    // All the pixel memory, lowest address first (top-down for every surface
    // the graphics layer allocates itself).
    std::span<std::uint8_t> pixels() { return {lowest_, stride_ * static_cast<std::size_t>(height_)}; }
    std::span<const std::uint8_t> pixels() const { return {lowest_, stride_ * static_cast<std::size_t>(height_)}; }

    // Changes the size; the pixels that stay inside are kept, new ones are 0.
    void resize(int width, int height);

    // The pixel as a COLORREF (0x00BBGGRR); 8-bit surfaces are looked up in
    // their colour table when they have one (DIB sections), else in the
    // system palette; 1-bit surfaces in their colour table, else black/white.
    COLORREF pixel(int x, int y) const;

    // The colour table of an indexed surface that does not show through the
    // system palette (0x00RRGGBB values); empty for the others.
    void set_color_table(std::vector<std::uint32_t> colors) { color_table_ = std::move(colors); }
    const std::vector<std::uint32_t>& color_table() const { return color_table_; }

private:
    void allocate();

    int width_ = 0;
    int height_ = 0;
    int bits_per_pixel_ = 32;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint8_t* base_ = nullptr;
    std::uint8_t* lowest_ = nullptr;
    std::ptrdiff_t step_ = 0;
    bool external_ = false;
    std::vector<std::uint32_t> color_table_;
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
bool test_font_in_use();

// ---------------------------------------------------------------------------
// Further services for the windowing and display layers.
// ---------------------------------------------------------------------------

// The surface of the whole screen, which GetDC(NULL) and CreateDC("DISPLAY")
// draw on. The display layer registers its virtual screen; until it does,
// the graphics layer keeps one of its own at the screen settings' size.
void set_screen_surface(std::shared_ptr<Surface> surface);
std::shared_ptr<Surface> screen_surface();

// A DC on the whole screen surface (hwnd 0): what GetDC(NULL) returns.
HDC create_screen_dc();

// Runs before every drawing or reading call on a screen DC (GetDC(NULL),
// CreateDC("DISPLAY")), with `writes` true when the call draws. The display
// layer brings the screen up to date with the windows there and keeps what
// is drawn on it above them. The DC then draws on screen_surface() as it is
// after the hook.
void set_screen_dc_hook(std::function<void(bool writes)> hook);

// Called after RealizePalette changed the system palette, with the window
// of the DC that realised (0 for other DCs): the windowing layer then sends
// WM_PALETTECHANGED to the top-level windows.
void set_palette_changed_hook(std::function<void(HWND)> hook);

// Asked by RealizePalette whether a window's palette is realised in the
// foreground (its window is the active one). Without a hook every palette
// not forced to the background is a foreground palette.
void set_foreground_query(std::function<bool(HWND)> query);

// Puts the system palette back to its 20 static colours and free entries
// (black); tests call it between cases.
void reset_system_palette();

// System colours (GetSysColor) and their brushes: SetSysColors calls this,
// then sends WM_SYSCOLORCHANGE. Tests may override colours through it.
void set_sys_colors(int count, const int* indices, const COLORREF* colors);
// Puts every system colour back to the classic scheme.
void reset_sys_colors();

// The picture of a cursor or icon for composition on the screen: per pixel
// an AND bit (1 keeps the screen) and an XOR colour (0x00RRGGBB), applied as
// screen = (screen AND mask) XOR colour.
struct CursorImage {
    int width = 0;
    int height = 0;
    POINT hotspot{};
    std::vector<std::uint8_t> and_mask;    // width * height entries, 0 or 1
    std::vector<std::uint32_t> xor_color;  // width * height entries
};
bool cursor_image(HICON cursor, CursorImage& image);

}  // namespace zw::gdi

// The drawing target of one call on a DC: its surface, the device origin on
// it, the clip, and the colour and brush resolution for its pixel format.
// Every drawing call builds one; it brings a DIB section's shadow up to
// date on the way in and writes it back on the way out.
#pragma once

#include <cstdint>
#include <vector>

#include "dc.h"
#include "region.h"

namespace zw::gdi {

// What a fill or a pen stroke puts on each pixel, already in the target's
// pixel values.
struct Paint {
    enum class Kind { Solid, Pattern, Hatch, None };
    Kind kind = Kind::None;
    std::uint32_t color = 0;  // solid colour; hatch lines
    std::uint32_t bg = 0;     // hatch background
    bool bg_transparent = false;
    const std::uint8_t* hatch = nullptr;  // 8 rows, bit 7 = column 0
    std::vector<std::uint32_t> pattern;   // rows of pw values
    int pw = 0;
    int ph = 0;
    POINT org{0, 0};  // brush origin, device units
    int rop2 = R2_COPYPEN;

    bool none() const { return kind == Kind::None; }
    // The paint's value at device point (x, y); false where a hatch leaves
    // the background untouched.
    bool value_at(int x, int y, std::uint32_t& v) const;
};

class Canvas {
public:
    explicit Canvas(Dc& dc, bool writes = true);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return surface_ != nullptr; }
    Dc& dc() { return dc_; }
    Surface& surface() { return *surface_; }
    const Region& clip() const { return *clip_; }
    POINT origin() const { return dc_.origin; }
    int bpp() const { return surface_->bits_per_pixel(); }
    std::uint32_t mask() const { return mask_; }

    // Colours to pixel values of this target, and back.
    std::uint32_t resolve(COLORREF color) const;
    // resolve(PALETTEINDEX(indices[k])) for each k, the palette looked up once.
    void resolve_indices(const WORD* indices, std::size_t count, std::uint32_t* out) const;
    std::uint32_t to_rgb(std::uint32_t value) const;
    // The value nearest an rgb value (for conversions between formats).
    std::uint32_t from_rgb(std::uint32_t rgb) const;

    Paint solid(COLORREF color, int rop2) const;
    Paint brush_paint(HBRUSH brush, int rop2) const;
    Paint brush_paint(int rop2) const { return brush_paint(dc_.st.brush, rop2); }

    // Fills device-unit spans, rectangles and regions, clipped.
    void fill_span(int y, int x0, int x1, const Paint& paint);
    void fill_rect(const RECT& device_rect, const Paint& paint);
    void fill_region(const Region& device_region, const Paint& paint);
    void set_pixel(int x, int y, const Paint& paint);

    // The clip in device units (for quick rejection).
    RECT device_clip_box() const;

private:
    Dc& dc_;
    Surface* surface_ = nullptr;
    const Region* clip_ = nullptr;
    BitmapObject* shadow_ = nullptr;
    bool writes_ = true;
    std::uint32_t mask_ = 0xFFFFFF;
};

// Pixel values of a source surface as rgb (for blits between formats).
std::uint32_t surface_value_to_rgb(const Surface& s, std::uint32_t value);

// The binary operation on (pattern, destination) that a ternary code not
// using its source amounts to.
constexpr int rop2_of_rop3(std::uint8_t index) {
    return 1 + ((index & 1) | ((index >> 1) & 1) << 1 | ((index >> 4) & 1) << 2 | ((index >> 5) & 1) << 3);
}

// Hatch pattern rows (bit 7 = column 0) for HS_HORIZONTAL .. HS_DIAGCROSS.
const std::uint8_t* hatch_rows(int hatch);

}  // namespace zw::gdi

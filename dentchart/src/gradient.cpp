/*
 * Fills rectangles with a gradient made of solid bands. The rectangle and clip box are turned into
 * device pixels while the caller's mapping is still active; then the DC is switched to MM_TEXT, so
 * that band widths count whole pixels. Width and colour come from two pure functions, and the
 * mapping and background colour are put back at the end.
 */
#include "gradient.h"

#include <algorithm>
#include <cstdlib>

namespace dentchart {
namespace {

// Index 0 is red, 1 green and 2 blue, following the COLORREF byte order: 0xDCDCE0 has red 0xE0.
int component(COLORREF c, int index) { return static_cast<int>((c >> (8 * index)) & 0xFF); }

// Puts the DC in MM_TEXT with both origins at (0, 0) for the fill, so that
// device coordinates draw where they name, and back to its mapping
// afterwards.
class TextMapping {
public:
    explicit TextMapping(HDC dc) : dc_(dc), mode_(GetMapMode(dc)) {
        // A DC already in MM_TEXT keeps its own origins, and the destructor makes the same test,
        // so nothing is restored that was not saved.
        if (mode_ == MM_TEXT) return;
        // The extents must be read before the mode changes, because MM_TEXT replaces them.
        GetWindowExtEx(dc, &window_ext_);
        GetViewportExtEx(dc, &viewport_ext_);
        SetMapMode(dc, MM_TEXT);
        SetWindowOrgEx(dc, 0, 0, &window_org_);
        SetViewportOrgEx(dc, 0, 0, &viewport_org_);
    }
    ~TextMapping() {
        if (mode_ == MM_TEXT) return;
        // The mode goes back first; extents set while MM_TEXT is active would be ignored.
        SetMapMode(dc_, mode_);
        SetWindowExtEx(dc_, window_ext_.cx, window_ext_.cy, nullptr);
        SetViewportExtEx(dc_, viewport_ext_.cx, viewport_ext_.cy, nullptr);
        SetWindowOrgEx(dc_, window_org_.x, window_org_.y, nullptr);
        SetViewportOrgEx(dc_, viewport_org_.x, viewport_org_.y, nullptr);
    }
    TextMapping(const TextMapping&) = delete;
    TextMapping& operator=(const TextMapping&) = delete;

private:
    HDC dc_;
    int mode_;
    SIZE window_ext_{}, viewport_ext_{};
    POINT window_org_{}, viewport_org_{};
};

}  // namespace

// Picks the widest band that still changes the fastest component by about one level: over 100
// pixels with differences of 24, 28 and 28 it is 101 / 28 = 3. Equal colours give one band of the
// full length.
int gradient_band_width(int length, COLORREF from, COLORREF to) {
    int width = length;
    for (int c = 0; c < 3; ++c) {
        const int d = std::abs(component(to, c) - component(from, c));
        width = std::min(width, d == 0 ? length : (length + 1) / d);
    }
    width = std::max(width, 1);
    // Reached only with a length of at least 256, so the division cannot give 0.
    if (length / width >= 256) width = length / 255;
    return width;
}

COLORREF gradient_band_colour(int k, int width, int length, COLORREF from, COLORREF to) {
    int out[3];
    for (int c = 0; c < 3; ++c) {
        const int d = component(to, c) - component(from, c);
        // A component going from 220 to 192 over 100 pixels in bands of 3 starts at 220, and band
        // 33 reaches 220 - 28 * 100 / 100 = 192. The wide type keeps the product from overflowing.
        const long long v = component(from, c) + (static_cast<long long>(d) * (1 + static_cast<long long>(k) * width)) / length;
        out[c] = static_cast<int>(std::clamp<long long>(v, 0, 255));
    }
    return RGB(out[0], out[1], out[2]);
}

void fill_gradient_bands(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool vertical) {
    const int bits = GetDeviceCaps(dc, BITSPIXEL);
    bool opaque_text = bits >= 24;
    if (bits <= 8) {
        to = 0xC0C0C0;
        opaque_text = true;
    }
    RECT area = rect;
    RECT clip{};
    // GetClipBox answers in logical units, so it has to run before the mapping changes and be
    // converted along with the area.
    GetClipBox(dc, &clip);
    if (GetMapMode(dc) != MM_TEXT) {
        LPtoDP(dc, reinterpret_cast<POINT*>(&area), 2);
        LPtoDP(dc, reinterpret_cast<POINT*>(&clip), 2);
    }
    TextMapping text_mapping(dc);
    const int length = vertical ? area.bottom - area.top : area.right - area.left;
    if (length <= 0) return;
    const int width = gradient_band_width(length, from, to);
    const COLORREF old_background = GetBkColor(dc);
    for (int k = 0, done = 0; done < length; ++k, done += width) {
        RECT band = area;
        if (vertical) {
            band.top = area.top + done;
            band.bottom = band.top + width;
        } else {
            band.left = area.left + done;
            band.right = band.left + width;
        }
        RECT visible{};
        // Bands outside the clip box are skipped, but k and done still advance, so the visible
        // ones keep their colours.
        if (!IntersectRect(&visible, &band, &clip)) continue;
        const COLORREF colour = gradient_band_colour(k, width, length, from, to);
        if (opaque_text) {
            // ETO_OPAQUE with an empty string fills the rectangle in the background colour, which
            // saves creating a brush for each band.
            SetBkColor(dc, colour);
            ExtTextOut(dc, 0, 0, ETO_OPAQUE, &band, "", 0, nullptr);
        } else {
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(dc, &band, brush);
            DeleteObject(brush);
        }
    }
    SetBkColor(dc, old_background);
}

void fill_cell_background(HDC dc, const RECT& rect, HBRUSH brush, bool upper_jaw) {
    if (GetDeviceCaps(dc, BITSPIXEL) < 9) {
        FillRect(dc, &rect, brush);
        return;
    }
    const COLORREF light = 0xDCDCE0, dark = 0xC0C0C8;
    // The dark end is the bottom edge for the upper jaw and the top edge for the lower.
    if (upper_jaw)
        fill_gradient_bands(dc, rect, light, dark, true);
    else
        fill_gradient_bands(dc, rect, dark, light, true);
}

}  // namespace dentchart

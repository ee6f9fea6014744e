/*
 * Converts between the windowing layer's Region and region handles, and passes on the screen's
 * settings and new surfaces. make_region() starts from an empty handle and lets fill_region() join
 * the rectangles; region_of() reads them back out of a handle.
 */
#include "gdi_bridge.h"

#include <vector>

#include "win/gdi.h"
#include "zw/gdi_surface.h"

namespace zw::win::gdi {

SIZE screen_size() {
    const auto& s = zw::gdi::screen_settings();
    return {s.width, s.height};
}

int screen_depth() {
    return zw::gdi::screen_settings().bits_per_pixel;
}

void set_screen(int width, int height, int bits_per_pixel) {
    // Starts from a copy of the current settings, so fields not set here keep their values.
    zw::gdi::ScreenSettings s = zw::gdi::screen_settings();
    s.width = width;
    s.height = height;
    s.bits_per_pixel = bits_per_pixel;
    zw::gdi::set_screen_settings(s);
}

std::shared_ptr<zw::gdi::Surface> new_surface(int width, int height) {
    // Any depth other than 8 gets 32-bit surfaces; a width or height below 1 becomes 1.
    int bits = screen_depth() == 8 ? 8 : 32;
    return std::make_shared<zw::gdi::Surface>(std::max(width, 1), std::max(height, 1), bits);
}

HRGN make_region(const Region& region) {
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    fill_region(result, region);
    return result;
}

void fill_region(HRGN target, const Region& region) {
    // Emptied first, or the target's old area would stay in the union.
    SetRectRgn(target, 0, 0, 0, 0);
    for (const RECT& r : region.rects()) {
        HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(target, target, part, RGN_OR);
        DeleteObject(part);
    }
}

int region_kind(const Region& region) {
    if (region.empty()) return NULLREGION;
    return region.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

Region region_of(HRGN hrgn) {
    Region out;
    if (!hrgn) return out;
    // The first call only asks for the size in bytes; a null or unreadable handle gives an empty
    // region.
    DWORD size = GetRegionData(hrgn, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return out;
    // RECT-aligned storage for the header and its rectangles.
    std::vector<RECT> storage((size + sizeof(RECT) - 1) / sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(storage.data());
    if (!GetRegionData(hrgn, static_cast<DWORD>(storage.size() * sizeof(RECT)), data)) return out;
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) out.add(rects[i]);
    return out;
}

void delete_region(HRGN region) {
    if (region) DeleteObject(region);
}

} // namespace zw::win::gdi

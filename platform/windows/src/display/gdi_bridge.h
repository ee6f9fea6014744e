// What the windowing layer asks of the graphics layer, in one place.
#pragma once

#include <memory>

#include "region.h"
#include "win/types.h"

namespace zw::gdi {
class Surface;
}

namespace zw::win::gdi {

SIZE screen_size();
int screen_depth();
void set_screen(int width, int height, int bits_per_pixel);

std::shared_ptr<zw::gdi::Surface> new_surface(int width, int height);

// A region handle of the graphics layer for one of ours (the caller deletes it).
HRGN make_region(const Region& region);
// Sets an existing region handle to our region.
void fill_region(HRGN target, const Region& region);
// NULLREGION, SIMPLEREGION or COMPLEXREGION, as the region calls answer.
int region_kind(const Region& region);
// Our region for a region handle.
Region region_of(HRGN region);
void delete_region(HRGN region);

} // namespace zw::win::gdi

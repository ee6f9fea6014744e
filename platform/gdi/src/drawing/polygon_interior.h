// The interior a polygon's outline encloses. A polygon filled and then
// outlined (or filled under its own pen) must meet its outline exactly: the
// geometric fill (pixel centres inside the edges) leaves a pixel of
// background between it and a diagonal outline on one side and runs a pixel
// past it on the other. The fill is therefore taken from the pixels the
// one-pixel outline closes in.
#pragma once

#include "region.h"

namespace zw::gdi {

// The pixels enclosed by `outline` (the one-pixel pen path of the polygon's
// rings) that belong to the polygon: each 4-connected area the outline
// closes in is filled when at least half of it lies in `geometric` (the
// polygon by its edges, per its fill mode), so holes stay holes. The outline
// itself is not part of the result. A polygon too large to trace pixel by
// pixel keeps `geometric` less the outline.
Region enclosed_interior(const Region& geometric, const Region& outline);

} // namespace zw::gdi

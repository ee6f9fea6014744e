// Copies from the gums picture: the chart background, the place of an
// absent tooth, the patch that erases a tooth's outlines, and the gums
// shown inside a ground tooth.
#pragma once

#include "tilt.h"
#include "win/gdi.h"

namespace dentchart {

// The gums of `source` (chart units) onto `destination` (chart units). 0 at
// 8 bits per pixel or fewer, without the gums picture or a memory DC.
int draw_gums_rect(HDC dc, const RECT& source, const RECT& destination);

// The gums under the tooth's whole rectangle.
int draw_tooth_gums(HDC dc, int quadrant, int tooth);

// The box that covers the tooth's side outline, its present roots and,
// `with_occlusal`, its occlusal outline, grown so that their lines go too.
RECT gums_patch_box(int quadrant, int tooth, bool with_occlusal);

// The gums of the patch box, moved by (dx, dy) chart units. 1 when drawn.
int draw_gums_patch(HDC dc, int quadrant, int tooth, bool with_occlusal, int dx, int dy);

// The gums inside the tooth's tilted side outline, the DC's clip put back.
int clip_ground_tooth(HDC dc, int quadrant, int tooth, Tilt tilt);

} // namespace dentchart

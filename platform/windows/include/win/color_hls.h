// Colours between RGB and hue, luminance and saturation, each on the
// scale 0-240 (the conversions of the system's shell library).
#pragma once

#include "win/types.h"

void ColorRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation);
// Hues above 240 wrap round (callers pass up to 252).
COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation);

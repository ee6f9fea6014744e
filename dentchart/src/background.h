// The chart's background behind the teeth.
#pragma once

#include "win/gdi.h"

namespace dentchart {

// Full layout: the gums picture over the whole chart; at 8 bits per pixel
// or fewer the button face colour (answer 1). Short layout: the dark band
// between the jaws as two gradients, then (above 8 bits) the upper gums at
// the top and the lower gums from y 185. Answers 0 when a picture copy
// fails.
int draw_chart_background(HDC dc, bool short_layout);

}  // namespace dentchart

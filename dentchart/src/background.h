// The chart's background behind the teeth.
#pragma once

#include "win/gdi.h"

namespace dentchart {

// Full layout: the chart area in the button face colour. Short layout: the
// dark band between the jaws as two gradients. Answers 1.
int draw_chart_background(HDC dc, bool short_layout);

}  // namespace dentchart

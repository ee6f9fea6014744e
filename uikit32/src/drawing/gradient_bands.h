// The band gradient: at most about 256 solid bands from one colour to
// another, worked out apart from any device so it is tested directly.
#pragma once

#include "win/types.h"

namespace uikit32 {

struct GradientBands {
    int length = 0; // pixels along the gradient
    int band = 1;   // pixels per band
    COLORREF from = 0;
    int dr = 0, dg = 0, db = 0;

    int count() const { return length <= 0 ? 0 : (length + band - 1) / band; }
    // Band k starts k * band pixels along.
    COLORREF colour(int k) const;
};

GradientBands PlanGradient(int length, COLORREF from, COLORREF to);

} // namespace uikit32

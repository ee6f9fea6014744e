// Gradient fills in bands of one colour each, shared by the selected cell
// and the short layout's background.
#pragma once

#include "win/gdi.h"

namespace dentchart {

// The width of one band for a gradient of `length` device units: the
// smallest (length + 1) / |difference| over the colour components (a
// component that does not change counts as `length`), at least 1, and wide
// enough that there are fewer than 256 bands.
int gradient_band_width(int length, COLORREF from, COLORREF to);

// The colour of band k of a gradient of `length` units in bands of `width`.
COLORREF gradient_band_colour(int k, int width, int length, COLORREF from, COLORREF to);

// Fills `rect` (logical units) from `from` to `to`, top to bottom when
// `vertical`, else left to right. Below 24 bits per pixel each band is a
// FillRect with a brush of its own, from 24 bits an opaque ExtTextOut; at
// 8 bits or fewer the gradient ends at light grey. Bands are counted in
// device pixels; the mapping mode is left as it was.
void fill_gradient_bands(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool vertical);

// A tooth cell's selected look: above 8 bits a vertical gradient between
// 0xDCDCE0 and 0xC0C0C8 (light towards the roots of either jaw), else a
// fill with `brush`.
void fill_cell_background(HDC dc, const RECT& rect, HBRUSH brush, bool upper_jaw);

}  // namespace dentchart

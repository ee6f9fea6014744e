// The realistic look of a tooth: its picture cut from the mouth bitmaps
// (straight, leaning or displaced row by row), the deciduous tooth drawn
// again smaller, and the green outline of a marked tooth over it. Every
// painter answers 1 when it drew and 0 when the schematic drawing must take
// over (8 bits per pixel or fewer, a picture, memory DC or cut-out that
// cannot be had).
#pragma once

#include "tilt.h"
#include "win/gdi.h"

namespace dentchart {

struct RealisticRequest {
    int quadrant = 0;
    int tooth = 0;
    int views = 3; // 0x01 occlusal, 0x02 side
    bool cell_selected = false;
    Tilt tilt;
};

// The marked tooth's pen colour, which asks for the outlines over the picture.
inline constexpr COLORREF kMarkedPen = RGB(0, 255, 0);

int draw_realistic_tooth(HDC dc, const RealisticRequest& request);
int draw_deciduous_tooth(HDC dc, const RealisticRequest& request);
int draw_tilted_realistic_tooth(HDC dc, const RealisticRequest& request);

// A copy of a W x H cut-out (selected in no DC) leaning or displaced as the
// tilt says, each source row stretched into a one-pixel band; rows no band
// reaches keep black (teeth) or white (mask). Compatible with `dc`; null
// when it cannot be made.
HBITMAP tilt_bitmap(HDC dc, HBITMAP cut_out, int width, int height, int quadrant, int tooth,
                    Tilt tilt, bool mask);

} // namespace dentchart

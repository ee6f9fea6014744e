#include "background.h"

#include "chart_geometry.h"
#include "gradient.h"
#include "gums.h"

namespace dentchart {

int draw_chart_background(HDC dc, bool short_layout) {
    const bool palette = GetDeviceCaps(dc, BITSPIXEL) <= 8;
    if (!short_layout) {
        const RECT chart{0, 0, kFullWidth, kFullHeight};
        if (!palette) return draw_gums_rect(dc, chart, chart);
        FillRect(dc, &chart, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    const COLORREF gums = 0x6861B5, dark = 0x0A0A14;
    fill_gradient_bands(dc, RECT{0, 70, kFullWidth, 135}, gums, dark, true);
    fill_gradient_bands(dc, RECT{0, 135, kFullWidth, 231}, dark, gums, true);
    if (palette) return 1;
    // The upper gums where they are; the lower ones 50 units higher, as the
    // short layout draws the lower jaw.
    if (!draw_gums_rect(dc, RECT{0, 0, kFullWidth, 95}, RECT{0, 0, kFullWidth, 95})) return 0;
    return draw_gums_rect(dc, RECT{0, 235, kFullWidth, kFullHeight}, RECT{0, 185, kFullWidth, kShortHeight});
}

}  // namespace dentchart

#include "background.h"

#include "chart_geometry.h"
#include "gradient.h"

namespace dentchart {

int draw_chart_background(HDC dc, bool short_layout) {
    if (!short_layout) {
        const RECT chart{0, 0, kFullWidth, kFullHeight};
        FillRect(dc, &chart, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    const COLORREF gums = 0x6861B5, dark = 0x0A0A14;
    fill_gradient_bands(dc, RECT{0, 70, kFullWidth, 135}, gums, dark, true);
    fill_gradient_bands(dc, RECT{0, 135, kFullWidth, 231}, dark, gums, true);
    return 1;
}

}  // namespace dentchart

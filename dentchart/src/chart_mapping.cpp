/*
 * Maps chart units onto a window's client area and uses that mapping to hit-test and repaint
 * teeth. Each window call takes a DC through the scoped owner, converts points or corners with it
 * and gives the DC back on return. The window calls use the full mapping in both layouts; the
 * short layout only changes the rectangle's edges before conversion.
 */
#include "chart_mapping.h"

#include "chart_geometry.h"

namespace dentchart {
namespace {

// The window's DC with the full mapping, released when it goes.
class ChartDc {
public:
    explicit ChartDc(HWND window) : window_(window), dc_(chart_dc(window)) {}
    ~ChartDc() { ReleaseDC(window_, dc_); }
    ChartDc(const ChartDc&) = delete;
    ChartDc& operator=(const ChartDc&) = delete;
    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// LPtoDP takes the mapping from the DC, so the chart mapping must be set before this call.
RECT to_device(HDC dc, POINT first, POINT second) {
    POINT corners[2] = {first, second};
    LPtoDP(dc, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

void set_chart_mapping(HDC dc, int client_width, int client_height, Layout layout) {
    // The mode comes first, because GDI ignores extent changes while a fixed mode such as MM_TEXT
    // is set.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, kFullWidth, layout == Layout::Full ? kFullHeight : kShortHeight, nullptr);
    SetViewportOrgEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, client_width - 2, client_height - 2, nullptr);
}

HDC chart_dc(HWND window) {
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    set_chart_mapping(dc, client.right, client.bottom, Layout::Full);
    return dc;
}

bool tooth_hit_test(HWND window, int quadrant, int tooth, int x, int y) {
    ChartDc dc(window);
    POINT p{x, y};
    DPtoLP(dc, &p, 1);
    RECT r = tooth_record(quadrant, tooth).rect;
    if (upper_jaw(quadrant)) r.bottom -= 8;
    return PtInRect(&r, p) != FALSE;
}

void invalidate_tooth(HWND window, int quadrant, int tooth, Layout layout) {
    ChartDc dc(window);
    const RECT& r = tooth_record(quadrant, tooth).rect;
    const int left = (quadrant == 1 || quadrant == 2) ? r.left - 2 : r.left - 1;
    // Only the top moves; the bottom stays at the full layout's place, so the rectangle grows by
    // 50 units.
    const int top = layout == Layout::Short && !upper_jaw(quadrant) ? r.top - kShortLowerShift : r.top;
    const RECT device = to_device(dc, {left, top}, {r.right + 2, r.bottom});
    InvalidateRect(window, &device, TRUE);
}

void invalidate_tooth_range(HWND window, int from, int to) {
    // Deciduous numbers drop by 40: 51 becomes 11 and 85 becomes 45.
    if (from > 50) from -= 40;
    if (to > 50) to -= 40;
    auto invalidate = [&](int number) {
        if (valid_tooth_number(number))
            invalidate_tooth(window, number / 10 - 1, number % 10 - 1, Layout::Full);
    };
    if (from == to) {
        invalidate(from);
        return;
    }
    if (!valid_tooth_number(to)) {
        invalidate(from);
        return;
    }
    // Each step moves one tooth along the arch or lands on `to`; the bound
    // only guards against numbers no caller passes.
    for (int steps = 0; from != to && steps < 64; ++steps) {
        // The step comes before the repaint, so 13 to 11 repaints 12 and 11 but not 13.
        from = next_tooth_number(from, to);
        invalidate(from);
    }
}

RECT tooth_device_rect(HWND window, int quadrant, int tooth, Layout layout) {
    ChartDc dc(window);
    const RECT& r = tooth_record(quadrant, tooth).rect;
    // The bottom rises by 50 units for both jaws here, unlike the repaint rectangle, which moves
    // the lower jaw's top.
    const int bottom = layout == Layout::Short ? r.bottom - kShortLowerShift : r.bottom;
    return to_device(dc, {r.left, r.top}, {r.right, bottom});
}

}  // namespace dentchart

/*
 * Implements the calls that set and read a DC's mapping mode, origins and extents, and that
 * convert arrays of points. Each call looks up the DC first and then works directly on its
 * DcState, and the setters hand back the old value before changing it. Extents go through two
 * shared helpers, which leave them alone in the fixed modes and even out the scales in
 * MM_ISOTROPIC. An application therefore has to choose MM_ISOTROPIC or MM_ANISOTROPIC before its
 * own extents take effect. The conversions use the formulas in mapping.h, which read the same
 * state.
 */
#include "mapping.h"

#include <cstdlib>

#include "win/errors.h"

using namespace zw::gdi;

namespace {

// MM_ISOTROPIC keeps one unit the same size on both axes: the viewport
// extent of the axis with the larger scale shrinks to the other's scale.
void adjust_isotropic(DcState& st) {
    if (st.map_mode != MM_ISOTROPIC) return;
    // With a zero extent on either side there is no scale to compare, and the divisions below
    // would have no meaning.
    if (st.window_ext.cx == 0 || st.window_ext.cy == 0 || st.viewport_ext.cx == 0 || st.viewport_ext.cy == 0) return;
    // Only magnitudes are compared; the sign of a changed extent is put back afterwards, so an
    // axis that runs backwards keeps its direction.
    long long wx = std::llabs(st.window_ext.cx), wy = std::llabs(st.window_ext.cy);
    long long vx = std::llabs(st.viewport_ext.cx), vy = std::llabs(st.viewport_ext.cy);
    // Compare vx / wx with vy / wy without division.
    if (vx * wy < vy * wx) {
        // With a window of 1000 x 500 and a viewport of 300 x 400, y has the larger scale (0.8
        // against 0.3), so cy becomes 300 * 500 / 1000 = 150, or -150 if it was negative.
        long long v = scale_round(vx, wy, wx);
        st.viewport_ext.cy = static_cast<LONG>(st.viewport_ext.cy < 0 ? -v : v);
    } else if (vx * wy > vy * wx) {
        long long v = scale_round(vy, wx, wy);
        st.viewport_ext.cx = static_cast<LONG>(st.viewport_ext.cx < 0 ? -v : v);
    }
    // Shrinking can round an extent to 0, as with a window of 1000 x 1 and a viewport of 100 x
    // 100, where cy would be 0.1. Since to_logical() divides by the viewport extent, it must stay
    // non-zero.
    if (st.viewport_ext.cx == 0) st.viewport_ext.cx = 1;
    if (st.viewport_ext.cy == 0) st.viewport_ext.cy = 1;
}

bool extents_settable(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// The window or viewport extent, set outright or scaled; both are fixed
// outside the two modes that let the application choose them.
BOOL set_extent(HDC hdc, SIZE DcState::*extent, int x, int y, LPSIZE previous) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    // Filled in before the checks, so the caller gets the current extent even when the call goes
    // on to change nothing or to fail.
    if (previous) *previous = dc->st.*extent;
    // Reports success without a change, and comes before the zero test: in MM_TEXT even a zero
    // extent returns TRUE.
    if (!extents_settable(dc->st.map_mode)) return TRUE;
    if (x == 0 || y == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->st.*extent = SIZE{x, y};
    // Even a new window extent changes the viewport here, so call order matters in MM_ISOTROPIC.
    // From 1 x 1 extents, a window of 200 x 100 followed by a viewport of 200 x 100 keeps both,
    // while the viewport first is cut to 100 x 100 and then to 100 x 50.
    adjust_isotropic(dc->st);
    return TRUE;
}

BOOL scale_extent(HDC hdc, SIZE DcState::*extent, int xnum, int xdenom, int ynum, int ydenom, LPSIZE previous) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.*extent;
    if (!extents_settable(dc->st.map_mode)) return TRUE;
    if (xdenom == 0 || ydenom == 0) return FALSE;
    // The product is taken in 64 bits, and the division drops the fraction instead of rounding: 5
    // scaled by 1/2 gives 2, and -5 gives -2.
    int x = static_cast<int>(static_cast<long long>((dc->st.*extent).cx) * xnum / xdenom);
    int y = static_cast<int>(static_cast<long long>((dc->st.*extent).cy) * ynum / ydenom);
    // An extent of 1 scaled by 1/2 comes out as 0, which is refused before anything is stored.
    if (x == 0 || y == 0) return FALSE;
    dc->st.*extent = SIZE{x, y};
    adjust_isotropic(dc->st);
    return TRUE;
}

}  // namespace

int SetMapMode(HDC hdc, int mode) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return 0;
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DcState& st = dc->st;
    int previous = st.map_mode;
    st.map_mode = mode;
    // The metric modes fix their extents from the device's size; the
    // origins stay as they were.
    int hres = device_caps(*dc, HORZRES), vres = device_caps(*dc, VERTRES);
    int hsize = device_caps(*dc, HORZSIZE), vsize = device_caps(*dc, VERTSIZE);
    // Units per millimetre are per_mm_x10 / denominator. MM_LOENGLISH has 100 units per inch, so
    // 100 / 25.4 is written 1000 / 254, and a device 271 mm wide gets a window extent of 1067.
    auto metric = [&](long long per_mm_x10, long long denominator) {
        // Window extent: the device's size in the mode's units.
        st.window_ext = SIZE{static_cast<LONG>(scale_round(hsize, per_mm_x10, denominator)),
                             static_cast<LONG>(scale_round(vsize, per_mm_x10, denominator))};
        // The negative height makes y grow upwards in the metric modes, while MM_TEXT has it
        // growing downwards.
        st.viewport_ext = SIZE{hres, -vres};
    };
    switch (mode) {
    case MM_TEXT:
        st.window_ext = SIZE{1, 1};
        st.viewport_ext = SIZE{1, 1};
        break;
    case MM_LOMETRIC: metric(10, 1); break;
    case MM_HIMETRIC: metric(100, 1); break;
    case MM_LOENGLISH: metric(1000, 254); break;
    case MM_HIENGLISH: metric(10000, 254); break;
    case MM_TWIPS: metric(14400, 254); break;
    // Starts from the extents the previous mode left and only evens out their scales;
    // MM_ANISOTROPIC keeps them exactly as they are.
    case MM_ISOTROPIC: adjust_isotropic(st); break;
    default: break;
    }
    // A device that reports a size of 0 mm would leave a zero window extent. It is the divisor in
    // to_device(), and scale_round() answers 0 for a zero divisor, so every point would land on
    // the viewport origin.
    if (st.window_ext.cx == 0) st.window_ext.cx = 1;
    if (st.window_ext.cy == 0) st.window_ext.cy = 1;
    return previous;
}

int GetMapMode(HDC hdc) {
    Dc* dc = dc_or_error(hdc);
    return dc ? dc->st.map_mode : 0;
}

// The window origin is in logical units and the viewport origin in device units. Both can be set
// in every mapping mode, unlike the extents.
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.window_org;
    dc->st.window_org = POINT{x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (origin) *origin = dc->st.window_org;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.viewport_org;
    dc->st.viewport_org = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (origin) *origin = dc->st.viewport_org;
    return TRUE;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.window_org;
    dc->st.window_org.x += dx;
    dc->st.window_org.y += dy;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.viewport_org;
    dc->st.viewport_org.x += dx;
    dc->st.viewport_org.y += dy;
    return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE previous) {
    return set_extent(hdc, &DcState::window_ext, x, y, previous);
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE extent) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (extent) *extent = dc->st.window_ext;
    return TRUE;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE previous) {
    return set_extent(hdc, &DcState::viewport_ext, x, y, previous);
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE extent) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (extent) *extent = dc->st.viewport_ext;
    return TRUE;
}

BOOL ScaleViewportExtEx(HDC hdc, int xnum, int xdenom, int ynum, int ydenom, LPSIZE previous) {
    return scale_extent(hdc, &DcState::viewport_ext, xnum, xdenom, ynum, ydenom, previous);
}

BOOL ScaleWindowExtEx(HDC hdc, int xnum, int xdenom, int ynum, int ydenom, LPSIZE previous) {
    return scale_extent(hdc, &DcState::window_ext, xnum, xdenom, ynum, ydenom, previous);
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    // A null array is accepted when count is zero or negative, since the loop then touches
    // nothing.
    if (!points && count > 0) return FALSE;
    // Converted in place, each coordinate rounded to a whole unit, so a round trip can lose
    // detail: with a window extent of 3 and a viewport extent of 1, logical 1 becomes device 0 and
    // comes back as 0.
    for (int i = 0; i < count; ++i) points[i] = to_logical(dc->st, points[i]);
    return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (!points && count > 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = to_device(dc->st, points[i]);
    return TRUE;
}

#include "dialog_units.h"

#include "win/core.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "zw/codepage.h"

namespace zw::win {

namespace {

struct Pinned {
    const char* face;
    int points;
    BaseUnits units;
};

// The target system's base units at 96 dots per inch. "Helv" 7 maps to the
// smallest size of the raster face, the one of 8 points.
constexpr Pinned kPinned[] = {
    {"MS Sans Serif", 8, {6, 13}},  {"Helv", 8, {6, 13}},    {"Helv", 7, {6, 13}},    {"MS Shell Dlg", 8, {6, 13}},
    {"MS Shell Dlg 2", 8, {6, 13}}, {"Tahoma", 8, {6, 13}},  {"MS Sans Serif", 10, {7, 16}},
    {"Arial", 8, {6, 14}},          {"System", 10, {8, 16}}, {"Courier New", 8, {7, 14}},
};

} // namespace

BaseUnits system_base_units() {
    return {8, 16};
}

BaseUnits font_base_units(const char* face, int point_size, HFONT font) {
    for (const Pinned& p : kPinned)
        if (face && p.points == point_size && zw::equal_nocase_1252(p.face, face)) return p.units;
    // Other fonts: the average width of the letters, and the font height.
    HDC dc = GetDC(HWND());
    HGDIOBJ old = SelectObject(dc, font);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32(dc, letters, 52, &size);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    BaseUnits u;
    u.x = (size.cx / 26 + 1) / 2;
    u.y = tm.tmHeight;
    if (u.x <= 0 || u.y <= 0) return system_base_units();
    return u;
}

RECT map_dialog_rect(const RECT& r, BaseUnits u) {
    return {MulDiv(r.left, u.x, 4), MulDiv(r.top, u.y, 8), MulDiv(r.right, u.x, 4),
            MulDiv(r.bottom, u.y, 8)};
}

RECT map_dialog_box(int x, int y, int cx, int cy, BaseUnits u) {
    int left = MulDiv(x, u.x, 4), top = MulDiv(y, u.y, 8);
    return {left, top, left + MulDiv(cx, u.x, 4), top + MulDiv(cy, u.y, 8)};
}

} // namespace zw::win

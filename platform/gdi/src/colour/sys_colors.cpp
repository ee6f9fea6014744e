/*
 * Keeps the table of system colours and one lazily made brush for each, both in a single static
 * state. Reading a colour goes straight to the table, while asking for its brush creates the brush
 * on first use and hands out the same handle afterwards. Setting or resetting colours updates the
 * table and also recolours the brushes already made, so handles that callers hold paint with the
 * new colour.
 */
#include "sys_colors.h"

#include <array>

#include "objects.h"
#include "zw/gdi_surface.h"

namespace zw::gdi {

namespace {

// The classic Windows scheme, as COLORREF values.
constexpr std::array<COLORREF, kSysColorCount> kClassic = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(192, 192, 192),  // 25: unused
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};

struct SysColors {
    std::array<COLORREF, kSysColorCount> colors = kClassic;
    // An empty handle means that the brush of this colour has not been asked for yet.
    std::array<HBRUSH, kSysColorCount> brushes{};
};

SysColors& sys() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static SysColors s;
    return s;
}

}  // namespace

HBRUSH brush_or_sys_color(HBRUSH brush) {
    // Values 1 to 31 are taken as colour index plus one: 6 gives index 5, COLOR_WINDOW. The offset
    // leaves 0 free to mean no brush.
    if (brush.value >= 1 && brush.value <= static_cast<std::uint32_t>(kSysColorCount)) return GetSysColorBrush(static_cast<int>(brush.value - 1));
    return brush;
}

void set_sys_colors(int count, const int* indices, const COLORREF* colors) {
    if (!indices || !colors) return;
    SysColors& s = sys();
    for (int i = 0; i < count; ++i) {
        int index = indices[i];
        // An index outside the table is skipped and the remaining pairs still apply.
        if (index < 0 || index >= kSysColorCount) continue;
        s.colors[static_cast<std::size_t>(index)] = colors[i] & 0xFFFFFF;
        // The brush object is changed in place rather than replaced, so its handle stays the same.
        if (BrushObject* b = find_brush(s.brushes[static_cast<std::size_t>(index)])) b->color = colors[i] & 0xFFFFFF;
    }
}

void reset_sys_colors() {
    SysColors& s = sys();
    s.colors = kClassic;
    for (int i = 0; i < kSysColorCount; ++i)
        if (BrushObject* b = find_brush(s.brushes[static_cast<std::size_t>(i)])) b->color = kClassic[static_cast<std::size_t>(i)];
}

}  // namespace zw::gdi

using namespace zw::gdi;

DWORD GetSysColor(int index) {
    // An unknown index gives 0, which is also the value of black, so the result alone does not
    // reveal the error.
    if (index < 0 || index >= kSysColorCount) return 0;
    return sys().colors[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kSysColorCount) return HBRUSH();
    HBRUSH& b = sys().brushes[static_cast<std::size_t>(index)];
    // The brush takes the colour current at this moment; later changes reach it through
    // set_sys_colors and reset_sys_colors.
    if (!b) b = make_solid_brush(sys().colors[static_cast<std::size_t>(index)], true);
    return b;
}

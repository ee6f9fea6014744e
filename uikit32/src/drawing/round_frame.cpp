/*
 * Draws two-coloured rounded frames, and finds the window that stands for a control when focus
 * moves. A frame is the same RoundRect outline drawn twice, each pass with another part clipped
 * away. The focus functions treat a window inside a combo as part of that combo.
 */
#include "round_frame.h"

#include <initializer_list>

#include "class_names.h"
#include "frame_helpers.h"
#include "win/gdi.h"
#include "win/user.h"

namespace uikit32 {
namespace {

// One colour's pass: the rounded outline with the given bands clipped out.
void outline_pass(HDC dc, const RECT& r, int d, COLORREF colour,
                  std::initializer_list<RECT> clipped_out) {
    // The saved state brings back the caller's clipping region, so the exclusions of one pass do
    // not reach the next.
    int saved = SaveDC(dc);
    for (const RECT& c : clipped_out) ExcludeClipRect(dc, c.left, c.top, c.right, c.bottom);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    // The hollow brush leaves the inside of the frame as it was.
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    RoundRect(dc, r.left, r.top, r.right, r.bottom, d, d);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    RestoreDC(dc, saved);
}

} // namespace

// Integer arithmetic for about 0.354 * d: d = 10 gives 7570 / 2000 = 3, so e is 7.
int RoundFrameSplit(int d) {
    return (d * 707 + 500) / 2000;
}

void DrawRoundFrame3D(HDC dc, const RECT* rect, int d, COLORREF lower_right, COLORREF upper_left) {
    if (!rect) return;
    const RECT& r = *rect;
    int c = RoundFrameSplit(d), e = d - c;
    outline_pass(dc, r, d, upper_left, {RECT{r.left + e, r.top + e, r.right, r.bottom}});
    // This pass comes second, so its colour wins where both passes leave the outline visible, at
    // the upper-right and lower-left corners.
    outline_pass(dc, r, d, lower_right, {RECT{r.left, r.top, r.right - c, r.bottom - c}});
}

void DrawRoundCorners3D(HDC dc, const RECT* rect, int d, COLORREF lower_right,
                        COLORREF upper_left) {
    if (!rect) return;
    const RECT& r = *rect;
    int c = RoundFrameSplit(d), e = d - c;
    // Clipping out this full-height middle strip and the full-width one below leaves only the d by
    // d corner squares.
    RECT across{r.left + d, r.top, r.right - d, r.bottom};
    RECT down{r.left, r.top + d, r.right, r.bottom - d};
    outline_pass(dc, r, d, upper_left,
                 {RECT{r.left + e, r.top + e, r.right, r.bottom}, across, down});
    outline_pass(dc, r, d, lower_right,
                 {RECT{r.left, r.top, r.right - c, r.bottom - c}, across, down});
}

HWND MapToOwningCombo(HWND window) {
    if (!window) return nullptr;
    HWND parent = GetParent(window);
    return parent && IsZwComboWindow(parent) ? parent : window;
}

HWND GetFocusControl() {
    return MapToOwningCombo(GetFocus());
}

void PostFocusStep(HWND control, bool backwards) {
    HWND dialog = GetParent(control);
    // The edit or list inside a combo has the combo as parent, so the dialog is one level further
    // up; system combos count here too.
    if (dialog && (IsZwComboWindow(dialog) || ClassNameStartsWith(dialog, "COMB")))
        dialog = GetParent(dialog);
    if (dialog) PostMessage(dialog, WM_NEXTDLGCTL, backwards ? 1 : 0, 0);
}

} // namespace uikit32

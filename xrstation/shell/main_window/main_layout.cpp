/*
 * Lays out the main window once and then holds its proportions while it is resized.
 * LayoutMainWindow creates the patient panel, fits the window round it and stores the resulting
 * size in MainLayout.reference. Later NoteMainFramePress records which kind of border was pressed,
 * and KeepMainAspect uses both values to correct each proposed size before Windows applies it. The
 * layout has to run first; until then the 640 x 480 proportions apply.
 */
#include "main_layout.h"

#include "patient_panel.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/paint.h"
#include "xrres_ids.h"

MainLayoutState MainLayout;

namespace {

constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;

int frame_width() {
    return GetSystemMetrics(SM_CXFRAME);
}
int frame_height() {
    return GetSystemMetrics(SM_CYFRAME);
}

// The rectangle of a window relative to the main window's top-left corner.
RECT rect_in_window(HWND main, HWND child) {
    RECT outer, r;
    GetWindowRect(main, &outer);
    GetWindowRect(child, &r);
    OffsetRect(&r, -outer.left, -outer.top);
    return r;
}

void size_window(HWND w, int width, int height) {
    SetWindowPos(w, HWND(), 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void LayoutMainWindow(HWND main) {
    const int fw = frame_width(), fh = frame_height();
    // A provisional size, so that the panel is created in a window of known dimensions; the final
    // size follows from the panel below.
    size_window(main, kBaseWidth + 2 * fw, kBaseHeight + 2 * fh);

    HWND panel = CreatePatientPanel(main);
    // Without a panel the reference stays at -1, and KeepAspectSize falls back to 640 x 480.
    if (!panel) return;

    // The panel stands at the top-right corner of the first command button.
    POINT anchor{0, 0};
    if (HWND first = GetDlgItem(main, IDC_MAIN_PREVIOUS_PATIENT)) {
        RECT r;
        GetWindowRect(first, &r);
        anchor = {r.right, r.top};
        ScreenToClient(main, &anchor);
    }
    RECT panel_rect;
    GetWindowRect(panel, &panel_rect);
    int panel_width = panel_rect.right - panel_rect.left;
    const int panel_height = panel_rect.bottom - panel_rect.top;
    // On a screen 640 pixels wide the panel takes just what the command column leaves: with the
    // anchor at 90 it becomes 550 wide.
    if (GetSystemMetrics(SM_CXSCREEN) == kBaseWidth) panel_width = kBaseWidth - anchor.x;

    const int menu_height = GetMenu(main) ? GetSystemMetrics(SM_CYMENU) : 0;
    size_window(main, anchor.x + panel_width + 2 * fw,
                menu_height + 2 * anchor.y + panel_height + fh);
    SetWindowPos(panel, HWND(), anchor.x, anchor.y, panel_width, panel_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // The last command button reaches down to the panel's bottom edge.
    if (HWND quit = GetDlgItem(main, IDC_MAIN_QUIT)) {
        RECT r;
        GetWindowRect(quit, &r);
        POINT top_left{r.left, r.top};
        ScreenToClient(main, &top_left);
        // The height is the panel's bottom edge less the button's top, both in client coordinates.
        SetWindowPos(quit, HWND(), top_left.x, top_left.y, r.right - r.left + 1,
                     anchor.y + panel_height - top_left.y, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Below the panel, as far again as the panel stands from the top, runs
    // the status line across the whole window.
    const RECT in_window = rect_in_window(main, panel);
    const int width = in_window.right + fw;
    const int height = in_window.bottom + anchor.y;
    size_window(main, width, height);
    // Only the frames are subtracted, so the caption and menu heights stay part of the reference
    // height. KeepAspectSize subtracts the same frames, which keeps the two consistent.
    MainLayout.reference = {width - 2 * fw, height - 2 * fh};
    RECT client;
    GetClientRect(main, &client);
    if (HWND status = GetDlgItem(main, IDC_MAIN_STATUS_LINE)) {
        const int top = panel_height + anchor.y;
        SetWindowPos(status, HWND(), 0, top, client.right, client.bottom - top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The client width is known only after the final sizing, so the panel is now stretched or
    // shrunk to end at its right edge.
    SetWindowPos(panel, HWND(), 0, 0, client.right - anchor.x, panel_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The side that moved leads and the other is computed from it. With reference 640 x 480, frames 8
// x 8 and a current size of 648 x 488, a proposed width of 808 gives a height of 800 * 480 / 640 +
// 8 = 608. When both sides changed, `vertical` lets the height lead; when neither did, the
// proposal is returned as it is.
SIZE KeepAspectSize(SIZE reference, SIZE frames, SIZE current, SIZE proposed, bool vertical) {
    if (reference.cx <= 0 || reference.cy <= 0) reference = {kBaseWidth, kBaseHeight};
    const bool height_changed = proposed.cy != current.cy;
    const bool width_changed = proposed.cx != current.cx;
    SIZE result = proposed;
    if (height_changed && (vertical || !width_changed))
        result.cx = (proposed.cy - frames.cy) * reference.cx / reference.cy + frames.cx;
    else if (width_changed)
        result.cy = (proposed.cx - frames.cx) * reference.cy / reference.cx + frames.cy;
    return result;
}

void KeepMainAspect(HWND main, WINDOWPOS* pos) {
    // With SWP_NOSIZE the proposed width and height carry no meaning, so they are left alone.
    if (!pos || (pos->flags & SWP_NOSIZE) || !GetProp(main, MAKEINTATOM(PROP_CTRLSIZES))) return;
    RECT now;
    GetWindowRect(main, &now);
    const SIZE kept = KeepAspectSize(MainLayout.reference, {2 * frame_width(), 2 * frame_height()},
                                     {now.right - now.left, now.bottom - now.top},
                                     {pos->cx, pos->cy}, MainLayout.vertical_sizing);
    pos->cx = kept.cx;
    pos->cy = kept.cy;
}

void NoteMainFramePress(int hit_test) {
    // Left and right borders are codes 10 and 11, outside the range, so there the width leads.
    // Corners are inside it, so the height leads. A press elsewhere on the frame, such as the
    // caption, clears the flag.
    MainLayout.vertical_sizing = hit_test >= HTTOP && hit_test <= HTBOTTOMRIGHT;
}

// System colours and parameters.
#include "messaging.h"
#include "nc_frame.h"
#include "painting.h"
#include "screen_metrics.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"
#include "zw/gdi_surface.h"

using namespace zw::win;

BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors) {
    // A count of 0 is valid even with null arrays.
    if (count < 0 || (count > 0 && (!elements || !colors))) return FALSE;
    zw::gdi::set_sys_colors(count, elements, colors);
    std::vector<HWND> tops;
    // Handles are collected first because a window may be created or destroyed while handling the
    // message, which would upset a walk over the live child list.
    for (Window* c : desktop()->children) tops.push_back(c->handle);
    for (HWND h : tops) send(h, WM_SYSCOLORCHANGE, 0, 0);
    // Repainting waits until every window has heard of the change. Each handle is looked up again,
    // as its window may be gone by now.
    for (HWND h : tops)
        if (Window* w = find_window(h)) invalidate(w, nullptr, true, true, true);
    return TRUE;
}

// Reads need a target in pvParam and fail without one. The second and fourth arguments are
// ignored.
BOOL SystemParametersInfo(UINT action, UINT, PVOID pvParam, UINT) {
    switch (action) {
    case SPI_GETWORKAREA:
        if (!pvParam) return FALSE;
        *static_cast<RECT*>(pvParam) = screen_rect();
        return TRUE;
    case SPI_GETBORDER:
        if (!pvParam) return FALSE;
        *static_cast<INT*>(pvParam) = 1;
        return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETSCREENSAVEACTIVE:
        // One case serves both questions: full window dragging is reported as on, the screen saver
        // as off.
        if (!pvParam) return FALSE;
        *static_cast<BOOL*>(pvParam) = action == SPI_GETDRAGFULLWINDOWS ? TRUE : FALSE;
        return TRUE;
    case SPI_GETGRADIENTCAPTIONS:
        if (!pvParam) return FALSE;
        *static_cast<BOOL*>(pvParam) = gradient_captions() ? TRUE : FALSE;
        return TRUE;
    case SPI_GETKEYBOARDDELAY:
    case SPI_GETKEYBOARDSPEED:
        if (!pvParam) return FALSE;
        *static_cast<INT*>(pvParam) = action == SPI_GETKEYBOARDDELAY ? 1 : 31;
        return TRUE;
    case SPI_SETGRADIENTCAPTIONS:
        // The new setting is the pointer value itself, not something it points to: null turns
        // gradients off, anything else on.
        set_gradient_captions(pvParam != nullptr);
        for (Window* c : desktop()->children) invalidate(c, nullptr, false, true, false);
        return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
        return TRUE;
    default:
        return FALSE;
    }
}

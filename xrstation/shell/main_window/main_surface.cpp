/*
 * Handles the messages that concern the main window's look and size: painting, background,
 * resizing and the hidden click on the practice band. HandleMainSurfaceMessage returns true when
 * the message is finished and *result holds the answer; on false *result is untouched and the
 * caller goes on with its own handling. TickCaptionClock shares the clock preference with the
 * paint path, so that both agree on which window carries the clock.
 */
#include "main_surface.h"

#include "caption_clock.h"
#include "dialog_items.h"
#include "main_layout.h"
#include "practice_band.h"
#include "preferences.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"

namespace {

// A caller asking for the texture alone sets this text colour.
constexpr COLORREF kTextureOnlyRequest = 0x030201;
constexpr int kMainTexture = 1;
constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;

// Windows handles have 32 significant bits even in a 64-bit program, so the narrowing loses
// nothing.
HDC dc_of(WPARAM wp) {
    return HDC(static_cast<std::uint32_t>(wp));
}

void on_paint(HWND main) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(main, &ps);
    PaintPracticeBand(main, dc);
    EndPaint(main, &ps);
    // The clock lies outside the client area and uses its own device context, so it is drawn after
    // EndPaint.
    if (!Prefs.clock_on_active_window) PaintCaptionClock(main);
}

void on_erase(HWND main, HDC dc) {
    // In an ordinary erase the visible children and the band are cut out of the clip region, so
    // the texture does not flicker over them. The band is painted before it is cut out, or its own
    // drawing would be clipped away. A texture-only request skips all this and gets an
    // uninterrupted texture.
    if (GetTextColor(dc) != kTextureOnlyRequest) {
        for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) continue;
            RECT r;
            GetWindowRect(child, &r);
            POINT a{r.left, r.top}, b{r.right, r.bottom};
            ScreenToClient(main, &a);
            ScreenToClient(main, &b);
            ExcludeClipRect(dc, a.x, a.y, b.x, b.y);
        }
        PaintPracticeBand(main, dc);
        RECT band;
        GetPracticeBandRect(main, &band);
        ExcludeClipRect(dc, band.left, band.top, band.right, band.bottom);
    }
    PaintDialogTexture(main, dc, kMainTexture);
}

} // namespace

bool HandleMainSurfaceMessage(HWND main, UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    switch (message) {
    case WM_PAINT:
        on_paint(main);
        *result = 0;
        return true;
    case WM_ERASEBKGND:
        on_erase(main, dc_of(wp));
        *result = 1;
        return true;
    case WM_SIZE:
        // Minimising is skipped, as it would scale the controls to an almost empty window.
        if (wp != SIZE_MINIMIZED) ZwResizeTheControls(main);
        return false;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        // With 4-pixel frames the smallest size is 632 x 472.
        info->ptMinTrackSize = {kBaseWidth - 2 * GetSystemMetrics(SM_CXFRAME),
                                kBaseHeight - 2 * GetSystemMetrics(SM_CYFRAME)};
        return false;
    }
    case WM_WINDOWPOSCHANGING:
        KeepMainAspect(main, reinterpret_cast<WINDOWPOS*>(lp));
        return false;
    case WM_NCLBUTTONDOWN:
        NoteMainFramePress(static_cast<int>(wp));
        return false;
    case WM_LBUTTONDOWN:
        // Shift and Ctrl must both be held; any other click is left to the caller.
        if ((wp & (MK_SHIFT | MK_CONTROL)) != (MK_SHIFT | MK_CONTROL)) return false;
        EditPracticeBandColour(main, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        *result = 0;
        return true;
    default:
        return false;
    }
}

void TickCaptionClock(HWND main) {
    if (!Prefs.clock_on_active_window) {
        PaintCaptionClock(main);
        return;
    }
    // GetLastActivePopup returns the main window itself when it owns no active popup, so the clock
    // then appears there.
    HWND popup = GetLastActivePopup(main);
    if (IsWindow(popup)) PaintCaptionClock(popup);
}

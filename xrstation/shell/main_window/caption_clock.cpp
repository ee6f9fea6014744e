/*
 * Draws a digital clock into the caption bar of a window, outside its client area.
 * PaintCaptionClock gathers the window's style, title width, font measurements and system metrics
 * into a CaptionClockGeometry, and CaptionClockBox turns that into a rectangle or declines when
 * space is short. The two calculating functions touch no window, so they depend on their arguments
 * alone. Nothing is remembered between calls: each paint measures again and reads the local time
 * anew.
 */
#include "caption_clock.h"

#include <cstdio>
#include <cstring>

#include "frame_drawing.h"
#include "preferences.h"
#include "shared_gdi.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/system_info.h"
#include "win/time.h"
#include "win/user.h"

namespace {

// Measuring a fixed sample keeps the box the same width whatever the time, so it does not shift
// from one second to the next.
constexpr char kClockSample[] = "99999999";
constexpr int kClockColour = 10; // lime

// True only when all the bits are set. WS_CAPTION is made of two bits, one of them WS_BORDER, so a
// simple non-zero test would accept a window with a border and no caption.
bool has(DWORD style, DWORD bits) {
    return (style & bits) == bits;
}

} // namespace

// GetVersion's layout: major version in the low byte, minor in the next, top bit clear on the NT
// family. Without NT, version 3.10 gives 310, below 312, so one button per box; 4.0 gives 400, so
// a window with either box counts 3 buttons.
int CaptionButtonCount(DWORD style, DWORD version) {
    const int major = static_cast<int>(version & 0xFF),
              minor = static_cast<int>((version >> 8) & 0xFF);
    const bool nt = !(version & 0x80000000u);
    const bool boxes_with_close = nt || major * 100 + minor >= 312;
    if (boxes_with_close) return 1 + ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ? 2 : 0);
    return (style & WS_MINIMIZEBOX ? 1 : 0) + (style & WS_MAXIMIZEBOX ? 1 : 0);
}

std::optional<RECT> CaptionClockBox(const CaptionClockGeometry& g) {
    // A 400-pixel window with a 100-pixel title leaves 150 on each side, so a 60-pixel clock fits.
    if ((g.window_width - g.title_width) / 2 < g.clock.cx) return std::nullopt;
    const bool sizing = has(g.style, WS_THICKFRAME);
    const bool modal = !sizing && has(g.style, DS_MODALFRAME);
    RECT box;
    box.top = 1 + (sizing ? g.frame.cy + 1 : modal ? g.dialog_frame.cy + 2 : 2);
    box.bottom = box.top + g.clock.cy;
    if (g.at_left) {
        box.left = (has(g.style, WS_SYSMENU) ? g.button_width : 0) +
                   (sizing  ? g.frame.cx
                    : modal ? g.dialog_frame.cx
                            : 0) +
                   2;
        box.right = box.left + g.clock.cx;
    } else {
        // With a 400-pixel window, three 18-pixel buttons and a 4-pixel sizing frame, right is 400
        // - 54 - 6 - 1 = 339. A 60-pixel clock then starts at 279, and the returned box runs from
        // 280 to 338.
        box.right = g.window_width - g.button_width * g.caption_buttons -
                    (sizing  ? g.frame.cx + 2
                     : modal ? g.dialog_frame.cx + 2
                             : 2) -
                    1;
        box.left = box.right - g.clock.cx;
    }
    // One pixel narrower on each side, one pixel taller at top and bottom.
    return RECT{box.left + 1, box.top - 1, box.right - 1, box.bottom + 1};
}

int PaintCaptionClock(HWND window) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    if (!has(style, WS_CAPTION)) return 0;
    HDC dc = GetWindowDC(window);
    if (!dc) return 0;

    char title[256] = "";
    const int title_length = GetWindowText(window, title, sizeof title);
    SIZE title_size{0, 0};
    // The title must be measured before the shared dialog font is selected, since that font is
    // meant for the clock alone.
    GetTextExtentPoint32(dc, title, title_length, &title_size);
    HGDIOBJ old_font = SelectSharedFont(dc, kDialogFont);
    SIZE clock{0, 0};
    GetTextExtentPoint32(dc, kClockSample, static_cast<int>(std::strlen(kClockSample)), &clock);

    RECT outer;
    GetWindowRect(window, &outer);
    CaptionClockGeometry g;
    g.style = style;
    g.window_width = outer.right - outer.left;
    g.title_width = title_size.cx;
    g.clock = clock;
    g.at_left = Prefs.clock_at_left;
    g.caption_buttons = CaptionButtonCount(style, GetVersion());
    g.button_width = GetSystemMetrics(SM_CXSIZE);
    g.frame = {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
    g.dialog_frame = {GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
    const std::optional<RECT> box = CaptionClockBox(g);
    if (box) {
        RECT r = *box;
        FillRect(dc, &r, SharedBrush(kBlack));
        SYSTEMTIME now;
        GetLocalTime(&now);
        char text[16];
        std::snprintf(text, sizeof text, "%2d:%2.2d:%2.2d", now.wHour, now.wMinute, now.wSecond);
        const COLORREF old_text = SetTextColor(dc, SharedGdi.colours[kClockColour]);
        const COLORREF old_back = SetBkColor(dc, SharedGdi.colours[kBlack]);
        DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetTextColor(dc, old_text);
        SetBkColor(dc, old_back);
        DrawFrame3DPens(dc, &r, kButtonShadow, kButtonHighlight);
    }
    // The shared font is taken out of the device context before its release, and the colours were
    // put back above.
    if (old_font) SelectObject(dc, old_font);
    ReleaseDC(window, dc);
    return box ? 1 : 0;
}

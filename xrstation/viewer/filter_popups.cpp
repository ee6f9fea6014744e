// The filters' parameter pop-ups opened by a right click on the palette's
// buttons: small topmost tool windows at the cursor whose trackbars re-run
// the filter at once, closed when they lose activation.
#include <algorithm>
#include <cstdio>
#include <string>

#include "amounts.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "frame_drawing.h"
#include "pane_props.h"
#include "radio_info.h"
#include "tool_palette.h"
#include "viewer.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// Shared by two pop-ups: the radius in the unsharp one and the magnification in the loupe one.
constexpr int kRadiusBar = 128;
constexpr int kGainBar = 790;
constexpr int kLargeRadiusBar = 791;
constexpr int kGainText = 793;
constexpr int kRadiusText = 794;
constexpr int kUnsharpCommand = 122;
constexpr int kLargeFilterCommand = 325;
constexpr int kTextureNumber = 198;
constexpr int kDefaultRadius = 6;

HWND from(WPARAM w) {
    return HWND(static_cast<std::uint32_t>(w));
}

// Topmost tool window with a raised edge, placed at the cursor on the screen:
// its top-left corner there, or (right_at_cursor) its right edge there.
void place_at_cursor(HWND popup, bool right_at_cursor) {
    SetWindowLong(popup, GWL_EXSTYLE,
                  GetWindowLong(popup, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW |
                      WS_EX_WINDOWEDGE);
    RECT r{};
    GetWindowRect(popup, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    POINT at{};
    GetCursorPos(&at);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int x = at.x, y = at.y;
    if (right_at_cursor) {
        // The right edge lands on the cursor: a 200-pixel window with the cursor at 900 starts at
        // 700. Near the left edge of the screen it stops at 0 instead.
        x = std::max(0, at.x - w);
        // Keeps the window's lower edge at least a caption's height above the bottom of the
        // screen.
        y = std::min(y, sh - GetSystemMetrics(SM_CYCAPTION) - h);
    } else {
        // Moves the window back when it would stick out: on a 1920-pixel screen, a 300-pixel
        // window opened at 1800 starts at 1620.
        if (x + w > sw) x = sw - w;
        if (y + h > sh) y = sh - h;
    }
    // The lower bound of 0 keeps the top-left corner visible when the window is larger than the
    // screen. The zero sizes are ignored because of SWP_NOSIZE.
    SetWindowPos(popup, HWND_TOPMOST, std::max(0, x), std::max(0, y), 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
}

bool active_record(HGLOBAL* list, int* index) {
    return GetActivePaneRecord(list, index) != 0;
}

// Only the flags are of interest; the other values are fetched because the call delivers them
// together. Without an active record the answer is false.
bool active_filtered() {
    HGLOBAL list;
    int index, contrast, brightness, flags = 0, gamma;
    if (!active_record(&list, &index)) return false;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    return (flags & radio_info::kFlagFiltered) != 0;
}

// Presses the palette's button `times` times. The filter command toggles, so one press switches a
// filter on and two remove and reapply it with new parameters. SendMessage waits for each press to
// be handled, which keeps the two in order. Context must not be null.
void palette_command(int command, int times) {
    HWND palette = Context->paletteWindow;
    if (!palette || !IsWindow(palette)) return;
    for (int i = 0; i < times; ++i) SendMessage(palette, WM_COMMAND, command, 0);
}

void set_bar(HWND popup, int id, int low, int high, int position) {
    HWND bar = GetDlgItem(popup, id);
    if (!bar) return;
    // The range goes first, because a trackbar forces its position into the range it has at that
    // moment.
    SendMessage(bar, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
    SendMessage(bar, TBM_SETPOS, TRUE, position);
}

int bar_position(HWND bar) {
    return static_cast<int>(SendMessage(bar, TBM_GETPOS, 0, 0));
}

// Shared handling; `slot` is the pop-up's entry in the open list.
INT_PTR common_popup(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, HWND* slot) {
    switch (message) {
    case WM_ACTIVATE:
        // The close is posted, not carried out here, so the window is not destroyed in the middle
        // of the activation change. Command 2 is IDCANCEL, which a dialog also receives for the
        // Escape key.
        if (LOWORD(wParam) == WA_INACTIVE) PostMessage(popup, WM_COMMAND, 2, 0);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == 2) DestroyWindow(popup);
        return TRUE;
    case WM_ERASEBKGND:
        return EraseToolWindow(popup, wParam, kTextureNumber, FALSE);
    case WM_DESTROY:
        EndDialogTexture(popup);
        return FALSE;
    case WM_NCDESTROY:
        // The slot is cleared only if it still names this window, so the entry of a pop-up opened
        // since is left alone.
        if (*slot == popup) *slot = HWND();
        return FALSE;
    default:
        return CommonDlgProc(popup, message, wParam, lParam);
    }
}

// A trackbar notification: the value follows a new position or a thumb
// release, and the filter runs again (removed, then applied) unless the
// thumb is still moving.
bool follow(int code, int position, double& value) {
    // An unchanged position is ignored except on release. Dragging from 7 to 9 stores 9 while
    // tracking and returns false; the release then finds 9 equal to 9, yet must return true or the
    // filter would never run with the new value.
    if (position == static_cast<int>(value) && code != TB_THUMBPOSITION) return false;
    value = position;
    return code != TB_THUMBTRACK;
}

// The close is posted because the pop-up is still inside WM_INITDIALOG; callers return at once and
// leave the controls unset.
bool opened_without_record(HWND popup) {
    HGLOBAL list;
    int index;
    if (active_record(&list, &index)) return false;
    PostMessage(popup, WM_COMMAND, 2, 0);
    return true;
}

} // namespace

// A dialog procedure's return value only says that the message was handled. The real answer, 1 for
// "background erased", has to go through DWLP_MSGRESULT, or Windows would treat the background as
// not drawn.
INT_PTR EraseToolWindow(HWND window, WPARAM wParam, int texture, BOOL with_text) {
    HDC dc = HDC(static_cast<std::uint32_t>(wParam));
    PaintDialogTexture(window, dc, texture);
    PaintCaptionBar(window, dc, TRUE, with_text);
    SetWindowLongPtr(window, DWLP_MSGRESULT, 1);
    return TRUE;
}

// The amounts are passed to the formatter in hundredths, cut off and not rounded: a radius of 6
// becomes 600. Zero is written directly as "0". `which` is 1 for the large filter; other values
// show the unsharp radius.
void ShowFilterParams(HWND popup, int which) {
    auto show = [&](int item, double value) {
        const long hundredths = static_cast<long>(value * 100);
        SetDlgItemText(popup, item, hundredths ? FormatAmount(hundredths, 6) : "0");
    };
    if (which == 1) {
        show(kGainText, Context->largeFilterGain);
        show(kRadiusText, Context->largeFilterRadius);
    } else {
        show(kRadiusText, Context->unsharpRadius);
    }
}

INT_PTR UnsharpPopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Context) return CommonDlgProc(popup, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        place_at_cursor(popup, false);
        if (opened_without_record(popup)) return TRUE;
        // Zero counts as not set yet. The default must be stored before the bar is positioned and
        // the filter first run, as both use this field.
        if (Context->unsharpRadius == 0) Context->unsharpRadius = kDefaultRadius;
        set_bar(popup, kRadiusBar, 1, 16, Context->unsharpRadius);
        SetFocus(GetDlgItem(popup, kRadiusBar));
        // Sent only when the image is not filtered yet, since the same command on a filtered image
        // would take the filter off. The scroll handling relies on the filter being on from here.
        if (!active_filtered()) palette_command(kUnsharpCommand, 1);
        ShowFilterParams(popup, 0);
        // FALSE tells the dialog manager to keep the focus just set on the trackbar.
        return FALSE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // follow() works on a double for the sake of the large filter. The radius passes through
        // it unharmed, because trackbar positions are whole numbers.
        double radius = Context->unsharpRadius;
        const bool refilter = follow(LOWORD(wParam), bar_position(from(lParam)), radius);
        Context->unsharpRadius = static_cast<int>(radius);
        if (refilter) palette_command(kUnsharpCommand, 2);
        ShowFilterParams(popup, 0);
        return TRUE;
    }
    default:
        return common_popup(popup, message, wParam, lParam, &OpenFilterPopups.unsharp);
    }
}

INT_PTR LargeFilterPopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Context) return CommonDlgProc(popup, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: {
        place_at_cursor(popup, false);
        if (opened_without_record(popup)) return TRUE;
        const double gain = Context->largeFilterGain, radius = Context->largeFilterRadius;
        // One value outside its trackbar's range is enough to load the parameters again. The bars
        // below read the context anew, not these two copies, so they show the loaded values.
        if (gain < 3 || gain > 10 || radius < 3 || radius > 15) LoadFilterParams();
        set_bar(popup, kGainBar, 3, 10, static_cast<int>(Context->largeFilterGain));
        set_bar(popup, kLargeRadiusBar, 3, 15, static_cast<int>(Context->largeFilterRadius));
        SetFocus(GetDlgItem(popup, kGainBar));
        if (!active_filtered()) palette_command(kLargeFilterCommand, 1);
        ShowFilterParams(popup, 1);
        return FALSE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        HWND bar = from(lParam);
        // Both bars report through the same message, so the control id tells which parameter
        // moved.
        const int id = GetDlgCtrlID(bar);
        // The context is packed: its fields are copied, never pointed at.
        if (id == kGainBar || id == kLargeRadiusBar) {
            double value = id == kGainBar ? Context->largeFilterGain : Context->largeFilterRadius;
            const bool refilter = follow(LOWORD(wParam), bar_position(bar), value);
            if (id == kGainBar)
                Context->largeFilterGain = value;
            else
                Context->largeFilterRadius = value;
            if (refilter) palette_command(kLargeFilterCommand, 2);
        }
        // The texts follow the thumb during a drag, while the filter itself waits for the release.
        ShowFilterParams(popup, 1);
        return TRUE;
    }
    default:
        return common_popup(popup, message, wParam, lParam, &OpenFilterPopups.largeFilter);
    }
}

// Sets the loupe's factor in the context and nothing more: no filter runs and no text is shown,
// unlike the two pop-ups above.
INT_PTR LoupePopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        place_at_cursor(popup, true);
        if (opened_without_record(popup)) return TRUE;
        if (Context->loupeFactor == 0) Context->loupeFactor = 6;
        // The bar runs opposite to the factor, hence 12 minus the value both here and when reading
        // it back. Factor 10 sits at position 2 and factor 3 at position 9, so the bar offers
        // factors 3 to 10.
        set_bar(popup, kRadiusBar, 2, 9, 12 - Context->loupeFactor);
        return TRUE;
    case WM_HSCROLL:
        Context->loupeFactor = 12 - bar_position(from(lParam));
        return TRUE;
    default:
        return common_popup(popup, message, wParam, lParam, &OpenFilterPopups.loupe);
    }
}

/*
 * Shows a popup with the text of a "BB:" caption once the pointer has rested on a child window,
 * and tells BOUTON buttons when the pointer enters and leaves. InitZControl installs the hook and
 * starts the timer. The timer finds the window under the cursor, counts ticks on it and then calls
 * show_tooltip; the hook answers presses and moves by hiding the tooltip or restarting the count.
 * Both work on the shared state S, where armed permits the next tooltip and hide_request makes the
 * timer close the present one. StopTooltips releases what InitZControl made and resets S.
 */
#include "tooltips.h"

#include <cstring>
#include <string>

#include "bouton.h"
#include "chooser_link.h"
#include "class_names.h"
#include "control_sizes.h"
#include "library_paths.h"
#include "library_state.h"
#include "tooltip_text.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/keyboard_state.h"
#include "win/user.h"

namespace uikit32 {
namespace {

constexpr char kTooltipClass[] = "ZWBB";
constexpr UINT kTimerPeriod = 200;
constexpr UINT_PTR kRequestedTimerId = 100;
constexpr COLORREF kBlackInfoReplacement = 0x00B9FFFF;

// One copy per process. The timer runs on the thread that started the
// machinery; the hook on whichever thread takes a mouse message.
struct TooltipState {
    // Also the sign that the machinery runs: InitZControl returns at once while it is set.
    HHOOK mouse_hook{};
    HFONT font{};
    UINT_PTR timer_id = 0;
    // 0 from a button press until a release; the timer does nothing meanwhile.
    int buttons_released = 1;
    HWND tick_window{};
    // Ticks on tick_window; counts the delay first and, once the tooltip is shown, its display
    // time.
    int tick_count = 0;
    int armed = 0;
    int shown = 0;
    int hide_request = 0;
    int display_budget = 0;
    HWND tooltip{};
    HWND hovered_button{};
};
TooltipState S;

bool is_bouton(HWND w) {
    return w && UpperClassName(w) == "BOUTON";
}

HFONT make_tooltip_font() {
    if (IsJapaneseUi()) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONT lf{};
    // A negative height asks for the character height without the internal leading. Adding 36
    // rounds 8 points to the nearest pixel: at 96 dpi, 804 / 72 gives 11.
    lf.lfHeight = -((8 * dpi + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Helv");
    return CreateFontIndirect(&lf);
}

// With no window remembered, the next tick treats the one under the cursor as new.
void forget_tick_window() {
    S.tick_window = HWND{};
    S.tick_count = 0;
    S.armed = 1;
}

void hide_tooltip() {
    if (!S.shown) return;
    // Posted, not destroyed here: the hook may call this on another thread, and a window can be
    // destroyed only by the thread that created it.
    if (S.tooltip && IsWindow(S.tooltip)) PostMessage(S.tooltip, WM_CLOSE, 0, 0);
    S.tooltip = HWND{};
    S.shown = 0;
    S.armed = 1;
    S.hide_request = 0;
}

// The tooltip's rectangle for a text of tw x th at the cursor, kept on the
// screen.
RECT place_tooltip(int tw, int th) {
    POINT cursor{};
    GetCursorPos(&cursor);
    int x = cursor.x;
    int y = cursor.y + GetSystemMetrics(SM_CYCURSOR);
    int screen_w = GetSystemMetrics(SM_CXSCREEN);
    int screen_h = GetSystemMetrics(SM_CYSCREEN);
    int icon = GetSystemMetrics(SM_CYICON);
    if (x + tw + 6 > screen_w) x = screen_w - tw - 6;
    if (y - (th + 1) - 6 < 0) y = y + icon + th + 1 + 6;
    // Not enough room below moves it up. For a 13 pixel text, a 32 pixel icon and a 768 pixel
    // screen, y = 772 gives 772 - 6 - 14 - 32 = 720, and the rectangle ends at 740.
    if (y + icon + th + 1 + 6 > screen_h) y = y - 6 - (th + 1) - icon;
    // The margins match paint_tooltip, which draws the text 6 pixels from the left and 3 from the
    // top.
    return RECT{x - 6, y, x + tw + 6, y + th + 7};
}

void show_tooltip(HWND w) {
    if (S.shown || GetCapture()) return;
    std::string caption = WindowText(w);
    std::optional<std::string> text = TooltipText(caption, IsJapaneseUi() != FALSE);
    if (!text) {
        forget_tick_window();
        return;
    }
    // Taken from the whole caption, not from the text cut out of it.
    S.display_budget = TooltipDisplayBudget(caption);

    RECT measure{0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    // Measured in the font paint_tooltip uses, or the window would not fit the text.
    HGDIOBJ old = SelectObject(screen, S.font);
    DrawText(screen, text->c_str(), -1, &measure, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    RECT r = place_tooltip(measure.right - measure.left, measure.bottom - measure.top);

    // The text becomes the window's own text, and paint_tooltip reads it back from there.
    S.tooltip = CreateWindowEx(WS_EX_TOOLWINDOW, kTooltipClass, text->c_str(), WS_POPUP, r.left,
                               r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                               ControlInstance, nullptr);
    // Created without WS_VISIBLE and shown here with SWP_NOACTIVATE, so the focus stays where the
    // user is working.
    if (S.tooltip)
        SetWindowPos(S.tooltip, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Also without a window: no other tooltip comes before the next hide.
    S.shown = 1;
}

void paint_tooltip(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT client;
    GetClientRect(w, &client);
    COLORREF back = GetSysColor(COLOR_INFOBK);
    HBRUSH brush = CreateSolidBrush(back == 0 ? kBlackInfoReplacement : back);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    RoundRect(dc, client.left, client.top, client.right, client.bottom, 16, 16);
    // The brush must leave the DC before it is deleted, since GDI does not delete a selected
    // object.
    SelectObject(dc, old_brush);
    DeleteObject(brush);

    HGDIOBJ old_font = SelectObject(dc, S.font);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    std::string text = WindowText(w);
    RECT place{6, 3, client.right, client.bottom};
    DrawText(dc, text.c_str(), -1, &place, 0);
    SelectObject(dc, old_font);
    EndPaint(w, &ps);
}

LRESULT CALLBACK TooltipWndFn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_PAINT:
        paint_tooltip(w);
        return 0;
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_KEYDOWN:
        hide_tooltip();
        return 0;
    default:
        return DefWindowProc(w, m, wp, lp);
    }
}

bool chooser_keys_held() {
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    return ctrl && (GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0);
}

// Each coordinate keeps its low 16 bits, so receivers must read them as signed: x = -5 travels as
// 0xFFFB.
LPARAM screen_point(POINT p) {
    return MAKELPARAM(p.x, p.y);
}

} // namespace

void ResetTooltipTicks() {
    S.tick_count = 0;
}

HWND ShownTooltipWindow() {
    return S.shown ? S.tooltip : HWND{};
}

void StopTooltips() {
    // The window goes first: its class cannot be unregistered while a window of it exists, and it
    // paints with the font deleted next.
    if (S.tooltip && IsWindow(S.tooltip)) DestroyWindow(S.tooltip);
    if (S.font && S.font != GetStockObject(SYSTEM_FONT)) DeleteObject(S.font);
    if (S.timer_id) KillTimer(nullptr, S.timer_id);
    if (S.mouse_hook) {
        UnregisterClass(kTooltipClass, ControlInstance);
        UnhookWindowsHookEx(S.mouse_hook);
    }
    // A later start begins from the state of a fresh process.
    S = TooltipState{};
}

// One tick: hover messages first, then the decision whether to count, show or hide.
void CALLBACK ZControlTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (!S.buttons_released || !TooltipsEnabled) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    HWND w = WindowFromPoint(cursor);

    // Asking for the cursor position ends a hover even when the pointer left without a further
    // mouse message reaching the hook. The field is cleared before the message is sent, so code
    // run by the button's handler finds it up to date.
    if (S.hovered_button && S.hovered_button != w) {
        HWND leaving = S.hovered_button;
        S.hovered_button = HWND{};
        SendMessage(leaving, WM_HOVERLEAVE, 0, screen_point(cursor));
    }
    if (is_bouton(w) && w != S.hovered_button) {
        S.hovered_button = w;
        SendMessage(w, WM_HOVERENTER, 0, screen_point(cursor));
    }

    HWND parent = w && IsWindow(w) ? GetParent(w) : HWND{};
    // GetParent also returns the owner of a popup, hence the WS_CHILD test. Other windows are
    // passed over unless a tooltip is shown, which still has to be closed below.
    bool counts = parent && (GetWindowLong(w, GWL_STYLE) & WS_CHILD);
    if (!counts && !S.shown) {
        forget_tick_window();
        return;
    }
    if (counts && !IsChild(parent, w)) {
        forget_tick_window();
        return;
    }

    // Reached only while a tooltip is shown, because without one the test above has already
    // returned.
    if (!w) {
        S.tick_window = HWND{};
        S.tick_count = 0;
        S.hide_request = 1;
    } else if (w == S.tick_window) {
        // A 30 character caption has a budget of 10. The count stands at 2 when the tooltip
        // appears, so the 19th tick after that finds 20 and hides it, after about 3.8 seconds if
        // the pointer rests.
        if (S.shown && S.tick_count >= S.display_budget + 10) {
            hide_tooltip();
            // hide_tooltip has just armed the next tooltip; disarming keeps the same one from
            // coming back while the pointer stays on this window.
            S.armed = 0;
        } else if (S.shown) {
            ++S.tick_count;
        }
    } else if (S.shown) {
        S.hide_request = 1;
    } else if (IsWindowVisible(w)) {
        // Reaching another window lifts the block left by a click or an expired tooltip.
        S.armed = 1;
        std::string cls = UpperClassName(w);
        // Edit fields are never remembered as tick_window, so no tooltip starts on them.
        if (cls == "SAISIE" || cls == "EDIT") {
            S.tick_window = HWND{};
            S.tick_count = 0;
            return;
        }
    }

    if (S.armed) {
        if (w != S.tick_window) {
            S.tick_window = w;
            // The first tick on a window only records it. The second brings the count to 1, the
            // third to 2, and the tooltip comes about 400 ms after the first if the pointer rests.
            S.tick_count = 0;
        } else if (++S.tick_count > 1) {
            S.armed = 0;
            show_tooltip(w);
        }
    }
    if (S.hide_request) {
        S.hide_request = 0;
        S.armed = 1;
        hide_tooltip();
    }
}

LRESULT CALLBACK ZControlMouseHook(int code, WPARAM message, LPARAM data) {
    // Windows requires a hook to pass negative codes on without handling them.
    if (code < 0) return CallNextHookEx(S.mouse_hook, code, message, data);
    const auto& hook = *reinterpret_cast<const MOUSEHOOKSTRUCT*>(data);
    switch (message) {
    case WM_NCLBUTTONDOWN:
        // A nonzero hook result keeps the click from its window; 0 lets it through.
        return chooser_keys_held() ? ChooserClickAnswer(hook) : 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        hide_tooltip();
        S.buttons_released = 0;
        // Must follow hide_tooltip, which arms when it closes a tooltip; a click is meant to leave
        // none pending.
        S.armed = 0;
        if (message == WM_LBUTTONDOWN && chooser_keys_held()) return ChooserClickAnswer(hook);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        S.armed = 0;
        S.buttons_released = 1;
        return 0;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // Moving inside the watched window restarts the delay or, with the tooltip shown, its
        // display time.
        if (hook.hwnd == S.tick_window) {
            S.tick_count = 0;
            return 0;
        }
        if (S.shown) {
            hide_tooltip();
            S.armed = 0;
        } else {
            S.tick_count = 0;
        }
        if (S.hovered_button && S.hovered_button != hook.hwnd) {
            // Posted, while the enter below is sent, so one button can get its enter before the
            // previous one has handled its leave.
            PostMessage(S.hovered_button, WM_HOVERLEAVE, hook.wHitTestCode, screen_point(hook.pt));
            S.hovered_button = HWND{};
        }
        if (is_bouton(hook.hwnd) && hook.hwnd != S.hovered_button) {
            S.hovered_button = hook.hwnd;
            SendMessage(hook.hwnd, WM_HOVERENTER, hook.wHitTestCode, screen_point(hook.pt));
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace uikit32

using namespace uikit32;

// The calling thread must keep dispatching messages: the timer procedure runs there, and so do the
// tooltip windows it creates.
BOOL WINAPI InitZControl() {
    if (S.mouse_hook) return TRUE;
    S.font = make_tooltip_font();
    // Every thread of this process: the workstation and what it loads.
    S.mouse_hook = SetWindowsHookEx(WH_MOUSE, ZControlMouseHook, LibraryModule, 0);
    if (!S.mouse_hook) {
        if (S.font != GetStockObject(SYSTEM_FONT)) DeleteObject(S.font);
        S.font = HFONT{};
        return FALSE;
    }
    WNDCLASS wc{};
    // Lets Windows keep the screen content under the tooltip and restore it without repainting the
    // windows below.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = TooltipWndFn;
    wc.hInstance = ControlInstance;
    wc.lpszClassName = kTooltipClass;
    RegisterClass(&wc);
    // A timer without a window gets an identifier chosen by Windows, so the returned one is kept
    // for KillTimer.
    S.timer_id = SetTimer(nullptr, kRequestedTimerId, kTimerPeriod, ZControlTimerProc);
    return TRUE;
}

void WINAPI EndZControl() {
    StopTooltips();
}

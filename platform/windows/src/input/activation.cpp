// Activation and focus: which top-level window is active, which window has
// the keyboard focus, and the messages that tell them.
#include "activation.h"

#include "geometry.h"
#include "hooks.h"
#include "messaging.h"
#include "remote_windows.h"
#include "thread_state.h"
#include "win/errors.h"
#include "win/input.h"
#include "window_pos.h"
#include "window_table.h"

namespace zw::win {

namespace {

// One handle for the whole process, while the active window is kept per thread in ThreadState. It
// can outlive its window, so foreground_window looks it up before handing it out.
HWND g_foreground;

// Accepts a null `w`, so activate_next can pass an owner without testing it first. Windows of
// other threads are refused because the active window belongs to a thread.
bool can_take_activation(const Window* w, const Window* leaving) {
    return w && w != leaving && !w->destroying && w->visible_flag() && w->enabled() &&
           !w->is_child() && !w->message_only && w->thread_id == current_thread_id() &&
           !(w->ex_style & WS_EX_NOACTIVATE);
}

// The window at the root of the owner chain (where the last active popup is kept).
Window* root_owner(Window* w) {
    while (w && w->owner) w = w->owner;
    // For a chain where A owns B and B owns C, this gives A for all three; activate then records C
    // in A when C becomes active.
    return w;
}

} // namespace

// The handles are gathered before anything is sent, because a WM_ACTIVATEAPP handler may create,
// destroy or restack windows and so change the child list under the loop.
void send_activate_app(bool active, DWORD other_thread) {
    std::vector<HWND> tops;
    for (Window* c : desktop()->children)
        if (c->thread_id == current_thread_id()) tops.push_back(c->handle);
    for (HWND h : tops)
        send(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, static_cast<LPARAM>(other_thread));
}

// The steps are ordered: the hook may refuse while nothing has changed, the old window is told it
// is losing the activation, the new state is stored, and then the new window is told. Each message
// can run code that destroys either window or activates a third, so handles are looked up again
// before a pointer is used further. The return value is the previous window even when the hook
// refuses or the new window dies, so it does not tell success from failure.
HWND activate(Window* w, int how) {
    ThreadState& t = this_thread();
    Window* old = find_window(t.active);
    HWND old_h = old ? old->handle : HWND();
    if (old == w) return old_h;
    HWND new_h = w ? w->handle : HWND();
    if (w && hooks_installed(WH_CBT)) {
        struct {
            BOOL fMouse;
            HWND hWndActive;
        } cbt{how == WA_CLICKACTIVE, old_h};
        // A nonzero answer from the hook vetoes the change before any message has gone out.
        if (call_hooks(WH_CBT, HCBT_ACTIVATE, static_cast<WPARAM>(new_h.value),
                       reinterpret_cast<LPARAM>(&cbt)))
            return old_h;
    }
    if (old) {
        old->nc_active = false;
        send(old, WM_NCACTIVATE, FALSE, 0);
        // The WM_NCACTIVATE handler may have destroyed the old window, and its style is read here.
        // The high word of wParam is 1 for a minimised window.
        if (find_window(old_h))
            send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (old->style & WS_MINIMIZE) ? 1 : 0),
                 static_cast<LPARAM>(new_h.value));
    }
    // The slot is emptied unless a handler has meanwhile activated some other living window. If
    // the new window is gone, the return below leaves that choice in place.
    if (!find_window(t.active) || t.active == old_h) t.active = HWND();
    if (w && !find_window(new_h)) return old_h;
    // WM_ACTIVATEAPP marks the step between having no active window and having one. A switch
    // between two windows of the thread sends none.
    if (!old && w) send_activate_app(true, 0);
    if (old && !w) send_activate_app(false, 0);
    t.active = new_h;
    g_foreground = new_h;
    if (w) {
        if (Window* root = root_owner(w)) root->last_active_popup = new_h;
        // Its palette now realises in the foreground: it may take the
        // system palette's free entries back.
        send(w, WM_QUERYNEWPALETTE, 0, 0);
        // The palette message may have destroyed the window, so it is checked before nc_active is
        // written.
        if (!find_window(new_h)) return old_h;
        w->nc_active = true;
        send(w, WM_NCACTIVATE, TRUE, 0);
        if (find_window(new_h))
            send(w, WM_ACTIVATE, MAKEWPARAM(how, (w->style & WS_MINIMIZE) ? 1 : 0),
                 static_cast<LPARAM>(old_h.value));
        // The focus belongs inside the active window; a handler that set
        // none leaves the keyboard to the active window itself.
        Window* focus = find_window(t.focus);
        // t.active is compared again because a WM_ACTIVATE handler may have moved the activation
        // on, and the focus then belongs to that other window.
        if (focus && t.active == new_h && focus != w && !is_descendant(w, focus))
            set_focus(nullptr);
    } else if (find_window(t.focus)) {
        set_focus(nullptr);
    }
    return old_h;
}

// An owner that qualifies wins, even if minimised or a tool window. Otherwise the first suitable
// desktop child in list order is taken, passing over those two kinds. With no candidate, activate
// gets null and the thread ends up with no active window.
void activate_next(Window* leaving) {
    Window* next = nullptr;
    if (leaving && can_take_activation(leaving->owner, leaving)) next = leaving->owner;
    if (!next) {
        for (Window* c : desktop()->children) {
            if (can_take_activation(c, leaving) && !(c->style & WS_MINIMIZE) &&
                !(c->ex_style & WS_EX_TOOLWINDOW)) {
                next = c;
                break;
            }
        }
    }
    // The successor is raised only while the leaving window is still the active one.
    // SWP_NOACTIVATE keeps the restacking from activating it, which is left to the call below.
    if (next && find_window(this_thread().active) == leaving) {
        set_window_pos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    activate(next, WA_ACTIVE);
}

// Focusing a window inside an inactive top-level window activates that one first. A refusal by the
// hook returns null, unlike the other early exits, which return the previous focus.
HWND set_focus(Window* w) {
    ThreadState& t = this_thread();
    Window* old = find_window(t.focus);
    HWND old_h = old ? old->handle : HWND();
    if (old == w) return old_h;
    HWND new_h = w ? w->handle : HWND();
    if (w) {
        if (hooks_installed(WH_CBT) &&
            call_hooks(WH_CBT, HCBT_SETFOCUS, static_cast<WPARAM>(new_h.value),
                       static_cast<LPARAM>(old_h.value)))
            return HWND();
        Window* top = top_level_of(w);
        if (top && !top->message_only && find_window(t.active) != top) {
            activate(top, WA_ACTIVE);
            // Activation sends messages, so the target may be gone, and a handler may have moved
            // the focus already. The old focus is therefore read afresh, and if the target now has
            // it there is nothing left to send.
            if (!find_window(new_h)) return old_h;
            old = find_window(t.focus);
            old_h = old ? old->handle : HWND();
            if (old == w) return old_h;
        }
    }
    // Stored before WM_KILLFOCUS goes out, so GetFocus called in that handler already reports the
    // new window.
    t.focus = new_h;
    if (old) send(old, WM_KILLFOCUS, static_cast<WPARAM>(new_h.value), 0);
    // The WM_KILLFOCUS handler may have set the focus elsewhere or destroyed the target;
    // WM_SETFOCUS is then left out.
    if (w && t.focus == new_h && find_window(new_h))
        send(w, WM_SETFOCUS, static_cast<WPARAM>(old_h.value), 0);
    return old_h;
}

// Clears the handle from all threads, not just the caller's, and sends no messages. A successor
// has to be chosen separately through activate_next.
void forget_window(Window* w) {
    for (const auto& t : all_threads()) {
        if (t->focus == w->handle) t->focus = HWND();
        if (t->active == w->handle) t->active = HWND();
        if (t->capture == w->handle) t->capture = HWND();
    }
    if (g_foreground == w->handle) g_foreground = HWND();
    for (Window* c : desktop()->children)
        if (c->last_active_popup == w->handle) c->last_active_popup = HWND();
}

HWND foreground_window() {
    return find_window(g_foreground) ? g_foreground : HWND();
}

} // namespace zw::win

using namespace zw::win;

HWND SetFocus(HWND hwnd) {
    if (!hwnd) return set_focus(nullptr);
    Window* w = checked_window(hwnd);
    if (!w) return HWND();
    // Focus is thread state, so a window of another thread is refused with ERROR_ACCESS_DENIED.
    if (w->thread_id != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HWND();
    }
    return set_focus(w);
}

HWND GetFocus() {
    HWND h = this_thread().focus;
    return find_window(h) ? h : HWND();
}

HWND SetActiveWindow(HWND hwnd) {
    ThreadState& t = this_thread();
    // Taken before anything changes, since the activation below overwrites t.active.
    HWND previous = find_window(t.active) ? t.active : HWND();
    if (!hwnd) {
        activate(nullptr, WA_ACTIVE);
        return previous;
    }
    Window* w = checked_window(hwnd);
    if (!w) return HWND();
    // A child handle stands for the top-level window that contains it.
    w = top_level_of(w);
    if (!w || w->thread_id != current_thread_id() || w->message_only) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HWND();
    }
    if (find_window(t.active) == w) return previous;
    // Raised first without activation, so that activate alone sends the activation messages.
    set_window_pos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    activate(w, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() {
    HWND h = this_thread().active;
    return find_window(h) ? h : HWND();
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (is_remote(hwnd))
        return remote_value(hwnd, zw::WindowCall::SetForegroundWindow) ? TRUE : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    w = top_level_of(w);
    if (w->thread_id == current_thread_id()) SetActiveWindow(w->handle);
    return TRUE;
}

HWND GetForegroundWindow() {
    return foreground_window();
}

BOOL BringWindowToTop(HWND hwnd) {
    if (is_remote(hwnd)) return remote_value(hwnd, zw::WindowCall::BringWindowToTop) ? TRUE : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE;
    // Raising a child only reorders it among its siblings. Without this flag SetWindowPos would
    // also activate.
    if (w->is_child()) flags |= SWP_NOACTIVATE;
    return set_window_pos(w, HWND_TOP, 0, 0, 0, 0, flags) ? TRUE : FALSE;
}

// The result says whether the window was disabled before the call, not whether the call worked.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    if (is_remote(hwnd))
        return remote_value(hwnd, zw::WindowCall::EnableWindow, {enable ? 1 : 0}) ? TRUE : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    bool was_disabled = !w->enabled();
    if (enable) {
        if (was_disabled) {
            w->style &= ~WS_DISABLED;
            send(w, WM_ENABLE, TRUE, 0);
        }
        return was_disabled ? TRUE : FALSE;
    }
    send(w, WM_CANCELMODE, 0, 0);
    // WM_CANCELMODE goes out even to a window that is already disabled, and its handler may
    // destroy the window, so the handle is checked before the style is touched.
    if (!find_window(hwnd)) return FALSE;
    if (!was_disabled) {
        w->style |= WS_DISABLED;
        ThreadState& t = this_thread();
        Window* focus = find_window(t.focus);
        // A disabled window takes no keyboard or mouse input, and neither do its descendants, so
        // focus and capture are withdrawn from the whole subtree before WM_ENABLE is sent.
        if (focus && (focus == w || is_descendant(w, focus))) set_focus(nullptr);
        Window* capture = find_window(t.capture);
        if (capture && (capture == w || is_descendant(w, capture))) ReleaseCapture();
        send(w, WM_ENABLE, FALSE, 0);
    }
    return was_disabled ? TRUE : FALSE;
}

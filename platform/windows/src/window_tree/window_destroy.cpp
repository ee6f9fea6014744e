// DestroyWindow: owned windows first, then WM_DESTROY down the tree and
// WM_NCDESTROY back up.
#include <algorithm>

#include "activation.h"
#include "caret.h"
#include "class_registry.h"
#include "geometry.h"
#include "hooks.h"
#include "menus.h"
#include "messaging.h"
#include "remote_windows.h"
#include "scroll_bar_hooks.h"
#include "surfaces.h"
#include "thread_state.h"
#include "timers.h"
#include "win/errors.h"
#include "win/input.h"
#include "window_life.h"
#include "window_pos.h"
#include "window_table.h"
#include "window_tree.h"

namespace zw::win {

namespace {

// The hold keeps the record alive while its handler runs. The children are copied because handlers
// may change the list, and ones that are gone by their turn are skipped.
void send_destroy_down(Window* w) {
    auto keep = hold(w);
    if (!keep) return;
    send(w, WM_DESTROY, 0, 0);
    std::vector<Window*> children = w->children;
    for (Window* c : children)
        if (hold(c)) send_destroy_down(c);
}

void free_record(Window* w) {
    auto keep = hold(w);
    if (!keep) return;
    HWND hwnd = w->handle;
    // Must come before the unlinking and removal below, since the observer's event takes parent,
    // class and text from the record.
    notify_top_level(zw::TopLevelEvent::Kind::Destroyed, hwnd);
    kill_window_timers(hwnd);
    forget_window(w);
    forget_caret_window(hwnd);
    destroy_window_menus(w);
    release_window_surface(w);
    w->props.clear();
    w->destroyed = true;
    if (w->cls) --w->cls->windows;
    unlink_window(w);
    // Owned windows that still exist must not keep a pointer to this one.
    for (Window* o : owned_windows(w)) o->owner = nullptr;
    // Last, as the steps above may need to find the window; `keep` holds the record until return.
    remove_window(w);
}

// Children go before their parent, and a window's record is freed right after its WM_NCDESTROY.
void send_nc_destroy_up(Window* w) {
    auto keep = hold(w);
    if (!keep) return;
    std::vector<Window*> children = w->children;
    for (Window* c : children) send_nc_destroy_up(c);
    send(w, WM_NCDESTROY, 0, 0);
    forget_scroll_bars(w->handle);
    free_record(w);
}

} // namespace

// The flag makes a nested call from a handler return at once. Without `full`, for a window that
// refused WM_NCCREATE, just WM_NCDESTROY and the freeing remain.
void destroy_window_record(Window* w, bool full) {
    auto keep = hold(w);
    if (!keep || w->destroying) return;
    w->destroying = true;
    if (full) {
        if (w->is_child()) notify_parents_of(w, WM_DESTROY);
        // Goes through DestroyWindow, so the thread check and the hook apply to owned windows too.
        for (Window* o : owned_windows(w)) DestroyWindow(o->handle);
        // Hidden while the tree is still whole. A child must not change the activation; a
        // top-level window lets it move on.
        if (w->visible_flag() && !w->message_only) {
            set_window_pos(w, HWND(), 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                               (w->is_child() ? SWP_NOACTIVATE : 0));
        }
        ThreadState& t = this_thread();
        Window* capture = find_window(t.capture);
        // Capture, focus and activation are given up before WM_DESTROY, also when a descendant
        // holds the capture or the focus.
        if (capture && (capture == w || is_descendant(w, capture))) ReleaseCapture();
        Window* focus = find_window(t.focus);
        if (focus && (focus == w || is_descendant(w, focus))) {
            // A child with the focus hands it to nobody; a top-level window's
            // activation (and so the focus) moved on when it was hidden.
            set_focus(nullptr);
        }
        Window* active = find_window(t.active);
        // Reached when hiding did not move the activation, for instance because the window was
        // already hidden.
        if (active == w) activate_next(w);
        send_destroy_down(w);
    }
    send_nc_destroy_up(w);
}

} // namespace zw::win

using namespace zw::win;

BOOL DestroyWindow(HWND hwnd) {
    Window* w = checked_window(hwnd);
    if (!w || w == desktop()) return FALSE;
    // Only the thread that created a window may destroy it.
    if (w->thread_id != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A second call during destruction succeeds without doing anything and without asking the hook
    // again.
    if (w->destroying) return TRUE;
    if (hooks_installed(WH_CBT) &&
        call_hooks(WH_CBT, HCBT_DESTROYWND, static_cast<WPARAM>(hwnd.value), 0))
        return FALSE;
    destroy_window_record(w, true);
    return TRUE;
}

// The window tree as the API shows it: parents, owners, siblings,
// enumeration and search.
#include <algorithm>

#include "atoms.h"
#include "class_registry.h"
#include "geometry.h"
#include "painting.h"
#include "remote_windows.h"
#include "surfaces.h"
#include "thread_state.h"
#include "win/errors.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "window_pos.h"
#include "window_table.h"
#include "window_tree.h"
#include "zw/codepage.h"

using namespace zw::win;

namespace {

// Takes handles instead of pointers, so that callers can look each one up again after running a
// callback that may have destroyed the window.
std::vector<HWND> handles_of(const std::vector<Window*>& v) {
    std::vector<HWND> out;
    for (Window* w : v)
        if (!w->destroying) out.push_back(w->handle);
    return out;
}

// Lists a window before its descendants, siblings from the front. A window being destroyed is left
// out together with everything below it.
void collect_descendants(Window* w, std::vector<HWND>& out) {
    for (Window* c : w->children) {
        if (c->destroying) continue;
        out.push_back(c->handle);
        collect_descendants(c, out);
    }
}

std::vector<Window*> message_only_windows() {
    std::vector<Window*> out;
    for (Window* w : all_windows())
        if (w->message_only) out.push_back(w);
    return out;
}

// A top-level window of another process against FindWindowEx's class and
// title (a class atom is compared by its name).
bool remote_top_level_matches(HWND h, LPCSTR class_name, LPCSTR window_name) {
    std::string cls;
    if (class_name && IS_INTRESOURCE(class_name)) {
        auto name =
            global_atoms().name_of(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(class_name)));
        // An atom without a name can't match a class.
        if (!name) return false;
        cls = *name;
    } else if (class_name) {
        cls = class_name;
    }
    // The class is asked for first, so the title is fetched from the other process just for
    // windows whose class fits. No answer counts as no match.
    auto info = remote_call(h, zw::WindowCall::GetClassName);
    if (!info || (class_name && !zw::equal_nocase_1252(info->text, cls))) return false;
    if (!window_name) return true;
    char text[1024] = {};
    GetWindowText(h, text, sizeof text);
    return zw::equal_nocase_1252(text, window_name);
}

// A null class name accepts every window. An atom is compared with the class's atom, a string with
// its name, without regard to case.
bool class_matches(Window* w, LPCSTR class_name) {
    if (!class_name) return true;
    if (!w->cls) return false;
    if (IS_INTRESOURCE(class_name))
        return w->cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(class_name));
    return zw::equal_nocase_1252(w->cls->name, class_name);
}

} // namespace

BOOL IsWindow(HWND hwnd) {
    return find_window(hwnd) || is_remote(hwnd) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* p = find_window(parent);
    Window* w = find_window(hwnd);
    if (!p || !w) return FALSE;
    // Climbs as long as the window has WS_CHILD, so a popup or other top-level window ends the
    // search. For a button in a group in a dialog, both the group and the dialog answer TRUE, but
    // the desktop doesn't; a window is not its own child.
    for (Window* x = w; x && x->is_child(); x = x->parent)
        if (x->parent == p) return TRUE;
    return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    if (is_remote(hwnd)) return remote_value(hwnd, zw::WindowCall::IsVisible) ? TRUE : FALSE;
    Window* w = find_window(hwnd);
    // Goes by really_visible and not by the window's own WS_VISIBLE bit as visible_flag() does.
    return w && really_visible(w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    if (is_remote(hwnd)) return remote_value(hwnd, zw::WindowCall::IsEnabled) ? TRUE : FALSE;
    Window* w = find_window(hwnd);
    return w && w->enabled() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    if (is_remote(hwnd)) return remote_value(hwnd, zw::WindowCall::IsIconic) ? TRUE : FALSE;
    Window* w = find_window(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    if (is_remote(hwnd)) return remote_value(hwnd, zw::WindowCall::IsZoomed) ? TRUE : FALSE;
    Window* w = find_window(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    if (is_remote(hwnd))
        return HWND(static_cast<std::uint32_t>(remote_value(hwnd, zw::WindowCall::GetParent)));
    Window* w = checked_window(hwnd);
    if (!w) return HWND();
    // A child answers with its parent and a popup with its owner. An overlapped window gives null
    // even when it has an owner; GetWindow with GW_OWNER reports that one.
    if (w->is_child()) {
        // The remote parent comes first, because the local parent of such a window is the desktop.
        // IsWindow covers a parent that has gone since.
        if (w->remote_parent) return IsWindow(w->remote_parent) ? w->remote_parent : HWND();
        return w->parent ? w->parent->handle : HWND();
    }
    if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
    if ((w->style & WS_POPUP) && w->remote_owner && IsWindow(w->remote_owner))
        return w->remote_owner;
    return HWND();
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    if (is_remote(hwnd))
        return HWND(static_cast<std::uint32_t>(
            remote_value(hwnd, zw::WindowCall::GetAncestor, {static_cast<std::int64_t>(flags)})));
    Window* w = checked_window(hwnd);
    if (!w || w == desktop()) return HWND();
    switch (flags) {
    case GA_PARENT:
        // Unlike GetParent, this gives the real parent whatever the style: the desktop for a
        // top-level window, and not the owner.
        if (w->remote_parent && IsWindow(w->remote_parent)) return w->remote_parent;
        return w->parent ? w->parent->handle : HWND();
    case GA_ROOT:
        return top_level_of(w)->handle;
    case GA_ROOTOWNER: {
        // Climbs to the top-level window first, then along the owners in this process until one
        // has none.
        Window* r = top_level_of(w);
        while (r->owner) r = r->owner;
        return r->handle;
    }
    default:
        return HWND();
    }
}

// Works in a fixed order: refuse a loop, report the loss of top-level state, expose the old place,
// relink, then invalidate and report a new top-level window. The answer is the former parent, or
// the desktop's handle for a window that was at the top level.
HWND SetParent(HWND child, HWND new_parent) {
    Window* w = checked_window(child);
    if (!w || w == desktop()) return HWND();
    // A parent in another process: the window stays on this process's
    // screen, at its top level, and answers to that parent.
    HWND remote_parent = is_remote(new_parent) ? new_parent : HWND();
    Window* p = !new_parent || remote_parent ? desktop() : checked_window(new_parent);
    if (!p) return HWND();
    // Putting a window under itself or under one of its descendants would close a loop in the
    // tree, and the walks up and down it would not end.
    if (p == w || is_descendant(w, p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
    Window* old = w->parent;
    HWND old_handle = w->remote_parent ? w->remote_parent : old ? old->handle : desktop()->handle;
    // A window with a remote parent hangs under the desktop here but doesn't count as top-level,
    // so both facts are needed.
    bool was_top_level = old == desktop() && !w->remote_parent;
    bool top_level = p == desktop() && !remote_parent;
    if (was_top_level && !top_level)
        notify_top_level(zw::TopLevelEvent::Kind::Destroyed, w->handle);
    bool had_remote_parent = static_cast<bool>(w->remote_parent);
    w->remote_parent = remote_parent;
    // Only the remote parent changes and the window stays under the desktop, so there is nothing
    // to relink or repaint. Moving from a remote parent back to none makes it a top-level window,
    // which is reported.
    if (old == p && (remote_parent || had_remote_parent)) {
        if (!was_top_level && top_level)
            notify_top_level(zw::TopLevelEvent::Kind::Created, w->handle);
        return old_handle;
    }
    bool visible = w->visible_flag();
    // Has to precede link_window: rect is still in the old parent's coordinates, and the area
    // uncovered belongs to that parent.
    if (visible && old) {
        if (old == desktop())
            expose_screen(window_rect_on_screen(w));
        else
            expose(old, w->rect);
    }
    link_window(w, p, ZPlace::Top);
    // A window inside a parent has no owner any more; left set, it would still be found by
    // searches that go by owner.
    if (p != desktop()) w->owner = nullptr;
    window_reparented(w);
    if (visible) invalidate(w, nullptr, true, true, true);
    // Reported after relinking, so the window already stands in the desktop's list.
    if (!was_top_level && top_level) notify_top_level(zw::TopLevelEvent::Kind::Created, w->handle);
    return old_handle;
}

namespace {

// The top-level windows of every process of the desktop in EnumWindows'
// order: this process's in z-order, then the other processes'.
std::vector<HWND> desktop_top_levels() {
    std::vector<HWND> all;
    for (HWND h : handles_of(desktop()->children))
        if (find_window(h)) all.push_back(h);
    // top_levels is a hook that may be unset; the list then ends with this process's windows.
    if (remote().top_levels)
        for (HWND h : remote().top_levels()) all.push_back(h);
    return all;
}

// GW_HWNDNEXT and GW_HWNDPREV among the desktop's top-level windows.
HWND top_level_neighbour(HWND hwnd, UINT cmd) {
    std::vector<HWND> all = desktop_top_levels();
    auto it = std::find(all.begin(), all.end(), hwnd);
    if (it == all.end()) return HWND();
    // The list runs across processes, so the window after this process's last one is the first of
    // the others. A handle that is not in the list has no neighbour.
    if (cmd == GW_HWNDNEXT) return ++it == all.end() ? HWND() : *it;
    return it == all.begin() ? HWND() : *--it;
}

} // namespace

HWND GetWindow(HWND hwnd, UINT cmd) {
    if (cmd == GW_OWNER && is_remote(hwnd))
        return HWND(static_cast<std::uint32_t>(remote_value(hwnd, zw::WindowCall::GetOwner)));
    // A remote window has no record here, so its neighbours come from the joint list. Commands not
    // handled above reach checked_window, which sets the last error for such a handle.
    if ((cmd == GW_HWNDNEXT || cmd == GW_HWNDPREV) && is_remote(hwnd))
        return top_level_neighbour(hwnd, cmd);
    Window* w = checked_window(hwnd);
    if (!w) return HWND();
    auto siblings = [&]() -> const std::vector<Window*>* {
        return w->parent ? &w->parent->children : nullptr;
    };
    switch (cmd) {
    case GW_CHILD:
        // Uses the joint list, so that a process without windows of its own still gets the first
        // window of another.
        if (w == desktop()) {
            std::vector<HWND> all = desktop_top_levels();
            return all.empty() ? HWND() : all.front();
        }
        return w->children.empty() ? HWND() : w->children.front()->handle;
    case GW_OWNER:
        if (!w->owner && w->remote_owner && IsWindow(w->remote_owner)) return w->remote_owner;
        return w->owner ? w->owner->handle : HWND();
    case GW_HWNDFIRST: {
        auto s = siblings();
        return s && !s->empty() ? s->front()->handle : HWND();
    }
    case GW_HWNDLAST: {
        auto s = siblings();
        return s && !s->empty() ? s->back()->handle : HWND();
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        // Top-level windows continue into the other processes' windows; children stay within their
        // parent's list.
        if (w->parent == desktop()) return top_level_neighbour(hwnd, cmd);
        auto s = siblings();
        if (!s) return HWND();
        auto it = std::find(s->begin(), s->end(), w);
        if (it == s->end()) return HWND();
        if (cmd == GW_HWNDNEXT) return ++it == s->end() ? HWND() : (*it)->handle;
        return it == s->begin() ? HWND() : (*--it)->handle;
    }
    case GW_ENABLEDPOPUP:
        // Takes the frontmost window owned directly by w that is both visible and enabled.
        for (Window* c : desktop()->children)
            if (c->owner == w && c->enabled() && c->visible_flag()) return c->handle;
        return HWND();
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
}

HWND GetTopWindow(HWND hwnd) {
    Window* w = hwnd ? checked_window(hwnd) : desktop();
    if (!w || w->children.empty()) return HWND();
    return w->children.front()->handle;
}

HWND GetNextWindow(HWND hwnd, UINT cmd) {
    return GetWindow(hwnd, cmd);
}

HWND GetDesktopWindow() {
    return desktop()->handle;
}

HWND GetLastActivePopup(HWND hwnd) {
    Window* w = checked_window(hwnd);
    if (!w) return HWND();
    // Kept as a handle and looked up anew, so a popup destroyed meanwhile is simply not found.
    // Then, or when it is hidden or disabled, the window itself is the answer.
    Window* popup = find_window(w->last_active_popup);
    if (popup && popup->visible_flag() && popup->enabled()) return popup->handle;
    return hwnd;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    // The handles are gathered before the first call, since proc may create, destroy or reorder
    // windows. One that has gone by its turn is skipped without ending the enumeration; a zero
    // from proc ends it with FALSE.
    for (HWND h : handles_of(desktop()->children))
        if (find_window(h) && !proc(h, lParam)) return FALSE;
    if (remote().top_levels)
        for (HWND h : remote().top_levels())
            if (!proc(h, lParam)) return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!parent) return EnumWindows(proc, lParam);
    Window* p = checked_window(parent);
    if (!p || !proc) return FALSE;
    std::vector<HWND> all;
    // The whole tree below the parent is gathered first, for the same reason as in EnumWindows.
    collect_descendants(p, all);
    for (HWND h : all)
        if (find_window(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> list;
    for (Window* c : desktop()->children)
        if (c->thread_id == thread_id && !c->destroying) list.push_back(c->handle);
    // Thread ids are unique across the desktop's processes: a thread with no
    // window here may be one of another process.
    if (list.empty() && remote().top_levels && remote().thread_process)
        for (HWND h : remote().top_levels())
            if (remote().thread_process(h, nullptr) == thread_id) list.push_back(h);
    // Looks each handle up again, here or in the other processes, because an earlier call of proc
    // may have destroyed the window.
    for (HWND h : list)
        if ((find_window(h) || is_remote(h)) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

HWND FindWindowEx(HWND parent, HWND child_after, LPCSTR class_name, LPCSTR window_name) {
    // Top-level windows after one of another process: the rest are the
    // other processes' too.
    if (!parent && child_after && is_remote(child_after)) {
        if (!remote().top_levels) return HWND();
        bool started = false;
        // Skips up to and including child_after and then tests the rest. If child_after is no
        // longer listed, nothing is tested and the search fails.
        for (HWND h : remote().top_levels()) {
            if (!started) {
                started = h == child_after;
                continue;
            }
            if (remote_top_level_matches(h, class_name, window_name)) return h;
        }
        SetLastError(ERROR_FILE_NOT_FOUND);
        return HWND();
    }
    std::vector<Window*> list;
    if (parent == HWND_MESSAGE) {
        list = message_only_windows();
    } else {
        Window* p = parent ? checked_window(parent) : desktop();
        if (!p) return HWND();
        list = p->children;
    }
    // Without child_after the first window counts already; otherwise testing starts with the
    // window behind it, so a caller can pass each result back in to find the next.
    bool started = !child_after;
    for (Window* w : list) {
        if (!started) {
            started = w->handle == child_after;
            continue;
        }
        if (w->destroying || !class_matches(w, class_name)) continue;
        // Compares the stored text directly and sends no message to the window.
        if (window_name && !zw::equal_nocase_1252(w->text, window_name)) continue;
        return w->handle;
    }
    // Top-level windows: then those of the other processes of the desktop.
    if (!parent && remote().find_top_level) {
        if (HWND h = remote().find_top_level(class_name, window_name)) return h;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return HWND();
}

HWND FindWindow(LPCSTR class_name, LPCSTR window_name) {
    return FindWindowEx(HWND(), HWND(), class_name, window_name);
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id) {
    // The hook fills in the process id as well as the thread; for a local window the id is the
    // current process's.
    if (is_remote(hwnd) && remote().thread_process)
        return remote().thread_process(hwnd, process_id);
    Window* w = checked_window(hwnd);
    if (!w) return 0;
    if (process_id) *process_id = GetCurrentProcessId();
    return w->thread_id;
}

// CreateWindowEx: the creation messages in the order the reference gives.
#include <algorithm>
#include <cstring>

#include "class_registry.h"
#include "geometry.h"
#include "hooks.h"
#include "messaging.h"
#include "remote_windows.h"
#include "screen_metrics.h"
#include "surfaces.h"
#include "thread_state.h"
#include "win/errors.h"
#include "win/paint.h"
#include "window_life.h"
#include "window_pos.h"
#include "window_table.h"
#include "window_tree.h"

namespace zw::win {

namespace {

constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorChildWithoutParent = 1406;

// WS_OVERLAPPED has no bit of its own; it is the absence of the other two.
bool overlapped(DWORD style) {
    return !(style & (WS_POPUP | WS_CHILD));
}

// CW_USEDEFAULT for overlapped windows: staggered positions, a size of
// three quarters of the screen.
void apply_default_geometry(DWORD style, int& x, int& y, int& cx, int& cy) {
    static int stagger = 0;
    // For popups and children a default x or cx sets the pair to 0; y and cy are not looked at on
    // their own.
    if (!overlapped(style)) {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (cx == CW_USEDEFAULT) cx = cy = 0;
        return;
    }
    if (x == CW_USEDEFAULT) {
        // Moves down and right by one caption and frame per window, and starts over after eight.
        // With a step of 22 the offsets are 0, 22, up to 154, then 0 again.
        int step = system_metric(SM_CYCAPTION) + system_metric(SM_CYFRAME);
        x = y = (stagger++ % 8) * step;
    }
    if (cx == CW_USEDEFAULT) {
        cx = screen_width() * 3 / 4;
        cy = screen_height() * 3 / 4;
    }
}

} // namespace

namespace {

// WM_PARENTNOTIFY goes up the chain of parents as long as the windows on
// the way want it; lparam_for(parent) gives each parent its lParam.
template <class LparamFor>
void notify_chain(Window* child, WPARAM wp, LparamFor lparam_for) {
    if (!child->is_child() || (child->ex_style & WS_EX_NOPARENTNOTIFY)) return;
    // The handles are kept because the Window pointers may be dead once send returns; looking the
    // handles up shows whether to go on.
    const HWND start = child->handle;
    for (Window* p = child->parent; p && p != desktop(); p = p->parent) {
        const HWND parent = p->handle;
        send(p, WM_PARENTNOTIFY, wp, lparam_for(p));
        // A parent may destroy windows of the chain while it handles this.
        if (!find_window(start) || !find_window(parent)) return;
        // A parent gets the message before its own style is checked, so the first top-level window
        // on the way still hears it and ends the chain.
        if (!p->is_child() || (p->ex_style & WS_EX_NOPARENTNOTIFY)) break;
    }
}

} // namespace

// The parents all get the same lParam, the child's handle; the child's id is in the high word of
// wParam.
void notify_parents_of(Window* child, UINT event) {
    const LPARAM lp = static_cast<LPARAM>(child->handle.value);
    notify_chain(child, MAKEWPARAM(event, child->id), [lp](Window*) { return lp; });
}

// Each parent gets the point in its own client coordinates: screen (120, 80) with a client origin
// of (100, 50) becomes (20, 30). The SHORT casts keep negative values intact in the packed words.
void notify_parents_of_click(Window* child, UINT button_down, POINT screen_pt) {
    notify_chain(child, MAKEWPARAM(button_down, 0), [screen_pt](Window* parent) {
        const POINT o = client_origin(parent);
        return MAKELPARAM(static_cast<SHORT>(screen_pt.x - o.x),
                          static_cast<SHORT>(screen_pt.y - o.y));
    });
}

} // namespace zw::win

using namespace zw::win;

// Messages and hooks run the program's code, which may destroy the new window. After such calls
// the handle is looked up again before `w` is used, and a null handle is returned if it is gone.
// Keep that check behind any send added here.
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                    int y, int width, int height, HWND parent_hwnd, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
    auto cls = find_class(class_name, instance);
    if (!cls) {
        SetLastError(kErrorCannotFindClass);
        return HWND();
    }
    Window* parent = nullptr;
    Window* owner = nullptr;
    HWND remote_owner; // an owner in another process of the desktop
    bool message_only = parent_hwnd == HWND_MESSAGE;
    if (style & WS_CHILD) {
        parent = find_window(parent_hwnd);
        // A child needs a parent in this process. The error tells a bad parent handle from none at
        // all.
        if (!parent || message_only) {
            SetLastError(parent_hwnd ? ERROR_INVALID_WINDOW_HANDLE : kErrorChildWithoutParent);
            return HWND();
        }
    } else if (parent_hwnd && !message_only && is_remote(parent_hwnd)) {
        // An owner has to be a top-level window, so a remote child is replaced by its root. If no
        // root is found, the given handle serves.
        HWND root = GetAncestor(parent_hwnd, GA_ROOT);
        remote_owner = root ? root : parent_hwnd;
    } else if (parent_hwnd && !message_only) {
        owner = checked_window(parent_hwnd);
        if (!owner) return HWND();
        // The same rule for a local owner. Owned by the desktop means not owned.
        owner = top_level_of(owner);
        if (owner == desktop()) owner = nullptr;
    }

    auto record = std::make_shared<Window>();
    record->thread_id = this_thread().id; // registers the thread, so others can send to it
    record->cls = cls;
    record->proc = cls->proc;
    record->instance = instance;
    record->owner = owner;
    record->remote_owner = remote_owner;
    record->message_only = message_only;
    record->extra.assign(static_cast<std::size_t>(cls->wnd_extra), 0);
    // Overlapped windows always have a caption and clip their siblings.
    DWORD initial_style = style;
    if (overlapped(style)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // The menu argument has two meanings: for a child it carries the control id, for other windows
    // a menu handle.
    if (style & WS_CHILD) {
        record->id = static_cast<UINT_PTR>(menu.value);
    } else {
        record->menu = menu;
        style |= WS_CLIPSIBLINGS;
    }
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so both must be present.
    // WS_BORDER alone does not bring the raised edge.
    if ((style & WS_CAPTION) == WS_CAPTION || (ex_style & WS_EX_DLGMODALFRAME) ||
        ((style & WS_THICKFRAME) && !(style & WS_CHILD)))
        ex_style |= WS_EX_WINDOWEDGE;
    // WS_VISIBLE is held back until the end, where show_window deals with it; the creation
    // messages find a hidden window.
    record->style = style & ~WS_VISIBLE;
    record->ex_style = ex_style;
    Window* w = add_window(record);
    if (!w) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HWND();
    }
    // Counted once the window is in the table; free_record takes it off again.
    ++cls->windows;

    apply_default_geometry(initial_style, x, y, width, height);
    // Message-only windows are not linked into the tree, so they have no siblings and no Z order.
    if (!message_only) {
        Window* link_parent = parent ? parent : desktop();
        // Children go to the bottom of their siblings (creation order is
        // the dialog's tab order); top-level windows to the top.
        link_window(w, link_parent, parent ? ZPlace::Bottom : ZPlace::Top);
    }

    // Filled after the default geometry is applied, so handlers see the resolved values. It has
    // the caller's style, but the extended style with WS_EX_WINDOWEDGE possibly added.
    CREATESTRUCT cs{param,
                    instance,
                    menu,
                    parent ? parent->handle : (owner ? owner->handle : remote_owner),
                    height,
                    width,
                    y,
                    x,
                    static_cast<LONG>(initial_style),
                    window_name,
                    class_name,
                    ex_style};
    if (hooks_installed(WH_CBT)) {
        // Laid out like CBT_CREATEWND, which is what a hook expects behind lParam.
        struct CbtCreate {
            CREATESTRUCT* lpcs;
            HWND hwndInsertAfter;
        } cbt{&cs, HWND()};
        // A nonzero answer refuses the window. It is already in the table and the tree, so it has
        // to go through DestroyWindow.
        if (call_hooks(WH_CBT, HCBT_CREATEWND, static_cast<WPARAM>(w->handle.value),
                       reinterpret_cast<LPARAM>(&cbt))) {
            DestroyWindow(w->handle);
            return HWND();
        }
    }

    HWND hwnd = w->handle;
    if (overlapped(initial_style) || (initial_style & WS_THICKFRAME)) {
        MINMAXINFO mmi = min_max_info(w);
        if (!find_window(hwnd)) return HWND();
        // The lower bound is the smaller of the request and the minimum, so just the maximum has
        // an effect. With limits 112 and 1036, a width of 50 stays 50 and 2000 becomes 1036.
        width = std::clamp<int>(width, std::min<int>(width, mmi.ptMinTrackSize.x),
                                mmi.ptMaxTrackSize.x);
        height = std::clamp<int>(height, std::min<int>(height, mmi.ptMinTrackSize.y),
                                 mmi.ptMaxTrackSize.y);
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->rect = {x, y, x + width, y + height};
    // Until calc_client runs after WM_NCCREATE, the client area is the whole window.
    w->client = w->rect;
    w->normal_rect = w->rect;
    create_surface_for(w);

    // A refusal here takes the short way out: the window gets WM_NCDESTROY but no WM_DESTROY.
    // After a -1 from WM_CREATE, DestroyWindow sends both.
    if (!send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (find_window(hwnd)) destroy_window_record(w, false);
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
    if (!find_window(hwnd)) return HWND();
    calc_client(w, w->rect, false);
    if (send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (find_window(hwnd)) DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
    if (!find_window(hwnd)) return HWND();
    w->created = true;

    // Overlapped windows hear WM_SIZE and WM_MOVE when first placed on the
    // screen; the others right after WM_CREATE.
    if (!overlapped(initial_style) && !(initial_style & (WS_MAXIMIZE | WS_MINIMIZE)))
        send_size_and_move(w);
    if (!find_window(hwnd)) return HWND();
    notify_parents_of(w, WM_CREATE);
    if (!find_window(hwnd)) return HWND();

    if (initial_style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        // WS_MINIMIZE wins when both styles are given.
        bool maximize = (initial_style & WS_MINIMIZE) == 0;
        if (initial_style & WS_VISIBLE)
            show_window(w, maximize ? SW_SHOWMAXIMIZED : SW_SHOWMINIMIZED,
                        !overlapped(initial_style));
        else
            set_min_max_hidden(w, maximize);
    } else if (initial_style & WS_VISIBLE) {
        show_window(w, SW_SHOW);
    }
    if (!find_window(hwnd)) return HWND();
    // Comes last, so the observer hears of a window only when its creation has succeeded.
    notify_top_level(zw::TopLevelEvent::Kind::Created, hwnd);
    return hwnd;
}

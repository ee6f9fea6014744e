// Raw input to window messages. The target is chosen when the queue
// reaches the event, so focus and capture changes made while handling one
// message steer the next one, as on the target system.
#include "input_queue.h"

#include <cstdlib>

#include "activation.h"
#include "class_registry.h"
#include "clock_bridge.h"
#include "cursor_state.h"
#include "geometry.h"
#include "hooks.h"
#include "keyboard_layouts.h"
#include "messaging.h"
#include "mouse_tracking.h"
#include "screen_metrics.h"
#include "win/input.h"
#include "win/keyboard_state.h"
#include "win/paint.h"
#include "window_life.h"
#include "window_pos.h"
#include "window_table.h"

namespace zw::win {

namespace {

// Any value other than 0 or 1 counts as the middle button here, while button_message uses the same
// number as a table index, so events must carry 0, 1 or 2.
int button_vk(int button) {
    return button == 0 ? VK_LBUTTON : button == 1 ? VK_RBUTTON : VK_MBUTTON;
}

// The left and right variants of the shift keys, from the scan code.
int side_vk(UINT vk, UINT scan, bool extended) {
    // The two Shift keys differ by scan code, while Ctrl and Alt share a scan code between sides
    // and differ by the extended flag. A result of 0 means the key has no sides, and callers then
    // use the virtual key itself.
    switch (vk) {
    case VK_SHIFT:
        return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
        return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
        return extended ? VK_RMENU : VK_LMENU;
    default:
        return 0;
    }
}

bool async_down(int vk) {
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

// The window under a screen point for mouse input: the deepest visible
// window whose hit test is not HTTRANSPARENT.
Window* pick(const std::vector<Window*>& list, POINT pt, int* hit, DWORD thread) {
    // The list is walked in order and the first window that accepts the point wins, so it must run
    // from front to back.
    for (Window* w : list) {
        if (!w->visible_flag() || w->destroying) continue;
        if (!rect_contains(window_rect_on_screen(w), pt)) continue;
        // A disabled child is passed over, so the point falls to a sibling behind it or to the
        // parent. A disabled top-level window is instead returned below with HTERROR.
        if (w->is_child() && !w->enabled()) continue;
        if (!w->is_child() && thread && w->thread_id != thread) continue;
        // Children are searched only inside the client area, so a point on the frame belongs to
        // the window itself. The child list is copied because the hit test messages run window
        // procedures, which may change it.
        if (w->enabled() && rect_contains(client_rect_on_screen(w), pt)) {
            std::vector<Window*> kids = w->children;
            if (Window* c = pick(kids, pt, hit, thread)) return c;
        }
        if (!w->enabled()) {
            *hit = HTERROR;
            return w;
        }
        LRESULT h = send(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        if (!find_window(w->handle)) continue;
        // A transparent window hands the point to the next one in the list. When no sibling takes
        // it, the recursive call returns null and the parent is hit tested instead.
        if (h == HTTRANSPARENT) continue;
        *hit = static_cast<int>(h);
        return w;
    }
    return nullptr;
}

// Reads the physical state, so queue_input must call this after recording the event's own button.
// A left press with Shift held then gives MK_LBUTTON | MK_SHIFT, which is 5.
WPARAM mouse_key_flags() {
    WPARAM f = 0;
    if (async_down(VK_LBUTTON)) f |= MK_LBUTTON;
    if (async_down(VK_RBUTTON)) f |= MK_RBUTTON;
    if (async_down(VK_MBUTTON)) f |= MK_MBUTTON;
    if (async_down(VK_SHIFT)) f |= MK_SHIFT;
    if (async_down(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

UINT button_message(int button, bool down, bool dbl, bool client) {
    static const UINT client_msgs[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                           {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                           {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    static const UINT nc_msgs[3][3] = {{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK},
                                       {WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK},
                                       {WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK}};
    // The double click column wins over `down`. Button 1 pressed once in the client area reads row
    // 1, column 0: WM_RBUTTONDOWN.
    int col = dbl ? 2 : (down ? 0 : 1);
    return client ? client_msgs[button][col] : nc_msgs[button][col];
}

bool is_double_click(ThreadState& t, const InputEvent& e, Window* target, bool client) {
    int dx = std::abs(e.pt.x - t.last_click_pt.x);
    int dy = std::abs(e.pt.y - t.last_click_pt.y);
    // The test must come before the fields below are overwritten with this click. Since a double
    // click disqualifies the next press, a quick third click is a plain press and a fourth can be
    // double again. A distance metric of 4 allows 2 pixels either way.
    bool candidate = !t.last_was_double && t.last_click_hwnd == target->handle &&
                     t.last_click_button == e.button && t.last_click_client == client &&
                     e.time - t.last_click_time <= double_click_time() &&
                     dx <= system_metric(SM_CXDOUBLECLK) / 2 &&
                     dy <= system_metric(SM_CYDOUBLECLK) / 2;
    t.last_click_hwnd = target->handle;
    t.last_click_button = e.button;
    t.last_click_client = client;
    t.last_click_time = e.time;
    t.last_click_pt = e.pt;
    // Client double clicks need CS_DBLCLKS on the window class; those on the frame do not.
    bool dbl = candidate && (!client || (target->cls && (target->cls->style & CS_DBLCLKS)));
    t.last_was_double = dbl;
    return dbl;
}

std::optional<MSG> convert_mouse(ThreadState& t, const InputEvent& e) {
    // The window with the capture gets the mouse as client input.
    Window* capture = find_window(t.capture);
    // With a capture no hit test is sent and `hit` stays HTCLIENT, even when the point lies
    // outside the window.
    Window* target = capture;
    int hit = HTCLIENT;
    if (!capture) {
        std::vector<Window*> tops = desktop()->children;
        target = pick(tops, e.pt, &hit, t.id);
    }
    if (!target) return std::nullopt;
    HWND hwnd = target->handle;
    bool down = e.kind == InputEvent::Kind::ButtonDown;
    bool move = e.kind == InputEvent::Kind::MouseMove;
    // WM_SETCURSOR carries this plain client form, even when the message finally posted is a
    // non-client or double click one.
    UINT base_msg = move ? WM_MOUSEMOVE : button_message(e.button, down, false, true);
    // Disabled windows hear only WM_SETCURSOR with HTERROR. Leaving here, before is_double_click
    // runs, also keeps the press out of the click history.
    if (hit == HTERROR || !target->enabled() || !top_level_of(target)->enabled()) {
        send(target, WM_SETCURSOR, static_cast<WPARAM>(hwnd.value), MAKELPARAM(HTERROR, base_msg));
        return std::nullopt;
    }
    bool client = hit == HTCLIENT;
    // Only presses reach is_double_click, because it records what it is given. It runs before the
    // hook, so a press the hook swallows still counts as a first click.
    UINT message = move ? (client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE)
                        : button_message(e.button, down,
                                         down && is_double_click(t, e, target, client), client);

    if (hooks_installed(WH_MOUSE)) {
        MOUSEHOOKSTRUCT mhs{e.pt, hwnd, static_cast<UINT>(hit), 0};
        if (call_hooks(WH_MOUSE, HC_ACTION, message, reinterpret_cast<LPARAM>(&mhs)))
            return std::nullopt;
        // Hooks and sent messages can destroy the target, so the handle is looked up again after
        // each such step before the window is used further.
        if (!find_window(hwnd)) return std::nullopt;
    }
    if (down && !capture) {
        // The parents hear of a press on a child before anything else.
        notify_parents_of_click(target, button_message(e.button, true, false, true), e.pt);
        if (!find_window(hwnd)) return std::nullopt;
        Window* top = top_level_of(target);
        // WM_MOUSEACTIVATE is sent only when the press lands in a top-level window other than the
        // active one.
        if (top && find_window(t.active) != top) {
            LRESULT r = send(target, WM_MOUSEACTIVATE, static_cast<WPARAM>(top->handle.value),
                             MAKELPARAM(hit, message));
            if (!find_window(hwnd)) return std::nullopt;
            // A result of 0 is treated like MA_ACTIVATE, so a procedure that merely returns 0
            // still gets its window activated.
            if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) &&
                find_window(top->handle)) {
                // The window is raised with SWP_NOACTIVATE so that activation happens once, in the
                // call below, with WA_CLICKACTIVE.
                set_window_pos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                activate(top, WA_CLICKACTIVE);
            }
            // The "eat" answers drop the press itself, whether or not the window was activated.
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return std::nullopt;
            if (!find_window(hwnd)) return std::nullopt;
        }
    }
    if (!capture) {
        send(target, WM_SETCURSOR, static_cast<WPARAM>(hwnd.value), MAKELPARAM(hit, base_msg));
        if (!find_window(hwnd)) return std::nullopt;
    }
    track_mouse_move(t, hwnd, hit, e.pt);
    MSG m{hwnd, message, 0, 0, e.time, e.pt};
    if (client) {
        // Read only now, since the handlers above may have moved the window.
        POINT o = client_origin(target);
        m.wParam = e.mk;
        // Coordinates may be negative under capture: x 90 with the client origin at 100 gives -10,
        // stored as 0xFFF6 in the low word.
        m.lParam = MAKELPARAM(static_cast<SHORT>(e.pt.x - o.x), static_cast<SHORT>(e.pt.y - o.y));
    } else {
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = MAKELPARAM(static_cast<SHORT>(e.pt.x), static_cast<SHORT>(e.pt.y));
    }
    return m;
}

std::optional<MSG> convert_key(ThreadState& t, const InputEvent& e) {
    Window* target = find_window(t.focus);
    // Without a focus window the active window gets the key, and it arrives as a WM_SYSKEY
    // message.
    bool no_focus = !target;
    if (!target) target = find_window(t.active);
    if (!target) return std::nullopt;
    // For Char events `vk` holds the character itself. They bypass the keyboard hook.
    if (e.kind == InputEvent::Kind::Char)
        return MSG{target->handle, WM_CHAR, e.vk, 1, e.time, cursor_position()};
    bool down = e.kind == InputEvent::Kind::KeyDown;
    bool alt = e.alt;
    bool ctrl = e.ctrl;
    // Alt is tested by key as well as by flag: on its release `e.alt` is already false, yet the
    // message must still be WM_SYSKEYUP. Ctrl with Alt, as AltGr gives, counts as ordinary typing.
    bool sys = no_focus || (alt && !ctrl) || e.vk == VK_F10 || (e.vk == VK_MENU && !ctrl);
    UINT message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Repeat count 1, scan code in bits 16 to 23, extended flag in bit 24. For scan 0x1E a first
    // press gives 0x001E0001 and the release 0xC01E0001.
    DWORD lp = 1u | ((e.scan & 0xFF) << 16) | (e.extended ? 1u << 24 : 0u);
    if (alt && (!ctrl || e.vk == VK_MENU)) lp |= 1u << 29;
    if (!down || e.repeat) lp |= 1u << 30;
    if (!down) lp |= 1u << 31;
    if (hooks_installed(WH_KEYBOARD)) {
        if (call_hooks(WH_KEYBOARD, HC_ACTION, e.vk, static_cast<LPARAM>(static_cast<LONG>(lp))))
            return std::nullopt;
    }
    HWND hwnd = target->handle;
    if (!find_window(hwnd)) return std::nullopt;
    return MSG{hwnd,   message,          e.vk, static_cast<LPARAM>(static_cast<LONG>(lp)),
               e.time, cursor_position()};
}

// The thread's key state follows the messages it takes.
void note_taken(const MSG& m) {
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
        UINT scan = (static_cast<DWORD>(m.lParam) >> 16) & 0xFF;
        bool ext = (m.lParam >> 24) & 1;
        // The side is recovered from lParam with the same function queue_input uses, so the thread
        // state and the physical state name the same key.
        int side = side_vk(static_cast<UINT>(m.wParam), scan, ext);
        zw::set_thread_key_down(side ? side : static_cast<int>(m.wParam), down);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        zw::set_thread_key_down(VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        zw::set_thread_key_down(VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        zw::set_thread_key_down(VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        zw::set_thread_key_down(VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
        zw::set_thread_key_down(VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP:
        zw::set_thread_key_down(VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

} // namespace

void queue_input(const InputEvent& in) {
    InputEvent e = in;
    if (e.time == 0) e.time = clock::ticks();
    switch (e.kind) {
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp:
        move_cursor(e.pt);
        // Read back so that the event carries the position the cursor really took.
        e.pt = cursor_position();
        if (e.kind != InputEvent::Kind::MouseMove)
            zw::set_async_key_down(button_vk(e.button), e.kind == InputEvent::Kind::ButtonDown);
        break;
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
        bool down = e.kind == InputEvent::Kind::KeyDown;
        // An event without a scan code gets one from the current layout. VK_RMENU, for example,
        // becomes scan 0x38 with the extended flag, and side_vk below then finds the right Alt
        // again.
        if (!e.scan) {
            bool ext = false;
            e.scan = scan_of_vk(e.vk, &ext);
            e.extended = e.extended || ext;
        }
        UINT generic = e.vk;
        if (e.vk == VK_LSHIFT || e.vk == VK_RSHIFT) generic = VK_SHIFT;
        if (e.vk == VK_LCONTROL || e.vk == VK_RCONTROL) generic = VK_CONTROL;
        if (e.vk == VK_LMENU || e.vk == VK_RMENU) generic = VK_MENU;
        int side = side_vk(generic, e.scan, e.extended);
        // Must be read before the state is set on the next line, or every press would look like a
        // repeat.
        e.repeat = down && async_down(side ? side : static_cast<int>(generic));
        zw::set_async_key_down(side ? side : static_cast<int>(generic), down);
        e.vk = generic;
        break;
    }
    case InputEvent::Kind::Char:
        break;
    }
    // Modifiers are captured now because conversion may happen much later, when the physical state
    // has moved on.
    e.mk = mouse_key_flags();
    e.alt = async_down(VK_MENU);
    e.ctrl = async_down(VK_CONTROL);
    ThreadState& t = this_thread();
    {
        std::lock_guard lock(t.mutex);
        t.input.push_back(e);
        ++t.arrivals;
    }
    t.idle_advance = 0;
    t.wake.notify_all();
}

std::optional<MSG> take_input(ThreadState& t, HWND filter, UINT min, UINT max, bool remove) {
    // `converted` holds one finished message until it is removed, so peeking repeatedly does not
    // send the hit test or call the hooks again.
    while (!t.converted) {
        InputEvent e;
        {
            // The lock covers only the pop. Conversion runs window procedures and hooks, which may
            // call queue_input and take the same mutex.
            std::lock_guard lock(t.mutex);
            if (t.input.empty()) return std::nullopt;
            e = t.input.front();
            t.input.pop_front();
        }
        bool mouse = e.kind == InputEvent::Kind::MouseMove ||
                     e.kind == InputEvent::Kind::ButtonDown || e.kind == InputEvent::Kind::ButtonUp;
        std::optional<MSG> m = mouse ? convert_mouse(t, e) : convert_key(t, e);
        // A nested loop run by a hook may have produced a message meanwhile.
        if (m && !t.converted) t.converted = m;
    }
    MSG m = *t.converted;
    // A message that fails the filter stays in `converted`, and later input waits behind it, which
    // keeps the order of events.
    if (!in_range(m.message, min, max) || !hwnd_matches(filter, m.hwnd)) return std::nullopt;
    if (remove) {
        t.converted.reset();
        // Only removal updates the thread's key state; a peek leaves it alone.
        note_taken(m);
    }
    return m;
}

} // namespace zw::win

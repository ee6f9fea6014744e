/*
 * Keeps three process-wide slots, for the functions that reach windows of other processes, for the
 * observer of top-level windows and for shared names. The setters at the end replace a slot's
 * whole content, and the accessors hand out references to it. The slots have no lock, so
 * installing must not overlap with use on another thread. An empty function in a slot means that
 * side is absent, and the code here tests for that before it calls.
 */
#include "remote_windows.h"

#include "class_registry.h"
#include "win/errors.h"
#include "window_handles.h"
#include "window_table.h"

namespace zw::win {

namespace {

zw::RemoteWindows& remote_slot() {
    static auto* r = new zw::RemoteWindows;
    return *r;
}

std::function<void(const zw::TopLevelEvent&)>& observer_slot() {
    static auto* o = new std::function<void(const zw::TopLevelEvent&)>;
    return *o;
}

zw::SharedNames& names_slot() {
    static auto* n = new zw::SharedNames;
    return *n;
}

} // namespace

const zw::RemoteWindows& remote() {
    return remote_slot();
}

bool is_remote(HWND hwnd) {
    const auto& r = remote();
    // The local table goes first, so a handle found in this process is not remote, whatever the
    // other side says.
    return hwnd && r.exists && !find_window(hwnd) && r.exists(hwnd);
}

void notify_top_level(zw::TopLevelEvent::Kind kind, HWND hwnd) {
    auto& o = observer_slot();
    if (!o) return;
    Window* w = find_window(hwnd);
    // A handle no longer in the table is still reported, with empty class name and text.
    zw::TopLevelEvent e{kind, hwnd, {}, {}};
    if (w) {
        if (w->parent != desktop() || w->message_only) return;
        // Under a window of another process: not a top-level window of the desktop.
        if (w->remote_parent && kind != zw::TopLevelEvent::Kind::Destroyed) return;
        e.class_name = w->cls ? w->cls->name : std::string();
        e.text = w->text;
    }
    o(e);
}

std::optional<zw::WindowCallResult> remote_call(HWND hwnd, zw::WindowCall call,
                                                zw::WindowCallArgs args) {
    const auto& r = remote();
    zw::WindowCallResult out;
    if (!r.call || !r.call(hwnd, call, args, out)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return std::nullopt;
    }
    // An answered call can still carry an error; zero leaves the last error as it was.
    if (out.error) SetLastError(out.error);
    return out;
}

LRESULT remote_value(HWND hwnd, zw::WindowCall call, zw::WindowCallArgs args, LRESULT fallback) {
    auto r = remote_call(hwnd, call, args);
    return r ? r->value : fallback;
}

const zw::SharedNames& shared_names() {
    return names_slot();
}

} // namespace zw::win

void zw::set_remote_windows(RemoteWindows remote) {
    zw::win::remote_slot() = std::move(remote);
}

void zw::set_top_level_observer(std::function<void(const TopLevelEvent&)> observer) {
    zw::win::observer_slot() = std::move(observer);
}

void zw::set_shared_names(SharedNames names) {
    zw::win::names_slot() = std::move(names);
}

DWORD zw::window_handle_process(HWND hwnd) {
    return zw::win::window_handle_holder(hwnd.value);
}

HWND zw::window_handle_from_low_word(WORD low) {
    return HWND(zw::win::live_window_handle_of_slot(low));
}

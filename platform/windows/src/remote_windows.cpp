/*
 * Holds two process-wide slots: the callbacks that answer for windows of other processes, and the
 * observer that hears of top-level windows. Window code asks through is_remote and reports through
 * notify_top_level. With nothing installed, no handle is remote and events are dropped.
 */
#include "remote_windows.h"

#include "class_registry.h"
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

} // namespace

const zw::RemoteWindows& remote() {
    return remote_slot();
}

// The local table is asked first, so a window of this process never counts as remote.
bool is_remote(HWND hwnd) {
    const auto& r = remote();
    return hwnd && r.exists && !find_window(hwnd) && r.exists(hwnd);
}

void notify_top_level(zw::TopLevelEvent::Kind kind, HWND hwnd) {
    auto& o = observer_slot();
    if (!o) return;
    Window* w = find_window(hwnd);
    zw::TopLevelEvent e{kind, hwnd, {}, {}};
    // Child and message-only windows are filtered out here. A handle no longer in the table is
    // still reported, with empty class name and text.
    if (w) {
        if (w->parent != desktop() || w->message_only) return;
        e.class_name = w->cls ? w->cls->name : std::string();
        e.text = w->text;
    }
    o(e);
}

} // namespace zw::win

void zw::set_remote_windows(RemoteWindows remote) {
    zw::win::remote_slot() = std::move(remote);
}

void zw::set_top_level_observer(std::function<void(const TopLevelEvent&)> observer) {
    zw::win::observer_slot() = std::move(observer);
}

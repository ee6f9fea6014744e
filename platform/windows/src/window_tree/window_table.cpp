/*
 * Keeps the process's window records in an array indexed by the low 16 bits of their handles.
 * add_window takes a handle from the allocator and files the record under it, find_window turns a
 * handle back into a pointer, and remove_window empties the entry and then frees the handle. One
 * mutex guards the array but not the fields of the records. The raw pointers given out last as
 * long as the table or a hold() keeps the record.
 */
#include "window_table.h"

#include <mutex>

#include "class_registry.h"
#include "dialog_data.h"
#include "screen_metrics.h"
#include "win/errors.h"
#include "window_handles.h"

namespace zw::win {

Window::Window() = default;
// Defined here, where dialog_data.h is included: deleting the unique_ptr<DialogData> member needs
// the complete type.
Window::~Window() = default;

namespace {

struct Table {
    std::mutex mutex;
    std::vector<std::shared_ptr<Window>> slots = std::vector<std::shared_ptr<Window>>(0x10000);
};

Table& table() {
    static Table* t = new Table;
    return *t;
}

} // namespace

Window* desktop() {
    static Window* d = [] {
        auto w = std::make_shared<Window>();
        w->handle = HWND(kDesktopHandle);
        w->thread_id = 0;
        w->cls = desktop_class();
        w->proc = w->cls ? w->cls->proc : nullptr;
        w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        w->created = true;
        w->size_move_sent = true;
        Window* raw = w.get();
        std::lock_guard lock(table().mutex);
        table().slots[kDesktopHandle & 0xFFFF] = std::move(w);
        return raw;
    }();
    RECT screen = screen_rect();
    d->rect = d->client = screen;
    return d;
}

Window* find_window(HWND hwnd) {
    std::uint32_t v = hwnd.value;
    if (v == 0 || (v & 0xFFFF) == 0xFFFF) return nullptr;
    // The first call of desktop() locks the table's mutex itself, so it has to come before the
    // lock below.
    if (v == kDesktopHandle) return desktop();
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto& w = t.slots[v & 0xFFFF];
    // A stale handle can reach a newer window in the same slot; comparing the whole value,
    // generation included, turns it away.
    if (!w || w->handle.value != v || w->destroyed) return nullptr;
    return w.get();
}

Window* checked_window(HWND hwnd) {
    Window* w = find_window(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::shared_ptr<Window> hold(Window* w) {
    if (!w) return nullptr;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto& p = t.slots[w->handle.value & 0xFFFF];
    if (p.get() == w) return p;
    return nullptr;
}

Window* add_window(std::shared_ptr<Window> w) {
    std::uint32_t h = allocate_window_handle();
    if (h == 0) return nullptr;
    w->handle = HWND(h);
    Window* raw = w.get();
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.slots[h & 0xFFFF] = std::move(w);
    return raw;
}

void remove_window(Window* w) {
    std::uint32_t h = w->handle.value;
    // Declared outside the block so that the record's destructor doesn't run under the mutex. The
    // entry is emptied before the handle goes back: otherwise a window given this slot at once
    // could still find the old record there.
    std::shared_ptr<Window> keep;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto& p = t.slots[h & 0xFFFF];
        if (p.get() == w) keep = std::move(p);
    }
    release_window_handle(h);
    // `keep` drops the record here unless a running procedure still holds it.
}

std::vector<Window*> all_windows() {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    std::vector<Window*> out;
    for (auto& p : t.slots)
        if (p && !p->destroyed && p->handle.value != kDesktopHandle) out.push_back(p.get());
    return out;
}

} // namespace zw::win

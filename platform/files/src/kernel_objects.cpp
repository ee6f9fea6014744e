/*
 * Keeps the table of kernel objects and closes handles of every kind. Kernel handles are closed
 * here through their object; other kinds go to the closer registered for them, so a kind must be
 * registered before CloseHandle can accept its handles.
 */
#include "zw/kernel_objects.h"

#include <array>
#include <mutex>

#include "win/files.h"

namespace zw {

namespace {

HandleTable<KernelObject>& table() {
    // Built on first use, so code running during static initialisation can already insert objects.
    static HandleTable<KernelObject> t(HandleKind::Kernel);
    return t;
}

std::mutex g_closers_mutex;
std::array<HandleCloser, 32> g_closers{};

} // namespace

HANDLE insert_kernel_object(std::unique_ptr<KernelObject> object) {
    return HANDLE(table().insert(std::move(object)));
}

KernelObject* find_kernel_object(HANDLE handle) {
    return table().find(handle.value);
}

void for_each_kernel_object(const std::function<void(HANDLE, KernelObject&)>& f) {
    table().for_each([&](std::uint32_t h, KernelObject& o) { f(HANDLE(h), o); });
}

void register_handle_closer(HandleKind kind, HandleCloser closer) {
    auto k = static_cast<std::size_t>(kind);
    if (k >= g_closers.size()) return;
    std::lock_guard lock(g_closers_mutex);
    g_closers[k] = closer;
}

} // namespace zw

BOOL CloseHandle(HANDLE hObject) {
    using namespace zw;
    HandleKind kind = handle_kind_of(hObject.value);
    if (kind == HandleKind::Kernel && hObject.value != 0) {
        KernelObject* object = find_kernel_object(hObject);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // A refused close leaves the object in the table and its handle still valid.
        if (!object->close()) return FALSE;
        table().erase(hObject.value);
        return TRUE;
    }
    auto k = static_cast<std::size_t>(kind);
    HandleCloser closer = nullptr;
    if (hObject.value != 0 && k < g_closers.size()) {
        // The lock covers only the copy; the closer runs without it and may itself call
        // CloseHandle.
        std::lock_guard lock(g_closers_mutex);
        closer = g_closers[k];
    }
    if (!closer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return closer(hObject);
}

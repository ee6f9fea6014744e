// Kernel objects (files, searches, processes, mutexes...) share one handle
// table, so that CloseHandle closes any of them. Another area adds its own
// objects by deriving from KernelObject; an object releases its resources in
// its destructor, which CloseHandle runs.
#pragma once

#include <functional>
#include <memory>

#include "win/types.h"
#include "zw/handle_table.h"

namespace zw {

class KernelObject {
  public:
    virtual ~KernelObject() = default;
    // Called by CloseHandle before the object is destroyed; returning FALSE
    // (with the last error set) keeps the handle open.
    virtual BOOL close() { return TRUE; }
};

// Adds an object; returns its handle, or NULL when the table is full.
HANDLE insert_kernel_object(std::unique_ptr<KernelObject> object);

// The object behind a handle, or nullptr.
KernelObject* find_kernel_object(HANDLE handle);

template <class T>
T* find_kernel_object_as(HANDLE handle) {
    return dynamic_cast<T*>(find_kernel_object(handle));
}

// Calls f(handle, object&) for each live kernel object.
void for_each_kernel_object(const std::function<void(HANDLE, KernelObject&)>& f);

// Closers for handles that come from another handle table (another
// HandleKind): CloseHandle calls the closer registered for the handle's kind.
using HandleCloser = BOOL (*)(HANDLE);
void register_handle_closer(HandleKind kind, HandleCloser closer);

} // namespace zw

// Work memory of the image routines. An allocation that fails gives null
// instead of throwing, so the routines report it as the Windows-style
// interface expects (a null result, the image left as it was).
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace dibkit::detail {

// Uninitialised work memory for n elements, or null.
template <class T>
std::unique_ptr<T[]> try_alloc(std::size_t n) noexcept {
    try {
        return std::make_unique_for_overwrite<T[]>(n == 0 ? 1 : n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Value-initialised (zeroed) work memory for n elements, or null.
template <class T>
std::unique_ptr<T[]> try_alloc_zeroed(std::size_t n) noexcept {
    try {
        return std::make_unique<T[]>(n == 0 ? 1 : n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace dibkit::detail

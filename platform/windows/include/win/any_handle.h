// Pointer-sized values that stand where Windows passes "a handle of any
// kind": window properties and clipboard data. On the target system every
// handle is a void*, so any handle (or pointer) goes in and comes back out
// as whatever the caller casts it to; here each handle kind is its own type,
// so these two small types carry that freedom explicitly.
#pragma once

#include <cstddef>
#include <type_traits>

#include "win/types.h"

// An argument: any handle, pointer or integer.
struct AnyHandle {
    ULONG_PTR value = 0;
    AnyHandle(std::nullptr_t) {}
    template <class Tag>
    AnyHandle(WinHandle<Tag> h) : value(h.value) {}
    template <class P>
    AnyHandle(P* p) : value(reinterpret_cast<ULONG_PTR>(p)) {}
    template <class I>
    requires std::is_integral_v<I> AnyHandle(I v) : value(static_cast<ULONG_PTR>(v)) {}
};

// A result: becomes any handle kind, or (explicitly) a pointer or integer.
struct AnyValue {
    ULONG_PTR value = 0;
    template <class Tag>
    operator WinHandle<Tag>() const {
        return WinHandle<Tag>(static_cast<std::uint32_t>(value));
    }
    template <class P>
    explicit operator P*() const {
        return reinterpret_cast<P*>(value);
    }
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) explicit operator I() const {
        return static_cast<I>(value);
    }
    explicit operator bool() const { return value != 0; }
    bool operator!() const { return value == 0; }
};

/*
 * Converts between full handles and their 16-bit form: narrowing keeps the low word, and widening
 * extends it with zeros, except for windows, whose full value is looked up.
 */
#include "win/wow_handles.h"

#include "zw/remote_windows.h"

namespace {

constexpr WORD kDesktopLow = 1;
constexpr std::uint32_t kDesktopHandle = 0x00010001; // the desktop window in every process

bool is_window_type(WOW_HANDLE_TYPE type) {
    return type == WOW_TYPE_HWND || type == WOW_TYPE_FULLHWND;
}

} // namespace

WORD WOWHandle16(HANDLE handle, WOW_HANDLE_TYPE) {
    return static_cast<WORD>(handle.value & 0xFFFF);
}

HANDLE WOWHandle32(WORD handle, WOW_HANDLE_TYPE type) {
    if (!is_window_type(type)) return HANDLE(static_cast<std::uint32_t>(handle));
    if (handle == 0) return HANDLE();
    // The special values are settled before the lookup.
    if (handle == 0xFFFF) return HANDLE(0xFFFFu); // HWND_BROADCAST
    if (handle == kDesktopLow) return HANDLE(kDesktopHandle);
    return HANDLE(zw::window_handle_from_low_word(handle).value);
}

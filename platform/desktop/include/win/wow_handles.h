// 16-bit window handles as the device protocols carry them: the low half of
// a 32-bit handle, widened again by finding the live window of the desktop
// whose low half it is (window handles are unique across the desktop in
// their low 16 bits).
#pragma once

#include "win/types.h"

enum WOW_HANDLE_TYPE {
    WOW_TYPE_HWND,
    WOW_TYPE_HMENU,
    WOW_TYPE_HDWP,
    WOW_TYPE_HDROP,
    WOW_TYPE_HDC,
    WOW_TYPE_HFONT,
    WOW_TYPE_HMETAFILE,
    WOW_TYPE_HRGN,
    WOW_TYPE_HBITMAP,
    WOW_TYPE_HBRUSH,
    WOW_TYPE_HPALETTE,
    WOW_TYPE_HPEN,
    WOW_TYPE_HACCEL,
    WOW_TYPE_HTASK,
    WOW_TYPE_FULLHWND,
};

// The low 16 bits of the handle.
WORD WOWHandle16(HANDLE handle, WOW_HANDLE_TYPE type);
// For windows (WOW_TYPE_HWND, WOW_TYPE_FULLHWND): the live window whose low
// 16 bits are `handle`, the desktop window for 1, HWND_BROADCAST for
// 0xFFFF, else NULL. Other kinds are widened with zeros.
HANDLE WOWHandle32(WORD handle, WOW_HANDLE_TYPE type);

// Any kind of handle converts, as the target system's macros allow.
template <class Tag>
inline WORD WOWHandle16(WinHandle<Tag> handle, WOW_HANDLE_TYPE type) {
    return WOWHandle16(HANDLE(handle.value), type);
}

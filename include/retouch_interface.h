// The retoucher library's one entry, as its callers bind it: ordinal 2 of
// "retoucher.DLL", exported without a name.
//
// RetouchImage(owner, image, imageRect, panelRect) runs one modal retouching
// run over `image`, a moveable block holding a packed 24-bit bottom-up
// bitmap (40-byte header, no colour table, rows padded to 4 bytes), which it
// edits in place and never frees or replaces. `owner` is disabled while the
// run lasts; `imageRect` and `panelRect` are the screen rectangles of the
// caller's image window and of the place for the tool panel. The answer is
// 1 when the run ended with Save, 0 when it ended otherwise or could not
// start (a refused image shows nothing).
#pragma once

#include "win/types.h"

using RetouchInterface = DWORD(WINAPI*)(HWND owner, HGLOBAL image, const RECT* imageRect,
                                        const RECT* panelRect);

inline constexpr const char* kRetoucherLibrary = "retoucher.DLL";
inline constexpr int kRetouchImageOrdinal = 2;

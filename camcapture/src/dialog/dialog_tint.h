// The tinted look of the library's own dialogs, on while the library draws
// itself skinned (the settings panel's layered mode): a light blue
// background and dark blue text.
#pragma once

#include "win/types.h"

namespace camcapture {

inline constexpr COLORREF kTintBackground = RGB(198, 216, 236);
inline constexpr COLORREF kTintText = RGB(0, 0, 128);

bool TintingOn();
// With tinting on, fills the client area with the tint background and
// answers 1; else 0 (the dialog's own background is drawn).
int PaintTintedBackground(HWND window, HDC dc);
// The answer to WM_CTLCOLORSTATIC / WM_CTLCOLORSCROLLBAR: with tinting on,
// the DC takes the tint colours and `brush` is answered; else 0, so that
// the control draws in its default colours.
INT_PTR TintControlColours(HDC dc, HBRUSH brush);

} // namespace camcapture

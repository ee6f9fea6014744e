// What the small floating device windows share (the sensor window of the
// Visualix plug-in, the Digora scanner's status window): a caption-high
// popup placed from stored coordinates, sized to its text and painted as a
// raised plate with the plug-in's icon and the text in relief.
#pragma once

#include <cstddef>
#include <string>

#include "win/types.h"

namespace devkit {

// The top-left corner of a floating window of `width` x `height` from the
// stored position: negative coordinates count as 0; with both 0 and the
// workstation's main window (class "Zenla") present, centred on the main
// window's width (not offset by its left edge) at its top; finally pulled
// back so the window fits the screen.
POINT PlaceFloatingWindow(int width, int height, int stored_x, int stored_y);

// The same, from the main window's rectangle (or none) and the screen size.
POINT PlaceFloatingWindowIn(int width, int height, int stored_x, int stored_y, const RECT* main_window,
                            int screen_width, int screen_height);

// At most `max_chars` characters of the window's text.
std::string FloatingText(HWND window, std::size_t max_chars);

// Resizes the window to its text: a blank, the text (at most `max_chars`)
// and three blanks, plus the icon width and 4; the text height plus 4; kept
// on the screen; placed after `insert_after` (topmost or not) without
// activation. `font` null: the window's device context font.
void FitFloatingWindow(HWND window, HFONT font, std::size_t max_chars, HWND insert_after);

// A one-pixel raised frame just inside `r`: white top and left, black
// bottom and right. The device context's pen is left as it was.
void DrawRaisedFrame(HDC dc, const RECT& r);

// Paints the plate: icon `icon` at (2, 0), a blank and the text (at most
// `max_chars`) twice from x = icon width + 4, offset by (1, 1) in the
// highlight colour then in the button-text colour, and a one-pixel frame
// (white top and left, black bottom and right).
void PaintFloatingWindow(HWND window, HDC dc, HICON icon, HFONT font, std::size_t max_chars);

} // namespace devkit

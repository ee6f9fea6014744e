// Small window helpers that the library's dialogs share.
#pragma once

#include "win/types.h"

// Button faces from an RCDATA table of the module: a 16-bit count (the
// first 8 bytes hold it four times), then 8-byte entries of control id and
// normal, pushed and disabled bitmap ids (0: none). Each entry whose control
// exists gets its three faces, a missing bitmap clearing its face. Always 1.
BOOL LoadButtonBitmapTable(HWND dialog, int tableId, HINSTANCE module);
// Steps a scroll bar by a scroll code: 1 and the new position in `position`
// when it moved, 0 when the code is not a step or the position stays.
BOOL StepScrollBar(HWND bar, int kind, int code, int thumb, int min, int max, int line, int page,
                   int* position);
// The library's cursor as the window's class cursor.
void SetCanvasCursor(HWND window, int cursorId);
void RemoveWindowProps(HWND window);
// What the library's dialogs share: the control library's textured
// background (its dialog 66), and a drag by any press outside their controls
// with the grab cursor while it lasts. True when the message was one of
// these, with the dialog procedure's answer in `answer`.
bool HandleTexturedDragMessage(HWND dialog, UINT message, WPARAM wparam, INT_PTR* answer);
// Button-face box with a one-pixel raised edge.
void DrawRaisedBox(HDC dc, const RECT* rect);

namespace retoucher {

// Who receives the faces (the control library's SetZenlaButtonBitmap unless
// a test records them).
using ButtonFaceSetter = BOOL(WINAPI*)(HWND button, HBITMAP bitmap, int which);
void SetButtonFaceSetter(ButtonFaceSetter setter);

} // namespace retoucher

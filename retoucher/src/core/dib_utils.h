// The retoucher's helpers on packed bitmaps (moveable global blocks, rows
// bottom-up, padded to 4 bytes; images 24-bit, brush masks 8-bit, selection
// masks 24-bit black inside and white outside). Coordinates count x from the
// left and y from the top of the picture. Every routine checks its handles
// and locks and answers 0 (or does nothing) when one fails; nothing is ever
// written outside a destination.
#pragma once

#include "win/bitmap_types.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/types.h"

void InitDibHeader(BITMAPINFOHEADER* header, LONG width, LONG height, WORD bitCount);
// A zero-filled bitmap with a 40-byte header and no colour table.
HGLOBAL DibCreate(LONG width, LONG height, WORD bitCount);
BOOL DibInfo(HGLOBAL dib, LONG* width, LONG* height, WORD* bitCount);
HGLOBAL DibDuplicate(HGLOBAL dib, BOOL copyBytes);
// 1 without copying when the destination is null.
BOOL DibCopyInto(HGLOBAL destination, HGLOBAL source);
// *copy becomes a copy of source: refilled in place when it has the same
// size and layout, else replaced by a new duplicate (0 when that fails).
BOOL DibRefreshCopy(HGLOBAL* copy, HGLOBAL source);
BOOL DibGetPixel(HGLOBAL dib, int x, int y, COLORREF* colour);
HGLOBAL DibExtractRect(HGLOBAL dib, const RECT* rect);
BOOL DibPasteRect(HGLOBAL destination, HGLOBAL source, const RECT* rect);
HGLOBAL DibExtractMasked(HGLOBAL image, HGLOBAL mask, int x, int y, int width, int height,
                         COLORREF colour);
BOOL DibPasteMasked(HGLOBAL destination, HGLOBAL source, HGLOBAL mask, POINT topLeft);
BOOL DibFlipVertical(HGLOBAL dib);
BOOL DibMirrorHorizontal(HGLOBAL dib);
HGLOBAL DibResize(HGLOBAL dib, LONG width, LONG height);
void DibStretchToDC(HDC dc, HGLOBAL dib, const RECT* destination, DWORD rop);
void PaintImageRect(HWND frame, HDC canvasDc, HGLOBAL image, const RECT* rect);

using WalkLineCallback = void (*)(int x, int y, void* context);
BOOL WalkLine(int x0, int y0, int x1, int y1, WalkLineCallback callback, void* context);

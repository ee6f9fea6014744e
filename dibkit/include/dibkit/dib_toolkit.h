// The packed-bitmap toolkit: creating, measuring, locking, copying, turning,
// mirroring, flipping, resizing and cropping packed device-independent
// bitmaps held in moveable global memory blocks.
//
// Every routine accepts a null block and answers with its empty result. A
// routine that returns a new block hands it to the caller, who frees it; no
// routine frees the block it is given. Blocks are checked before their pixels
// are touched: a block whose header, colour table or rows do not fit inside
// it is treated as one that cannot be locked.
#pragma once

#include "win/bitmap_types.h"
#include "win/memory.h"
#include "win/types.h"

// Width, height and bits per pixel (planes x bit count). A null block sets
// all three to 0 and returns 0; a block that cannot be locked leaves them
// unchanged and returns 0.
BOOL GetDibSize(HGLOBAL dib, LONG* width, LONG* height, WORD* bitsPerPixel);
LONG GetDibWidth(HGLOBAL dib);
LONG GetDibHeight(HGLOBAL dib);

// Colour table entries of a header (used colours, else 2, 16 or 256 for 1,
// 4 and 8 bits per pixel, else 0) and their size in bytes; 0 for null.
DWORD DibColorCount(const BITMAPINFOHEADER* header);
DWORD DibColorTableBytes(const BITMAPINFOHEADER* header);

// New blocks. 8 bits: grey ramp (or the given 256 colours), used and
// important colours 256. 24 bits: no colour table and one spare row. Both
// are cleared. None for a size <= 0, another depth or a failed allocation.
HGLOBAL NewDib(LONG width, LONG height, WORD bitsPerPixel);
HGLOBAL NewGreyDib(LONG width, LONG height, const RGBQUAD* colorTable);
HGLOBAL NewRgbDib(LONG width, LONG height);

// Locks the block and returns its pixel rows (null when it cannot be locked
// or is not a packed bitmap); UnlockDib undoes one LockDibBits.
BYTE* LockDibBits(HGLOBAL dib);
void UnlockDib(HGLOBAL dib);

// A new block of the same allocation size holding the same bytes.
HGLOBAL CloneDib(HGLOBAL dib);
// Copies the source's whole allocation over the start of the target: 1, or 0
// when either is null or the target is smaller (the target is then untouched).
BOOL CopyDibInto(HGLOBAL target, HGLOBAL source);
// Copies both resolution fields unchanged.
BOOL CopyDibResolution(HGLOBAL source, HGLOBAL target);
// Copies the 256-entry colour table of 8-bit images: 1; 0 for other depths.
BOOL CopyDibColorTable(HGLOBAL source, HGLOBAL target, WORD bitsPerPixel);

// Quarter turns as seen on screen, into new blocks (width and height
// exchanged, resolution copied unchanged, colour table copied).
HGLOBAL RotateDibClockwise(HGLOBAL dib);        // 8-bit images
HGLOBAL RotateDibCounterClockwise(HGLOBAL dib); // 8- or 24-bit images
// In place: left-right mirror (8 or 24 bits), top-bottom flip (any depth),
// half turn (flip then mirror; 8 or 24 bits). 1 when done.
BOOL MirrorDib(HGLOBAL dib);
BOOL FlipDib(HGLOBAL dib);
BOOL RotateDibHalf(HGLOBAL dib);

// A new block of the given size: sinc reduction when both axes shrink by the
// same kernel extent, else bicubic, else (sources of 4 pixels or less on an
// axis) nearest neighbour.
HGLOBAL ResizeDib(HGLOBAL dib, LONG width, LONG height);

// A new block of the target size holding the rectangle (x, y in storage
// order) scaled by nearest neighbour; the rectangle is clamped into the image.
HGLOBAL CropScaleDib(HGLOBAL dib, LONG x, LONG y, LONG width, LONG height, LONG targetWidth,
                     LONG targetHeight);
// The same for a rectangle partly outside the image: the outside part of the
// target stays 0. None when the rectangle lies wholly outside.
HGLOBAL CropScaleDibPartial(HGLOBAL dib, LONG x, LONG y, LONG width, LONG height, LONG targetWidth,
                            LONG targetHeight);
// The visible part of such a rectangle (inclusive edges, top = lowest row)
// and the matching part of the target. 0 when the rectangle or the target is
// empty.
BOOL VisibleRects(LONG imageWidth, LONG imageHeight, LONG x, LONG y, LONG width, LONG height,
                  LONG targetWidth, LONG targetHeight, RECT* sourcePart, RECT* targetPart);

// Reverses the order of count bytes in place.
void ReverseBytes(BYTE* buffer, UINT count);

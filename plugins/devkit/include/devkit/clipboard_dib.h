// Images between a plug-in and its server travel as packed bitmaps under the
// clipboard format CF_DIB. The plug-in copies what the server put (the
// clipboard's own block is never kept or freed) and puts copies of its
// caller's blocks (which stay the caller's).
#pragma once

#include <cstddef>
#include <span>

#include "win/types.h"

namespace devkit {

// A new moveable, zero-filled block with every byte of `block`; 0 for a
// missing or empty block, or when memory runs out.
HGLOBAL CopyDib(HGLOBAL block);

// Opens the clipboard on behalf of `opener`, copies the CF_DIB block (the
// copy has the clipboard block's size), optionally empties the clipboard,
// and closes it. 0 when the clipboard cannot be opened, holds no CF_DIB, or
// holds an empty block.
enum class AfterCopy { Keep, Empty };
HGLOBAL CopyClipboardDib(HWND opener, AfterCopy after = AfterCopy::Keep);

// Opens the clipboard for `server`, empties it and sets `block` as CF_DIB
// (the clipboard then owns it). 1, or 0 when the server window is gone or
// the clipboard cannot be had (the block then stays the caller's).
int PutDibOnClipboard(HWND server, HGLOBAL block);

// Whether the bytes are a sensor image: an uncompressed 8-bit packed bitmap
// with 256 grey colours, bottom-up, whose rows all lie inside the bytes.
bool IsGreyPackedDib(std::span<const std::byte> bytes);
bool IsGreyPackedDib(HGLOBAL block);

} // namespace devkit

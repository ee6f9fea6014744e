// What the TWAIN and file sources do with the bitmap they got: an 8-bit
// image waits in the hand-over for the viewer, a 24-bit one becomes a video
// still.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace sources {

// More pixels than this make an 8-bit image an extra-oral (panoramic) one.
inline constexpr long kExtraOralPixels = 0x200000;

bool IsExtraOralSize(long width, long height);

// Puts an 8-bit bitmap into the hand-over (pending, adjustments kept).
// When `extraOral`, no tooth is selected and the exposure area gets the
// workstation's bytes of `source`.
void HandOver(HGLOBAL dib, bool extraOral, std::uint8_t source);

// Stores a 24-bit bitmap as a new video still, with its properties dialog,
// and frees it.
void FileAsVideoStill(HGLOBAL dib);

// The bits per pixel of a packed bitmap, 0 when it is none.
int DibDepth(HGLOBAL dib);

} // namespace sources

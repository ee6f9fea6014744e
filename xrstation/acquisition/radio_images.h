// A record's thumbnail and main image, read from its file, turned by its
// orientation code, and its physical size.
#pragma once

#include "radio_info.h"
#include "win/types.h"

// The raw thumbnail of the record's file (rows top first, padded to four
// bytes, 8-bit grey or 24-bit RGB) and its size; null when there is none.
HGLOBAL ReadRadioThumbnail(const RadioInfo* record, WORD* width, WORD* height);

// Reads the thumbnail into a packed bitmap at the record's thumbnail field
// (a video still in colour, else grey), turned by the record's orientation
// code. Returns the record's thumbnail: the one it had when none can be read.
HGLOBAL LoadRadioThumbnail(RadioInfo* record);

// Reads the main image as the record's working image, turned by its
// orientation code, and sets the record's physical size. 1 when an image
// was loaded, else 0.
int LoadRadioImage(RadioInfo* record);

// Sets the record's physical size (tenths of a millimetre) for a packed
// bitmap: from the bitmap's resolution when it carries both, else 147.0 mm
// high for a panoramic record with exposure data, else from the calibration
// table; the larger value goes with the larger pixel side.
void SetPhysicalSizeFromDib(RadioInfo& record, HGLOBAL dib);

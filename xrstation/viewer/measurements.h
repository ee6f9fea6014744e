// Measured segments of a record and the physical size they are read in.
#pragma once

#include "radio_info.h"
#include "win/types.h"

// The record's physical width in tenths of a millimetre, worked out once
// (resolution, panoramic height, calibration table) and cached in the
// record, then turned to the image's orientation each time it is read;
// 0 when the record has no image.
int EnsurePhysicalSize(RadioInfo* record);
// Appends a segment given in window coordinates of `rect` (scroll spans
// counted) to the pane's record, in image pixels; its length in pixels, or
// 0 without a record or when the block cannot grow.
int AddMeasureSegment(HWND pane, const RECT* rect, int x1, int y1, int x2, int y2);
// The smallest n with n * n >= v, for lengths whose squares exceed 32 bits.
std::uint64_t CeilSqrt64(std::uint64_t v);

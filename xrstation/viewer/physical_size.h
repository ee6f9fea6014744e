// The physical size of an image that does not carry its resolution: the
// calibration table of the workstation settings (section "CCD", keyed by
// the smaller and the larger pixel side), seeded with built-in values for
// the supported sensors, panoramic images and scanned film.
#pragma once

#include "win/types.h"

// store 0: x and y become the physical size in tenths of a millimetre of an
// image of width x height pixels, as (smaller side, larger side); a size
// not yet in the table is worked out and stored. store 1: stores x and y
// for that pixel size. Always 1.
int GetPhysicalImageSize(int store, DWORD width, DWORD height, DWORD* x, DWORD* y);

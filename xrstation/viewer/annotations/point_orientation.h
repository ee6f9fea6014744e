// Points of a drawing between stored-image space (the image as it lies in
// the file) and displayed-image space (the working image, with the record's
// orientation code applied). The two mappings are exact inverses.
#pragma once

#include "win/types.h"

// `code` is taken as a byte; codes above 15 leave the point as it is. W and
// H are the working image's width and height.
void OrientPoint(int code, int width, int height, const POINT* in, POINT* out);
void UnorientPoint(int code, int width, int height, const POINT* in, POINT* out);

// Images handed in by the workstation: a packed image (F12) or a raw RGB
// buffer (F13, F14). Each checks the caller's block before anything is
// freed, so a refused block changes nothing and stays with the caller.
#pragma once

#include "win/types.h"

namespace camcapture {

int TakeStill(HGLOBAL image);
int ImportRgbNative(HGLOBAL buffer, int width, int height);
int ImportRgbImage(HGLOBAL buffer, int width, int height);

}  // namespace camcapture

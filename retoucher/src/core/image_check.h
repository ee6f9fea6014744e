// The caller's image as the run accepts it: an uncompressed bottom-up 24-bit
// packed bitmap without a colour table whose rows lie within its block.
#pragma once

#include "win/types.h"

namespace retoucher {

bool IsRetouchableImage(HGLOBAL image);

} // namespace retoucher

/*
 * Accepts an image only if it locks as 24-bit and declares no colour table.
 */
#include "image_check.h"

#include "dib_lock.h"

namespace retoucher {

bool IsRetouchableImage(HGLOBAL image) {
    DibLock d(image);
    return d.is24() && d.header()->biClrUsed == 0;
}

} // namespace retoucher

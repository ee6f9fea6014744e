/*
 * Passes a bitmap from an image source to the workstation, either as the pending acquired
 * radiograph in the shared context or as a saved video still. HandOver stores the handle itself,
 * so the caller must not free it afterwards, while FileAsVideoStill frees it.
 */
#include "hand_over.h"

#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "pano_driver.h"
#include "video_stills.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace sources {

bool IsExtraOralSize(long width, long height) {
    // Widened before multiplying, as a 32-bit long could overflow on large sides.
    return static_cast<long long>(width) * height > kExtraOralPixels;
}

void HandOver(HGLOBAL dib, bool extraOral, std::uint8_t source) {
    WorkstationContext& c = *Context;
    LONG width = 0, height = 0;
    WORD bits = 0;
    GetDibSize(dib, &width, &height, &bits);
    c.acquiredExtraOral = extraOral ? 1 : 0;
    if (extraOral) {
        SelectedTooth = {-1, -1};
        pano_driver::WriteWorkstationExposure(c.panoExpoData, source);
    }
    c.acquiredDib = dib;
    c.acquiredWidth = static_cast<std::int16_t>(width);
    c.acquiredHeight = static_cast<std::int16_t>(height < 0 ? -height : height);
    c.keepAdjustments = 1;
    // Raised last, once the context fields describing the image are filled.
    AcquiredImagePending = 1;
}

void FileAsVideoStill(HGLOBAL dib) {
    SaveVideoStill(dib, 1);
    GlobalFree(dib);
}

// 0 stands for a null handle or an unreadable size, which an importer's depth switch treats as
// unsupported.
int DibDepth(HGLOBAL dib) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    return dib && GetDibSize(dib, &width, &height, &bits) ? bits : 0;
}

} // namespace sources

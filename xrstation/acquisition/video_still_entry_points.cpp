// Not built yet: the call is logged with its size and ask flag; nothing is
// stored.
#include <string>

#include "call_log.h"
#include "dibkit/dib_toolkit.h"
#include "video_stills.h"

int SaveVideoStill(HGLOBAL dib, int ask) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    GetDibSize(dib, &width, &height, &bits);
    LogCall("SaveVideoStill " + std::to_string(width) + "x" + std::to_string(height) + "x" +
            std::to_string(bits) + (ask ? " 1" : " 0"));
    return 0;
}

#include "viewer_standins.h"

#include <string>

#include "call_log.h"
#include "workstation_context.h"

namespace {


} // namespace

void RefreshFreeLayoutTiles() {
    LogCall("RefreshFreeLayoutTiles");
}


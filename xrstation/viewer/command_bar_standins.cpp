// Stand-ins of the windows the command bar opens that are not built yet:
// each logs its call.
#include <string>

#include "call_log.h"
#include "command_bar.h"

void OpenImageManager(HWND, int open) {
    LogCall("OpenImageManager " + std::to_string(open));
}

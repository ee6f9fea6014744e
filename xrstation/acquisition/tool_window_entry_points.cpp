// Not built yet: the tooth video history's calls are logged with their open flag.
#include <string>

#include "acquisition.h"
#include "call_log.h"
#include "win/user.h"

namespace {
void log_with_flag(const char* name, int open) {
    LogCall(std::string(name) + (open ? " 1" : " 0"));
}
} // namespace

void ShowToothVideoHistory(int open, HWND) {
    log_with_flag("ShowToothVideoHistory", open);
}

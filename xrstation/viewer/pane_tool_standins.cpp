// Stand-ins for the tools not built yet: each logs its call; the drawing
// ones draw nothing, the state questions answer what tests set.
#include <string>

#include "call_log.h"
#include "pane_tools.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/user.h"

int ImplantSlicesOn = 0;
HWND DensityWindow{};

namespace {

std::string with_point(const char* name, LPARAM lParam) {
    return std::string(name) + " " + std::to_string(static_cast<short>(LOWORD(lParam))) + "," +
           std::to_string(static_cast<short>(HIWORD(lParam)));
}

} // namespace

int DensityMouseDown(HWND, LPARAM lParam) {
    LogCall(with_point("DensityMouseDown", lParam));
    return 1;
}
int DensityMouseMove(HWND, WPARAM, LPARAM lParam) {
    LogCall(with_point("DensityMouseMove", lParam));
    return 1;
}
int DensityMouseUp(HWND) {
    LogCall("DensityMouseUp");
    return 1;
}
int ResetDensitySamples() {
    LogCall("ResetDensitySamples");
    return 1;
}


int DrawDensityLine(HWND) {
    LogCall("DrawDensityLine");
    return DensityWindow ? 1 : 0;
}

void DetachRadioFromStatus(HGLOBAL, int index) {
    LogCall("DetachRadioFromStatus " + std::to_string(index));
}


// The workstation program: start-up, the message loop, then the teardown.
#include "startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
    int code = StartProgram(instance, command_line, show);
    if (code != kContinueToLoop) return code;
    RunMessageLoop();
    return EndProgram();
}

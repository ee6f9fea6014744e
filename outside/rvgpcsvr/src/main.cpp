// RvgPcSvr.exe: the RVG PC interface's server, serving until it is closed.
#include "rvgpcsvr/rvgpc_server.h"
#include "simcontrol/server_program.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return simcontrol::Serve({"RvgPcSvr", rvgpcsvr::kServerClass},
                             [instance] { return rvgpcsvr::CreateServerWindow(instance, true); });
}

// Rvg32016.exe: the RVG 32000 card's server, serving until it is closed.
#include "rvg32016/rvg32000_server.h"
#include "simcontrol/server_program.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return simcontrol::Serve({"Rvg32016", rvg32016::kServerClass},
                             [instance] { return rvg32016::CreateServerWindow(instance); });
}

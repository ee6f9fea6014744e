// zwdgp16: the Digipan panoramic server, serving until it is closed.
#include "digipan_server.h"
#include "simcontrol/server_program.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return simcontrol::Serve({"zwdgp16", zwdgp16::kServerClass},
                             [instance] { return zwdgp16::CreateServerWindow(instance); });
}

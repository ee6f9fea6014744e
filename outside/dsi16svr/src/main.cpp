// Dsi16Svr.exe: the Digora scanner's server, serving until it is closed;
// started with a control command ("plate", "error", "state", "stick", "log", "quit") it
// sends "sim ..." to the running server. Exit codes: 0 done, 1 bad command
// line, 2 no server runs, 3 refused.
#include "dsi16svr/digora_server.h"
#include "simcontrol/server_program.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace dsi16svr;
    const simcontrol::ServerProgram program{"Dsi16Svr.exe", kServerClass};
    const std::vector<std::string> args = simcontrol::ProgramArguments();
    if (!simcontrol::AsksToServe(args)) return simcontrol::RunControlCommand(program, args);
    return simcontrol::Serve(program, [instance] {
        return DigoraServer::Create(instance, ReadServerSettings(), true);
    });
}

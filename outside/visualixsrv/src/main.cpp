// visualixlink.exe: the Visualix card's server, serving until it is closed;
// started with a control command ("expose", "version N", "log", "quit") it
// sends "sim ..." to the running server. Exit codes: 0 done, 1 bad command
// line, 2 no server runs, 3 refused.
#include "simcontrol/server_program.h"
#include "visualixsrv/visualix_server.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace visualixsrv;
    const simcontrol::ServerProgram program{"visualixlink.exe", kServerClass};
    const std::vector<std::string> args = simcontrol::ProgramArguments();
    if (!simcontrol::AsksToServe(args)) return simcontrol::RunControlCommand(program, args);
    return simcontrol::Serve(program, [instance] {
        return VisualixServer::Create(instance, ReadServerSettings(), true);
    });
}

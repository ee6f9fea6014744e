// Dsi16Svr.exe: the Digora scanner's server, serving until it is closed;
// started with a control command ("plate", "error", "state", "stick", "log", "quit") it
// sends "sim ..." to the running server. Exit codes: 0 done, 1 bad command
// line, 2 no server runs, 3 refused.
#include <cstdio>

#include "simcontrol/sim_control.h"
#include "dsi16svr/digora_server.h"
#include "win/process_environment.h"
#include "win/user.h"

namespace {

int serve(HINSTANCE instance) {
    using namespace dsi16svr;
    if (FindWindow(kServerClass, nullptr)) return 0; // one server per desktop
    auto server = DigoraServer::Create(instance, ReadServerSettings(), true);
    if (!server) {
        std::fprintf(stderr, "Dsi16Svr.exe: cannot create the server window\n");
        return 1;
    }
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    if (!args.empty()) args.erase(args.begin());
    if (args.empty() || (args.size() == 1 && args[0] == "Zenla")) return serve(instance);
    simcontrol::SendOptions options;
    options.program = "Dsi16Svr.exe";
    options.window_class = dsi16svr::kServerClass;
    if (args[0] == "log") {
        HWND server = FindWindow(dsi16svr::kServerClass, nullptr);
        if (!server) return simcontrol::kControlNoSimulator;
        std::printf("%s", simcontrol::WindowTextUtf8(server).c_str());
        return simcontrol::kControlDone;
    }
    options.ends_simulator = args[0] == "quit";
    return simcontrol::SendControlText(options, simcontrol::ControlText(args));
}

// thdcardctl: drives the card model of a running workstation.
//   thdcardctl expose [flat N | file BMP] | error | power | cable 1|2 |
//              mute N | answer N | status N | log
#include <cstdio>
#include <string>
#include <vector>

#include "simcontrol/sim_control.h"
#include "win/process_environment.h"
#include "win/user.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    if (!args.empty()) args.erase(args.begin());
    if (args.empty()) {
        std::fprintf(stderr, "usage: thdcardctl expose [flat N | file BMP] | error | power |\n"
                             "                  cable 1|2 | mute N | answer N | status N | log\n");
        return simcontrol::kControlUsage;
    }
    simcontrol::SendOptions options;
    options.program = "thdcardctl";
    options.window_class = "ThdCardModel";
    if (args[0] == "log") {
        HWND window = FindWindow(options.window_class, nullptr);
        if (!window) {
            std::fprintf(stderr, "thdcardctl: no card model running\n");
            return simcontrol::kControlNoSimulator;
        }
        std::fputs(simcontrol::WindowTextUtf8(window).c_str(), stdout);
        return simcontrol::kControlDone;
    }
    return simcontrol::SendControlText(options, simcontrol::ControlText(args));
}

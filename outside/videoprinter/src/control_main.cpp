// videoprinterctl: drives the video printer model of a running workstation.
//   videoprinterctl offline | online | slow N | pace N | output FOLDER | log
#include <cstdio>
#include <string>
#include <vector>

#include "simcontrol/sim_control.h"
#include "win/process_environment.h"
#include "win/user.h"

// Runs one command and exits with its result. The first word of the split command line is the
// program itself, so it is dropped before the count is tested. "log" is answered here by reading
// the model window's text, while other words are joined into one control text and sent to that
// window, so "slow 2" travels as a single request.
int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    if (!args.empty()) args.erase(args.begin());
    if (args.empty()) {
        std::fprintf(stderr, "usage: videoprinterctl offline | online | slow N | pace N | output FOLDER | log\n");
        return simcontrol::kControlUsage;
    }
    simcontrol::SendOptions options;
    options.program = "videoprinterctl";
    options.window_class = "VideoPrinterModel";
    if (args[0] == "log") {
        // The model is found by window class alone, so this name must stay equal to kWindowClass
        // in the printer's device library.
        HWND window = FindWindow(options.window_class, nullptr);
        if (!window) {
            std::fprintf(stderr, "videoprinterctl: no printer model running\n");
            return simcontrol::kControlNoSimulator;
        }
        std::fputs(simcontrol::WindowTextUtf8(window).c_str(), stdout);
        return simcontrol::kControlDone;
    }
    return simcontrol::SendControlText(options, simcontrol::ControlText(args));
}

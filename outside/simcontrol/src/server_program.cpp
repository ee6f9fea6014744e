/*
 * Provides the common parts of the server programs: the message loop that keeps a server alive,
 * the reading of the command line, and the control commands aimed at a server already running. A
 * control command finds that server by its window class and talks to it through window messages.
 */
#include "simcontrol/server_program.h"

#include <cstdio>

#include "simcontrol/sim_control.h"
#include "win/process_environment.h"

namespace simcontrol {

int RunMessageLoop() {
    MSG msg;
    // GetMessage gives 0 for WM_QUIT and -1 on an error; testing for more than 0 ends the loop on
    // both.
    while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

int ReportNoServerWindow(const ServerProgram& program) {
    std::fprintf(stderr, "%s: cannot create the server window\n", program.name);
    return 1;
}

std::vector<std::string> ProgramArguments() {
    std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    if (!args.empty()) args.erase(args.begin());
    return args;
}

bool AsksToServe(const std::vector<std::string>& arguments) {
    return arguments.empty() || (arguments.size() == 1 && arguments[0] == "Zenla");
}

// Needs at least one argument, since the first is read unchecked; a caller that tests AsksToServe
// first has ruled out the empty list.
int RunControlCommand(const ServerProgram& program, const std::vector<std::string>& arguments) {
    if (arguments[0] == "log") {
        HWND server = FindWindow(program.window_class, nullptr);
        if (!server) return kControlNoSimulator;
        std::printf("%s", WindowTextUtf8(server).c_str());
        return kControlDone;
    }
    SendOptions options;
    options.program = program.name;
    options.window_class = program.window_class;
    // A server that quits may be gone before it answers, so success is then judged by its window
    // disappearing.
    options.ends_simulator = arguments[0] == "quit";
    return SendControlText(options, ControlText(arguments));
}

} // namespace simcontrol

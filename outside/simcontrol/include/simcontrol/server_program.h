// What the stand-in servers' programs share: serving one server window per
// desktop until it is closed, and, for a server driven from outside, the
// control commands given on its command line ("log", "quit", other verbs
// sent as "sim ..." texts).
#pragma once

#include <string>
#include <vector>

#include "win/user.h"

namespace simcontrol {

struct ServerProgram {
    const char* name = "";         // names the program on the standard error
    const char* window_class = ""; // the server's window, one per desktop
};

// Pumps the thread's messages until WM_QUIT; 0.
int RunMessageLoop();

// "name: cannot create the server window" on the standard error; 1.
int ReportNoServerWindow(const ServerProgram& program);

// Serves until the server's window is closed: 0 at once when a server already
// runs on this desktop, 1 when `create` made none. `create` returns what
// keeps the window alive, tested as a bool.
template <class Create>
int Serve(const ServerProgram& program, Create&& create) {
    if (FindWindow(program.window_class, nullptr)) return 0;
    auto server = create();
    if (!server) return ReportNoServerWindow(program);
    return RunMessageLoop();
}

// The program's arguments, its own name left out.
std::vector<std::string> ProgramArguments();

// Whether the arguments ask to serve: none, or "Zenla" alone.
bool AsksToServe(const std::vector<std::string>& arguments);

// Runs a control command against the running server: "log" prints its
// window's text, "quit" ends it, any other is sent as "sim ...". Exit codes
// as ControlExit.
int RunControlCommand(const ServerProgram& program, const std::vector<std::string>& arguments);

} // namespace simcontrol

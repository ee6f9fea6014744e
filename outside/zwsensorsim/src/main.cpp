// zwsensorsim: a simulated intra-oral sensor behind a device server window.
// Started with no argument or "Zenla" it serves until it is closed; started
// with a control command it sends that command to the running simulator.
// Exit codes of a control command: 0 done, 1 bad command line, 2 no
// simulator runs, 3 refused.
#include <cstdio>

#include "win/process_environment.h"
#include "win/time.h"
#include "win/user.h"
#include "zwsensorsim/control_client.h"
#include "zwsensorsim/simulator_window.h"

namespace {

int serve(HINSTANCE instance) {
    using namespace zwsensorsim;
    if (FindWindow(kWindowClass, nullptr)) return 0; // one simulator per desktop
    SimSettings settings = ReadSimSettings();
    if (settings.start_delay_ms > 0) Sleep(static_cast<DWORD>(settings.start_delay_ms));
    auto simulator = SensorSimulator::Create(instance, std::move(settings), true);
    if (!simulator) {
        std::fprintf(stderr, "zwsensorsim: cannot create the simulator window\n");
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
    const int code = zwsensorsim::RunControlCommand(args);
    if (code == zwsensorsim::kControlUsage)
        std::fprintf(stderr,
                     "usage: zwsensorsim [Zenla]\n"
                     "       zwsensorsim expose [--image FILE] [--level N] | status [TEXT] |\n"
                     "                   fail init|grab | unplug | plug | log | quit\n");
    return code;
}

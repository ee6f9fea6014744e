// zwplatescan: the phosphor-plate scanner's program, as far as the
// workstation sees it.
//   zwplatescan                       the configuration program's window
//   zwplatescan ... /CloseOnCloseScan the window of the latest job
//   zwplatescan install [...] | uninstall
//   zwplatescan scan [...] | close | log | quit
// Exit codes: 0 done, 1 bad command line, 2 no scanner program runs (or not
// installed, or no job), 3 refused.
#include <algorithm>
#include <cstdio>

#include "win/process_environment.h"
#include "win/time.h"
#include "win/user.h"
#include "zwplatescan/plate_control.h"
#include "zwplatescan/plate_job.h"
#include "zwplatescan/plate_setup.h"
#include "zwplatescan/plate_window.h"

namespace {

using namespace zwplatescan;

constexpr char kCloseOnCloseScan[] = "/CloseOnCloseScan";

int serve(HINSTANCE instance, bool job_mode) {
    const ProgramSettings settings = ReadProgramSettings();
    std::optional<Job> job;
    if (job_mode) {
        const auto paths = ReadScannerPaths();
        job = paths ? LatestJob(paths->jobs) : std::nullopt;
        if (!job) {
            AppendLog("no job");
            std::fprintf(stderr, "zwplatescan: no job to scan\n");
            return kControlNoScanner;
        }
    }
    if (settings.never_show) {
        // Running, yet silent: the workstation sees a program without a window.
        AppendLog("started without a window");
        Sleep(static_cast<DWORD>(settings.hold_ms));
        return 0;
    }
    if (settings.start_delay_ms > 0) Sleep(static_cast<DWORD>(settings.start_delay_ms));
    auto scanner = PlateScanner::Create(instance, std::move(job), true);
    if (!scanner) {
        std::fprintf(stderr, "zwplatescan: cannot create the window\n");
        return 1;
    }
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: zwplatescan [/CloseOnCloseScan]\n"
                 "       zwplatescan install [--jobs F] [--images F] [--settings FILE]\n"
                 "                   [--types intra,pano...] [--last N|none] [--program LINE]\n"
                 "       zwplatescan uninstall\n"
                 "       zwplatescan scan [--image FILE] [--count N] [--ident TEXT] [--bits 24]\n"
                 "                   [--no-bitmap] | close | log | quit\n");
    return kControlUsage;
}

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    if (!args.empty()) args.erase(args.begin());
    // The workstation passes the registry's command line, which may hold a
    // path with blanks cut into several arguments: only the switch counts.
    if (std::ranges::find(args, kCloseOnCloseScan) != args.end()) return serve(instance, true);
    if (args.empty()) return serve(instance, false);
    if (args[0] == "install") {
        const auto options = ReadInstallOptions({args.begin() + 1, args.end()});
        if (!options) return usage();
        std::string error;
        if (!Install(*options, error)) {
            std::fprintf(stderr, "zwplatescan: %s\n", error.c_str());
            return kControlRefused;
        }
        return kControlDone;
    }
    if (args[0] == "uninstall") return args.size() == 1 && Uninstall() ? kControlDone : kControlRefused;
    const int code = RunControlCommand(args);
    return code == kControlUsage ? usage() : code;
}

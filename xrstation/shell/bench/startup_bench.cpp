// How long the workstation takes to show its main window.
//
// In process: the real start-up of a linked start (no splash wait) up to the
// shown, painted main window, beside the platform's bare CreateDialogParam
// of the same template and its first paint; the ratio is the shell's own
// cost. Between processes: from the start of `xrstation` until
// `zwsend find ZENLA` sees its window, beside the same for `windemo`.
//
// Each runs twice: on the bare demonstration installation (argument 0), and
// with the demonstration's device configuration (argument 1), whose test
// sensor launches its simulator during start-up. The benchmark runs from a
// program folder of its own, where that configuration and the programs it
// starts are placed, never in the build's folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "demo_installation.h"
#include "private_program_folder.h"
#include "program_state.h"
#include "startup.h"
#include "win/dialog.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/paths.h"

extern char** environ;

namespace {

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

LRESULT CALLBACK bare_main_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefDlgProc(w, m, wp, lp);
}

// The same template through the platform alone: its class and the status
// line's registered bare, no start-up chain; milliseconds to the painted window.
double bare_template_ms(HMODULE language) {
    WNDCLASS wc{};
    wc.lpfnWndProc = bare_main_proc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = language; // the instance the dialog is made with
    wc.lpszClassName = "ZENLA";
    RegisterClass(&wc);
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "statline";
    RegisterClass(&wc);
    auto t = std::chrono::steady_clock::now();
    HWND main = CreateDialogParam(language, MAKEINTRESOURCE(105), HWND(), nullptr, 0);
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
    double ms = ms_since(t);
    DestroyWindow(main);
    UnregisterClass("ZENLA", language);
    UnregisterClass("statline", language);
    return main ? ms : -1;
}

// A linked start (no splash wait) up to the shown, painted main window.
double linked_startup_ms() {
    auto t = std::chrono::steady_clock::now();
    if (StartProgram(GetModuleHandle(nullptr), "/LINK 0", SW_SHOWNORMAL) != kContinueToLoop)
        return -1;
    UpdateWindow(MainWindows.main);
    double ms = ms_since(t);
    DestroyWindow(MainWindows.main);
    RunMessageLoop();
    EndProgram();
    return ms;
}

std::filesystem::path bin_folder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

// The demonstration's device configuration (the test sensor) in the program
// folder, or none.
bool use_test_sensor(bool on) {
    const std::filesystem::path config = bin_folder() / "xray.cfg";
    std::filesystem::remove(config);
    if (!on) return true;
    std::string message;
    return MakeDemoDeviceConfig("C:\\" ZW_PRIVATE_PROGRAM_FOLDER "\\", message);
}

// Both, one after the other in each iteration; the time is the start-up's,
// the counters give the bare template's and their ratio.
void StartupLinkedBesideBareTemplate(benchmark::State& state) {
    if (!use_test_sensor(state.range(0) != 0)) {
        state.SkipWithError("the device configuration was not written");
        return;
    }
    HMODULE language = LoadLibrary("XRRESEN.DLL");
    double startup = 0, bare = 0;
    for (auto _ : state) {
        double ms = linked_startup_ms();
        if (ms < 0) {
            state.SkipWithError("start-up failed");
            break;
        }
        double bare_ms = bare_template_ms(language);
        if (bare_ms < 0) {
            state.SkipWithError("the bare template was not made");
            break;
        }
        startup += ms;
        bare += bare_ms;
        state.SetIterationTime(ms / 1000);
    }
    FreeLibrary(language);
    auto n = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = startup / n;
    state.counters["bare_template_ms"] = bare / n;
    state.counters["ratio"] = bare > 0 ? startup / bare : 0;
}
BENCHMARK(StartupLinkedBesideBareTemplate)
    ->ArgName("test_sensor")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Started with its output dropped.
pid_t spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    return failed ? -1 : pid;
}

int run(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Start to the window found by another process; the program is then ended,
// and with it the sensor simulator it may have started.
double found_after_ms(const char* program, const char* window_class) {
    std::string zwsend = (bin_folder() / "zwsend").string();
    auto t = std::chrono::steady_clock::now();
    pid_t child = spawn({(bin_folder() / program).string()});
    while (run({zwsend, "find", window_class}) != 0) {
    }
    double ms = ms_since(t);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string simulator = (bin_folder() / "zwsensorsim").string();
    while (run({zwsend, "find", "ZwSensorSimClass"}) == 0) run({simulator, "quit"});
    return ms;
}

void XrstationProcessBesideWindemo(benchmark::State& state) {
    if (!use_test_sensor(state.range(0) != 0)) {
        state.SkipWithError("the device configuration was not written");
        return;
    }
    double xrstation = 0, windemo = 0;
    for (auto _ : state) {
        double ms = found_after_ms("xrstation", "ZENLA");
        xrstation += ms;
        windemo += found_after_ms("windemo", "#32770");
        state.SetIterationTime(ms / 1000);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["xrstation_ms"] = xrstation / n;
    state.counters["windemo_ms"] = windemo / n;
    state.counters["ratio"] = windemo > 0 ? xrstation / windemo : 0;
}
BENCHMARK(XrstationProcessBesideWindemo)
    ->ArgName("test_sensor")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

// The programs the benchmarks start, beside the benchmark in its own folder:
// the workstation as a hard link (its program folder is then this one, with
// the device configuration), the others as links.
bool place_programs() {
    namespace fs = std::filesystem;
    const fs::path build = fs::canonical(bin_folder() / "XRRESEN.DLL").parent_path();
    std::error_code ec;
    fs::create_hard_link(build / "xrstation", bin_folder() / "xrstation", ec);
    if (ec && !fs::copy_file(build / "xrstation", bin_folder() / "xrstation", ec)) return false;
    for (const char* program : {"windemo", "zwsend", "zwsensorsim"}) {
        fs::create_symlink(build / program, bin_folder() / program, ec);
        if (ec) return false;
    }
    return true;
}

int main(int argc, char** argv) {
    // A root and desktop of the benchmark's own, shared with the programs it
    // starts, and a program folder of its own on that root's drive C:.
    zw_rerun_from_private_folder(argv);
    setenv("ZENLA_DISPLAY", "headless", 1);
    std::string message;
    if (!place_programs() || !MakeDemoInstallation(message)) {
        std::fprintf(stderr, "cannot prepare the benchmark's installation: %s\n", message.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

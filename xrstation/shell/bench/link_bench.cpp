// What the link adds to the suite's WM_SETTEXT: "/P:" of an existing patient
// in a file of 100,000 patients, sent by zwsend to a running linked
// xrstation, beside the same zwsend settext to the window that `zwsend hold`
// keeps for the suite (which only answers). Both go through a zwsend
// process; the time is the link's, the counters give the bare round trip's
// and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "demo_installation.h"
#include "patient_file_maker.h"
#include "record_file_access.h"
#include "win/modules.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kPatients = 100000;
constexpr char kPatientFile[] = "C:\\ZENLA\\DATAS\\CLIENTS.DAT";

fs::path bin_folder() {
    return fs::canonical("/proc/self/exe").parent_path();
}

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Started with its standard output into `output` (dropped when empty).
pid_t spawn(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int run(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
    pid_t pid = spawn(argv, output);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string zwsend() {
    return (bin_folder() / "zwsend").string();
}

// The patients as the link writes codes: the number, left-aligned.
PatientRecord patient(std::int32_t n) {
    PatientRecord r{};
    std::string code = AlignedText(std::to_string(n), kPatientCodeSize);
    std::memcpy(r.code, code.data(), kPatientCodeSize);
    r.patient.number = n;
    std::string name = AlignedText("NAME" + std::to_string(n), kPatientNameSize);
    std::memcpy(r.patient.name, name.data(), kPatientNameSize);
    return r;
}

// The suite's window and the linked program, for the length of the run.
struct LinkedProgram {
    pid_t holder = -1, program = -1;
    bool ready = false;

    explicit LinkedProgram(const fs::path& folder) {
        const fs::path handle_file = folder / "suite_window.txt";
        holder = spawn({zwsend(), "hold", "ZenlaSuite", "Zenla"}, handle_file.string());
        std::string handle;
        for (int tries = 0; tries < 200 && handle.empty(); ++tries) {
            usleep(20000);
            std::ifstream in(handle_file);
            std::getline(in, handle);
        }
        if (handle.empty()) return;
        program = spawn({(bin_folder() / "xrstation").string(), "/LINK", handle});
        for (int tries = 0; tries < 400 && !ready; ++tries) {
            ready = run({zwsend(), "find", "XrstationLinkWndClass"}) == 0;
            if (!ready) usleep(50000);
        }
        const fs::path answer = folder / "answer.txt";
        ready = ready &&
                run({zwsend(), "settext", "XrstationLinkWndClass", "/P:777"}, answer.string()) == 0;
        std::ifstream in(answer);
        std::string number;
        std::getline(in, number);
        ready = ready && number == "777";
    }
    ~LinkedProgram() {
        run({zwsend(), "settext", "XrstationLinkWndClass", "/END"});
        for (pid_t pid : {program, holder})
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
    }
};

void LinkSelectBesideBareSetText(benchmark::State& state) {
    LoadLibrary("XRRESEN.DLL");
    if (!MakePatientFile(kPatientFile, kPatients, patient)) {
        state.SkipWithError("the patient file cannot be made");
        return;
    }
    LinkedProgram linked(fs::path(std::getenv("ZENLA_ROOT")));
    if (!linked.ready) {
        state.SkipWithError("the linked program did not answer");
        return;
    }
    double link_ms = 0, bare_ms = 0;
    std::int32_t n = 0;
    for (auto _ : state) {
        n = (n + 7919) % kPatients; // spread over the file
        const std::string select = "/P:" + std::to_string(n + 1);
        auto t = std::chrono::steady_clock::now();
        int sent = run({zwsend(), "settext", "XrstationLinkWndClass", select});
        const double ms = ms_since(t);
        t = std::chrono::steady_clock::now();
        int bare = run({zwsend(), "settext", "ZenlaSuite", "x"});
        bare_ms += ms_since(t);
        if (sent != 0 || bare != 0) {
            state.SkipWithError("a WM_SETTEXT did not cross");
            break;
        }
        link_ms += ms;
        state.SetIterationTime(ms / 1000);
    }
    auto count = static_cast<double>(state.iterations());
    state.counters["link_ms"] = link_ms / count;
    state.counters["bare_settext_ms"] = bare_ms / count;
    state.counters["ratio"] = bare_ms > 0 ? link_ms / bare_ms : 0;
}
BENCHMARK(LinkSelectBesideBareSetText)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A root and desktop of the benchmark's own, shared with the programs it starts.
    auto root = fs::temp_directory_path() / "xrstation_link_bench";
    fs::remove_all(root);
    fs::create_directories(root);
    setenv("ZENLA_ROOT", root.c_str(), 1);
    setenv("ZENLA_DESKTOP", (root / "desktop").c_str(), 1);
    setenv("ZENLA_DISPLAY", "headless", 1);
    std::string message;
    if (!MakeDemoInstallation(message)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

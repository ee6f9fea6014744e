// zwhelper: a WinMain program the process and mutex tests start.
//   zwhelper echo ARGS...          writes what it received to $ZWTEST_OUT
//   zwhelper exit N                ends with exit code N
//   zwhelper sleep MS              ends after MS milliseconds
//   zwhelper until FILE            ends once FILE exists (the test says when)
//   zwhelper mutex NAME HOLD RELEASE opens the named mutex, waits for it,
//                                  holds it (HOLD: MS milliseconds, or
//                                  until:FILE until FILE exists), releases it
//                                  when RELEASE is 1, and ends
//   zwhelper relative LIBRARY FILE loads LIBRARY and opens FILE by their
//                                  names relative to the current folder,
//                                  and reports the folder and FILE's size
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "win/files.h"
#include "win/modules.h"
#include "win/process.h"
#include "win/process_environment.h"
#include "win/resources.h"
#include "zw/folders.h"

namespace {

std::string hex(const std::string& s) {
    std::string out;
    char b[3];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X", c);
        out += b;
    }
    return out;
}

// Waits until the test creates `file`: a child that must still run when the
// test looks at it is ended by the test, never by a clock a loaded machine
// can outrun.
void wait_for_file(const std::string& file) {
    while (!std::filesystem::exists(file))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void hold(const std::string& how) {
    if (how.rfind("until:", 0) == 0)
        wait_for_file(how.substr(6));
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(how.c_str())));
}

void report(const std::string& line) {
    const char* out = std::getenv("ZWTEST_OUT");
    if (!out) return;
    std::ofstream(out, std::ios::app) << line << std::endl;
}

} // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR command_tail, int show) {
    std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    if (args.size() < 2) return 100;
    const std::string& mode = args[1];
    if (mode == "echo") {
        report("line=" + hex(GetCommandLine()));
        report("tail=" + hex(command_tail));
        report("show=" + std::to_string(show));
        report("cwd=" + std::filesystem::current_path().string());
        report("desktop=" + zw::desktop_folder().string());
        char text[64] = "";
        LoadString(GetModuleHandle(nullptr), 1, text, sizeof text); // the program's own resources
        report("string=" + std::string(text));
        for (std::size_t i = 2; i < args.size(); ++i) report("arg=" + hex(args[i]));
        report("end");
        return 0;
    }
    if (mode == "relative" && args.size() > 3) {
        char folder[MAX_PATH] = "";
        GetCurrentDirectory(sizeof folder, folder);
        report("folder=" + hex(folder));
        report("library=" + std::to_string(LoadLibrary(args[2].c_str()) != nullptr));
        HANDLE f = CreateFile(args[3].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        report("size=" + std::to_string(f == INVALID_HANDLE_VALUE
                                            ? -1L
                                            : static_cast<long>(GetFileSize(f, nullptr))));
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
        return 0;
    }
    if (mode == "exit" && args.size() > 2) return std::atoi(args[2].c_str());
    if (mode == "sleep" && args.size() > 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(args[2].c_str())));
        return 0;
    }
    if (mode == "until" && args.size() > 2) {
        wait_for_file(args[2]);
        return 0;
    }
    if (mode == "mutex" && args.size() > 4) {
        HANDLE m = CreateMutex(nullptr, FALSE, args[2].c_str());
        report("exists=" + std::to_string(GetLastError() == ERROR_ALREADY_EXISTS));
        DWORD r = WaitForSingleObject(m, 10000);
        report("wait=" + std::to_string(r));
        hold(args[3]);
        if (args[4] == "1") ReleaseMutex(m);
        report("done");
        return 0;
    }
    return 101;
}

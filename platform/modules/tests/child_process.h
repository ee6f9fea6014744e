// Starting zwhelper from the tests and reading what it reports.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "win/files.h"
#include "win/process.h"
#include "zw/folders.h"

namespace test_child {

// A fresh report file for the next child; ZWTEST_OUT tells the child.
inline std::filesystem::path new_report() {
    static int n = 0;
    std::filesystem::path p =
        zw::ensure_folder(zw::user_root() / "reports") / ("child" + std::to_string(++n) + ".txt");
    std::filesystem::remove(p);
    ::setenv("ZWTEST_OUT", p.c_str(), 1);
    return p;
}

// A fresh signal file: a child started with "until FILE" (or holding a mutex
// "until:FILE") goes on once the test calls `signal(file)`.
inline std::filesystem::path new_signal() {
    static int n = 0;
    std::filesystem::path p =
        zw::ensure_folder(zw::user_root() / "reports") / ("signal" + std::to_string(++n));
    std::filesystem::remove(p);
    return p;
}
inline void signal(const std::filesystem::path& p) { std::ofstream{p}; }

inline std::vector<std::string> lines(const std::filesystem::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Waits until the report has a line beginning with `prefix`; its rest.
inline std::optional<std::string>
wait_for_line(const std::filesystem::path& p, const std::string& prefix,
              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        for (const auto& l : lines(p))
            if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

inline std::string unhex(const std::string& h) {
    std::string out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

struct Child {
    PROCESS_INFORMATION pi{};
    bool started = false;
    ~Child() {
        if (!started) return;
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code) && code == STILL_ACTIVE) {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 5000);
        }
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

inline bool start(Child& c, std::string command_line, STARTUPINFOA* si = nullptr,
                  LPCSTR folder = nullptr, LPVOID environment = nullptr) {
    STARTUPINFOA local{};
    local.cb = sizeof local;
    c.started = CreateProcess(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, environment,
                              folder, si ? si : &local, &c.pi) != FALSE;
    return c.started;
}

} // namespace test_child

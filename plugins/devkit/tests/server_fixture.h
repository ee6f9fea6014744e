// What the kit's and the test sensor's tests share: the simulator's settings
// file, the simulators this test started, and waits for a window of another
// process in real time (bounded).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "win/profile.h"
#include "win/user.h"
#include "zw/clock.h"
#include "zw/module.h"
#include "zw/ui_script.h"

namespace devkit::test {

inline constexpr char kSimulatorClass[] = "ZwSensorSimClass";

inline void SetSensorSetting(const char* key, const char* value) {
    WritePrivateProfileString("Sensor", key, value, "ZWSENSOR.INI");
}
inline void ClearSensorSettings() {
    WritePrivateProfileString("Sensor", nullptr, nullptr, "ZWSENSOR.INI");
}

// The window of `window_class` once some process made it; null after the limit.
inline HWND WaitForWindow(const char* window_class,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (HWND w = FindWindow(window_class, nullptr)) return w;
        if (std::chrono::steady_clock::now() > end) return HWND{};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Children of this process running `program`, by pid (zombies included: a
// started process counts even once it has ended).
inline std::set<long> ChildrenNamed(const std::string& program) {
    std::set<long> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        long pid = 0, ppid = 0;
        std::string comm, state;
        if (!(stat >> pid >> comm >> state >> ppid)) continue;
        if (ppid == ::getpid() && comm == "(" + program + ")") pids.insert(pid);
    }
    return pids;
}

// How many of those children were not there `before` (ended ones are
// reaped at any time, so only new pids count).
inline int ChildrenStartedSince(const std::set<long>& before, const std::string& program) {
    int started = 0;
    for (long pid : ChildrenNamed(program)) started += !before.contains(pid);
    return started;
}

// Closes every simulator of the desktop and waits until they are gone. A
// simulator this process started that still runs then (a test that failed
// before its session ended) is killed and reaped: it would keep the test's
// output open after the test ended, and ctest would wait for it.
inline void CloseSimulators() {
    for (HWND w; (w = FindWindow(kSimulatorClass, nullptr));) {
        PostMessage(w, WM_CLOSE, 0, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (IsWindow(w) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (IsWindow(w)) break;
    }
    for (long pid : ChildrenNamed("zwsensorsim")) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        long id = 0;
        std::string comm, state;
        if (!(stat >> id >> comm >> state) || state == "Z") continue;
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
    }
}

inline int MessageBoxesShown() {
    int n = 0;
    for (const auto& r : zw::ui::records()) n += r.kind == zw::ui::Kind::MessageBox;
    return n;
}

// The message boxes shown, in order.
inline std::vector<zw::ui::Record> MessageBoxes() {
    std::vector<zw::ui::Record> boxes;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) boxes.push_back(r);
    return boxes;
}

// Takes and dispatches what this thread has pending.
inline void PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace devkit::test

// Where the desktop area plugs in the windows of the other processes of
// the desktop. The windowing layer looks here whenever a handle is not one
// of its own process (handles are unique across the desktop, so there is no
// doubt which process owns one), and tells the observer about its own
// top-level windows so that they can be published.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/types.h"

namespace zw {

struct RemoteWindows {
    // Whether a handle names a live window of another process.
    std::function<bool(HWND)> exists;
    // SendMessage to it (WM_SETTEXT, WM_GETTEXT, WM_COPYDATA payloads are
    // the carrier's business); the answer.
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> send;
    std::function<bool(HWND, UINT, WPARAM, LPARAM)> post;
    // FindWindow among the other processes' top-level windows (0 when none).
    std::function<HWND(LPCSTR class_name, LPCSTR window_name)> find_top_level;
    // The other processes' top-level windows, for EnumWindows and broadcasts.
    std::function<std::vector<HWND>()> top_levels;
    // GetWindowThreadProcessId: the thread, and the process through *pid.
    std::function<DWORD(HWND, DWORD* pid)> thread_process;
};

// Installs the remote side (an empty struct removes it).
void set_remote_windows(RemoteWindows remote);

// What happens to this process's top-level windows.
struct TopLevelEvent {
    enum class Kind { Created, Destroyed, TextChanged, Shown, Hidden } kind;
    HWND hwnd;
    std::string class_name;
    std::string text;
};
void set_top_level_observer(std::function<void(const TopLevelEvent&)> observer);

} // namespace zw

// Where the desktop area plugs in the windows of the other processes of
// the desktop. The windowing layer looks here whenever a handle is not one
// of its own process (handles are unique across the desktop, so there is no
// doubt which process owns one), and tells the observer about its own
// top-level windows so that they can be published.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win/types.h"

namespace zw {

// Window calls on a window of another process, which the process that owns
// the window runs on it (on the window's own thread) and answers.
enum class WindowCall : std::uint32_t {
    IsVisible,           // IsWindowVisible
    IsEnabled,           // IsWindowEnabled
    IsIconic,            // IsIconic
    IsZoomed,            // IsZoomed
    GetClassName,        // GetClassName: the name in `text`
    GetWindowRect,       // GetWindowRect: `rect`
    GetClientRect,       // GetClientRect: `rect`
    GetLong,             // GetWindowLong(args[0]) for GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA
    GetParent,           // GetParent
    GetAncestor,         // GetAncestor(args[0])
    GetOwner,            // GetWindow(GW_OWNER)
    ShowWindow,          // ShowWindow(args[0])
    EnableWindow,        // EnableWindow(args[0])
    SetForegroundWindow, // SetForegroundWindow
    BringWindowToTop,    // BringWindowToTop
    SetWindowPos,        // SetWindowPos(args[0] insert after, x, y, cx, cy, flags)
    ThreadId,            // GetWindowThreadProcessId's thread
    InvalidateRect,      // InvalidateRect(args[0] ? rect args[1..4] : whole, erase args[5])
    RedrawWindow, // RedrawWindow(args[0] ? rect args[1..4] : whole, no region, flags args[5])
    UpdateWindow, // UpdateWindow
    RemoveProp,   // RemoveProp(integer atom args[0]): the value removed
};
inline constexpr std::uint32_t kWindowCallCount = 21;

using WindowCallArgs = std::array<std::int64_t, 6>;

struct WindowCallResult {
    LRESULT value = 0;
    DWORD error = 0; // the last error the call left (0: none)
    RECT rect{};
    std::string text;
};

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
    // The other window calls (see WindowCall); false when the window or its
    // process is gone.
    std::function<bool(HWND, WindowCall, const WindowCallArgs&, WindowCallResult&)> call;
};

// Installs the remote side (an empty struct removes it).
void set_remote_windows(RemoteWindows remote);

// What happens to this process's top-level windows. A window that a
// SetParent takes out of the top level (under a window, or under a window
// of another process) is told as Destroyed, one that comes back as Created.
struct TopLevelEvent {
    enum class Kind { Created, Destroyed, TextChanged, Shown, Hidden } kind;
    HWND hwnd;
    std::string class_name;
    std::string text;
};
void set_top_level_observer(std::function<void(const TopLevelEvent&)> observer);

// ---------------------------------------------------------------------------
// What the carrier of the desktop area needs from the layer.
// ---------------------------------------------------------------------------

// Runs a window call on one of this process's windows, on the thread that
// owns the window (the caller waits, serving what is sent to it meanwhile,
// as for a SendMessage). False when the handle is no window of this process.
bool run_window_call(HWND hwnd, WindowCall call, const WindowCallArgs& args, WindowCallResult& out);

// Waits until `done()` answers true, running meanwhile the messages that
// other threads send to the calling thread (as a thread waiting for the
// answer to its own SendMessage does). wake_waiting_thread makes the wait
// ask `done()` again. Returns done() at the end; gives up after timeout_ms
// (INFINITE: never). Measured in real time, whatever the platform clock.
bool serve_sends_until(const std::function<bool()>& done, DWORD timeout_ms);
void wake_waiting_thread(DWORD thread_id);

// Milliseconds, in real time, since a thread of this process last looked
// at its message queue; 0 while it waits for messages (or for the answer to
// a send, serving what is sent to it). Nullopt for a thread the layer does
// not know.
std::optional<std::uint64_t> thread_quiet_ms(DWORD thread_id);

// Called once, the first time a thread of this process finds its message
// queue empty (the program waits for input: WaitForInputIdle's moment).
void set_input_idle_observer(std::function<void()> observer);

// The desktop-wide handle table: the process that holds a live window
// handle (0 when no running process does), and the live window whose low
// 16 bits are `low` (0 when none).
DWORD window_handle_process(HWND hwnd);
HWND window_handle_from_low_word(WORD low);

// Names registered for the whole desktop (RegisterWindowMessage,
// RegisterClipboardFormat): the same name gives the same number, 0xC000 to
// 0xFFFF, in every process. Without them the names stay in the process.
struct SharedNames {
    std::function<UINT(LPCSTR name)> register_name;
    std::function<std::optional<std::string>(UINT id)> name_of;
};
void set_shared_names(SharedNames names);

} // namespace zw

// Driving a running program of the desktop from outside, for tests.
//
// A program started with ZENLA_TEST_CONTROL=1 listens on
// "processes/<pid>.control" in the desktop folder (private to the user):
// a test lists its windows, clicks, drags, presses keys and types into
// them, waits until it is idle, dumps its screen or a window as PNG and
// reads window texts. Without the variable nothing listens.
//
//     zw::control::Client c(pid);
//     auto w = c.wait_for_window("CtlDemoMain", {}, 5000);
//     c.click({w->handle, 100});                 // the control of id 100
//     c.wait_idle({}, 200, 5000);
//     c.dump({w->handle}, "main.png");
//
// Every call answers within a bounded time with a status; none hangs.
// Texts cross as UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::control {

enum class Status : std::uint32_t {
    Ok = 0,
    BadRequest = 1,   // a malformed frame or an unknown command or argument
    NoWindow = 2,     // no such window (or control) in that program
    NotIdle = 3,      // the program was not idle within the time given
    NotAnswering = 4, // the window's thread did not look at its messages in time
    Failed = 5,       // the command could not be done (a dump that failed...)
    NotEnabled = 6,   // no channel: the program was started without it, or has ended
    Lost = 7,         // the program closed the connection or did not answer in time
};
const char* status_name(Status status);

struct Reply {
    Status status = Status::Lost;
    std::string message;
    std::vector<std::uint8_t> data;
    bool ok() const { return status == Status::Ok; }
};

// A window of the program, as `list` gives it.
struct WindowInfo {
    std::uint32_t handle = 0;
    std::uint32_t parent = 0; // 0 for a top-level window
    std::uint32_t owner = 0;
    std::string class_name;
    int id = 0;                                   // the control id (GWL_ID)
    int left = 0, top = 0, right = 0, bottom = 0; // screen rectangle
    bool visible = false;
    bool enabled = false;
    std::string text;
};

// A window, or one of its descendants by control id; handle 0 stands for
// the whole program (its screen for `dump`, all its threads for `wait_idle`).
struct Target {
    std::uint32_t handle = 0;
    std::optional<int> control_id;
};

enum class Button { Left, Right, Middle };

class Client {
  public:
    // The program of that process on this desktop (ZENLA_DESKTOP).
    explicit Client(std::uint32_t pid);

    // One command and its words; the answer must come within limit_ms.
    Reply request(const std::vector<std::string>& words, std::uint32_t limit_ms = 15000);

    Reply ping();
    // The window list as text (data), one window a line (format_window_line).
    Reply list(Target target = {});
    // The windows of the program (or the subtree of `target`), top-level
    // windows from the top of the z-order, each followed by its descendants.
    std::optional<std::vector<WindowInfo>> windows(Target target = {}, Reply* failure = nullptr);
    // The first visible top-level window of that class (and title, when
    // given; case ignored), waited for up to limit_ms.
    std::optional<WindowInfo> wait_for_window(std::string_view class_name,
                                              std::optional<std::string_view> title,
                                              std::uint32_t limit_ms);
    // Client coordinates of the target; without a point, its centre.
    Reply click(Target target, std::optional<std::pair<int, int>> point = {},
                Button button = Button::Left, bool double_click = false,
                std::string_view modifiers = {});
    // The button pressed and held (as a user holds it: GetAsyncKeyState
    // answers it down) until `release`; points as for click.
    Reply press(Target target, std::optional<std::pair<int, int>> point = {}, Button button = Button::Left);
    Reply release(Target target, std::optional<std::pair<int, int>> point = {}, Button button = Button::Left);
    // A press at `from`, moves in `steps` to `to` with the button held, the release there.
    Reply drag(Target target, std::pair<int, int> from, std::pair<int, int> to, int steps = 8,
               Button button = Button::Left);
    // A drag through every point in turn (at least one), each leg in `steps` moves.
    Reply drag_path(Target target, const std::vector<std::pair<int, int>>& points, int steps = 8,
                    Button button = Button::Left);
    // Keys such as "RETURN", "Ctrl+F5", "Alt+S", "a", "\xc3\xa9" (the layout's own
    // keys), pressed after the target is given the focus (a control) or
    // brought to the front (a top-level window).
    Reply key(Target target, const std::vector<std::string>& keys);
    Reply type(Target target, std::string_view text);
    // Waits until the threads are idle: queue empty and no timer due within
    // quiet_ms; NotIdle after timeout_ms. A program that has not reached its
    // message loop (or opened its channel) yet is waited for.
    Reply wait_idle(Target target, std::uint32_t quiet_ms, std::uint32_t timeout_ms);
    // A PNG of the window (or of the program's whole screen) into `file`.
    Reply dump(Target target, const std::filesystem::path& file);
    Reply text(Target target);

  private:
    std::uint32_t pid_;
};

// The process that owns a window of the desktop (0 when none).
std::uint32_t process_of_window(std::uint32_t handle);

// The text form of `list`: one window a line, tab-separated; see the desktop page.
std::string format_window_line(const WindowInfo& w);
std::optional<std::vector<WindowInfo>> parse_window_list(std::string_view text);

// Tabs, line ends and backslashes in a text written as \t, \n, \r and \\,
// so that a text stays one field of one line; and back.
std::string escape_field(std::string_view text);
std::string unescape_field(std::string_view text);

} // namespace zw::control

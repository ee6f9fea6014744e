// What zwsend is asked to do, read from its command line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zwsend {

enum class Action {
    SetText,
    GetText,
    CopyData,
    Send,
    Post,
    Find,
    Hold,
    // Through the test control of the window's program:
    List,
    Click,
    Drag,
    Press,
    Release,
    Key,
    Type,
    Idle,
    Dump,
    Screen,
    Text
};

struct Request {
    Action action = Action::Find;
    // The window: by class (and title), or by handle.
    std::string class_name;
    std::optional<std::string> title;
    std::optional<std::uint32_t> window;
    std::string text;           // settext (as typed: UTF-8)
    std::string file;           // copydata
    std::uint64_t data_tag = 0; // copydata's dwData
    std::string message;        // send, post (see message_number)
    std::int64_t wparam = 0;
    std::int64_t lparam = 0;
    // Test control: a control of the window by id (-c), or the whole
    // program by its process id (-p) instead of a window.
    std::optional<int> control_id;
    std::optional<std::uint32_t> pid;
    std::optional<std::pair<int, int>> point; // click, drag's start
    std::pair<int, int> point_to{};           // drag's end, or its second point
    std::vector<std::pair<int, int>> drag_further; // the drag's points after X1 Y1
    std::string button = "left";
    bool double_click = false;
    std::string modifiers;            // click: "Ctrl+Shift"
    std::vector<std::string> keys;    // key
    std::uint32_t quiet_ms = 100;     // idle
    std::uint32_t timeout_ms = 10000; // idle
};

// Whether the action goes through the program's test control.
bool uses_test_control(Action action);

// The request, or what is wrong with the command line.
std::variant<Request, std::string> parse_command_line(const std::vector<std::string>& args);

// A number as typed: decimal or 0x hexadecimal, with an optional sign.
std::optional<std::int64_t> parse_number(const std::string& text);

// A message as typed: a number, WM_USER+n / WM_APP+n, one of the names
// WM_NULL, WM_CLOSE, WM_QUIT, WM_COMMAND, WM_USER, WM_APP, or "reg:<name>"
// for a registered message (`register_name` gives its number).
std::optional<std::uint32_t>
message_number(const std::string& text,
               const std::function<std::uint32_t(const std::string&)>& register_name);

extern const char* const kUsage;

} // namespace zwsend

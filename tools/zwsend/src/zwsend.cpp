// zwsend: the suite's command sender. Finds a window of the desktop by its
// class (and title), sends it WM_SETTEXT, WM_COPYDATA or a message of
// numbers, or posts one, and prints the answer as a decimal number; or holds
// a window of a given class, as the suite's own window, printing its handle
// and what it receives. Exit codes: 0 done, 1 bad command line, 2 no such
// window, 3 the call failed (the window's process ended, hung, or refused).
// The commands of the test control (list, click, drag, key, type, idle,
// dump, screen, text) reach the window's program through its control
// channel: 4 when the program was started without it, 5 when it did not
// become idle in time.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_line.h"
#include "win/errors.h"
#include "win/user.h"
#include "zw/codepage.h"
#include "zw/desktop.h"
#include "zw/folders.h"
#include "zw/test_control.h"

namespace {

using zwsend::Action;
using zwsend::Request;

// Returns the code it was given so that callers can report and leave in one statement. Messages go
// to stderr, which keeps stdout for answers a script may read.
int fail(int code, const std::string& what) {
    std::fprintf(stderr, "zwsend: %s\n", what.c_str());
    return code;
}

// Prefers the handle over the class, in the same order as target, so the message names what was
// really looked for.
std::string describe(const Request& r) {
    if (r.window) return "window " + std::to_string(*r.window);
    std::string s = "window of class \"" + r.class_name + "\"";
    if (r.title) s += " and title \"" + *r.title + "\"";
    return s;
}

// Gives an empty HWND when nothing fits, which run turns into exit code 2. A handle is checked
// with IsWindow because the window may have gone since the handle was printed. Without -t a null
// title is passed, which leaves the title open; an empty title given with -t is passed on as an
// empty string.
HWND target(const Request& r) {
    if (r.window) {
        HWND h(*r.window);
        return IsWindow(h) ? h : HWND();
    }
    std::string cls = zw::utf8_to_cp1252(r.class_name);
    std::string title = r.title ? zw::utf8_to_cp1252(*r.title) : std::string();
    return FindWindow(cls.c_str(), r.title ? title.c_str() : nullptr);
}

// The answer of a call, or the failure the desktop reported with it.
int answer(LRESULT result) {
    // Read before printf, which could change the last error.
    DWORD error = GetLastError();
    std::printf("%lld\n", static_cast<long long>(result));
    // A result of 0 may be a genuine answer, so the error is consulted only then. This works
    // because run clears the last error before sending. The number is printed even when the call
    // failed, so a script must look at the exit code too.
    if (result == 0 && (error == ERROR_TIMEOUT || error == ERROR_INVALID_WINDOW_HANDLE))
        return fail(3, error == ERROR_TIMEOUT ? "the window's program did not answer (hung)"
                                              : "the window went away before answering");
    if (result == 0 && error == ERROR_INVALID_PARAMETER)
        return fail(3, "this message cannot cross to another program");
    return 0;
}

// Flushes after the line because hold keeps running: through a pipe, the reader would otherwise
// see nothing until the buffer filled or the program ended.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reports what the held window receives, one line for each logged message. Closing runs in steps:
// WM_CLOSE destroys the window, WM_DESTROY posts the quit message, and that ends the loop in hold.
LRESULT CALLBACK held_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        // Logged, answered 1; the title stays (the window is found by it).
        say("settext " + zw::cp1252_to_utf8(lParam ? reinterpret_cast<const char*>(lParam) : ""));
        return 1;
    case WM_COPYDATA: {
        // The structure belongs to the sender and is valid only during this call, so its tag and
        // size are printed at once and no pointer is kept.
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        say("copydata " + std::to_string(cds->dwData) + " " + std::to_string(cds->cbData));
        return 1;
    }
    case WM_CLOSE:
        say("close");
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        // Takes in the WM_USER and WM_APP ranges and registered messages, whose numbers lie higher
        // still. They are logged and answered with 0; lower ones get the default handling and no
        // line.
        if (message >= WM_USER) {
            say("message " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                std::to_string(static_cast<long long>(lParam)));
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Blocks until the window is closed. Without a title the window is titled with its class name.
int hold(const Request& r) {
    std::string cls = zw::utf8_to_cp1252(r.class_name);
    std::string title = r.title ? zw::utf8_to_cp1252(*r.title) : cls;
    WNDCLASS wc{};
    wc.lpfnWndProc = held_proc;
    wc.lpszClassName = cls.c_str();
    if (!RegisterClass(&wc)) return fail(1, "cannot register the class \"" + r.class_name + "\"");
    HWND hwnd = CreateWindowEx(0, cls.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                               HWND(), HMENU(), HINSTANCE(), nullptr);
    if (!hwnd) return fail(1, "cannot make the window");
    ShowWindow(hwnd, SW_SHOW);
    // Printed only once the window exists and is shown, so a script can use the handle as soon as
    // it reads the line.
    say(std::to_string(hwnd.value));
    MSG m;
    // GetMessage returns 0 for WM_QUIT and -1 on an error; comparing with > 0 ends the loop for
    // both.
    while (GetMessage(&m, HWND(), 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return 0;
}

// Turns a reply of the control channel into this program's exit code. A status without a case of
// its own counts as a failed call, code 3.
int exit_code(const zw::control::Reply& reply) {
    using zw::control::Status;
    if (reply.ok()) return 0;
    std::string what = zw::control::status_name(reply.status);
    if (!reply.message.empty()) what += ": " + reply.message;
    switch (reply.status) {
    case Status::BadRequest:
        return fail(1, what);
    case Status::NoWindow:
        return fail(2, what);
    case Status::NotEnabled:
        return fail(4, what);
    case Status::NotIdle:
        return fail(5, what);
    default:
        return fail(3, what);
    }
}

int print_data(const zw::control::Reply& reply) {
    // Written by length, so zero bytes in the data do not cut it short and no newline is added.
    if (reply.ok()) std::fwrite(reply.data.data(), 1, reply.data.size(), stdout);
    return exit_code(reply);
}

// Needs either a process id in the request or a window that was found. With -p, hwnd is empty,
// which is fine because the parser lets only list, idle and screen through with it, and those then
// address the program rather than t.
int control(const Request& r, HWND hwnd) {
    std::uint32_t pid = r.pid ? *r.pid : zw::control::process_of_window(hwnd.value);
    if (!pid) return fail(2, "the window went away");
    zw::control::Client client(pid);
    zw::control::Target t{hwnd.value, r.control_id};
    // Left empty on purpose: a target with no window and no control stands for the whole program.
    zw::control::Target program{};
    const auto button = r.button == "right"    ? zw::control::Button::Right
                        : r.button == "middle" ? zw::control::Button::Middle
                                               : zw::control::Button::Left;
    switch (r.action) {
    case Action::List:
        // The window names its program: all of it is listed; -c: that control.
        return print_data(client.list(r.control_id ? t : program));
    case Action::Click:
        return exit_code(client.click(t, r.point, button, r.double_click, r.modifiers));
    case Action::Drag:
        if (!r.drag_further.empty()) {
            // The parser sets point for a drag, so it can be read without a test. Words 1 2 3 4 5
            // 6 give the path (1,2), (3,4), (5,6).
            std::vector<std::pair<int, int>> points{*r.point, r.point_to};
            points.insert(points.end(), r.drag_further.begin(), r.drag_further.end());
            return exit_code(client.drag_path(t, points, 8, button));
        }
        return exit_code(client.drag(t, *r.point, r.point_to, 8, button));
    case Action::Press:
        return exit_code(client.press(t, r.point, button));
    case Action::Release:
        return exit_code(client.release(t, r.point, button));
    case Action::Key:
        return exit_code(client.key(t, r.keys));
    case Action::Type:
        return exit_code(client.type(t, r.text));
    case Action::Idle:
        return exit_code(client.wait_idle(r.pid ? program : t, r.quiet_ms, r.timeout_ms));
    case Action::Dump:
        return exit_code(client.dump(t, r.file));
    case Action::Screen:
        // Same call as for dump, but with the empty target, so the picture is of the program's
        // screen instead of one window.
        return exit_code(client.dump(program, r.file));
    case Action::Text: {
        auto reply = client.text(t);
        if (reply.ok()) std::printf("%s\n", reply.message.c_str());
        return exit_code(reply);
    }
    default:
        return fail(1, "not a command of the test control");
    }
}

// The order matters: hold makes its own window and must not look for one, and with -p there is no
// class or handle for target to search by. The remaining actions need a window that exists.
int run(const Request& r) {
    if (r.action == Action::Hold) return hold(r);
    if (r.pid) return control(r, HWND());
    HWND hwnd = target(r);
    if (!hwnd)
        return fail(2, "no " + describe(r) + " on the desktop " + zw::desktop_folder().string());
    if (zwsend::uses_test_control(r.action)) return control(r, hwnd);
    // Clears errors left by the search above, so that answer and the gettext case see only what
    // the send itself reported.
    SetLastError(0);
    switch (r.action) {
    case Action::Find:
        std::printf("%u\n", hwnd.value);
        return 0;
    case Action::SetText: {
        std::string text = zw::utf8_to_cp1252(r.text);
        // SendMessage returns only after the message is handled or has failed, so a pointer to the
        // local string stays valid long enough.
        return answer(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    case Action::GetText: {
        // The buffer starts as zeros, so if the window writes nothing an empty line is printed
        // instead of stray memory.
        std::vector<char> text(65536, 0);
        SendMessage(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        DWORD error = GetLastError();
        if (error == ERROR_TIMEOUT || error == ERROR_INVALID_WINDOW_HANDLE)
            return fail(3, "the window did not answer");
        std::printf("%s\n", zw::cp1252_to_utf8(text.data()).c_str());
        return 0;
    }
    case Action::CopyData: {
        std::ifstream in(r.file, std::ios::binary);
        if (!in) return fail(1, "cannot read " + r.file);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // An empty file is sent as size 0 with a null pointer.
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(r.data_tag), static_cast<DWORD>(bytes.size()),
                           bytes.empty() ? nullptr : bytes.data()};
        return answer(SendMessage(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
    }
    case Action::Send:
    case Action::Post: {
        // The callback runs only for reg: names, so plain numbers and WM_ names register nothing.
        auto message = zwsend::message_number(r.message, [](const std::string& name) {
            return RegisterWindowMessage(zw::utf8_to_cp1252(name).c_str());
        });
        if (!message) return fail(1, "not a message: " + r.message);
        // A negative number keeps its bit pattern in the cast: -1 arrives with all bits set.
        auto w = static_cast<WPARAM>(r.wparam);
        auto l = static_cast<LPARAM>(r.lparam);
        if (r.action == Action::Send) return answer(SendMessage(hwnd, *message, w, l));
        if (!PostMessage(hwnd, *message, w, l)) {
            // Saved before printf can change it. The 0 printed here and the 1 below tell whether
            // the message was queued, not how the window answered it.
            const DWORD error = GetLastError();
            std::printf("0\n");
            return fail(3, error == ERROR_MESSAGE_SYNC_ONLY
                               ? "a message with a pointer cannot be posted"
                               : "the message could not be posted (error " +
                                     std::to_string(error) + ")");
        }
        std::printf("1\n");
        return 0;
    }
    default:
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Asking for help prints the usage to stdout and succeeds; giving no arguments prints it to
    // stderr and returns 1. Help is recognised only as the first word.
    if (args.empty() || args[0] == "-h" || args[0] == "--help") {
        std::fputs(zwsend::kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 1 : 0;
    }
    auto parsed = zwsend::parse_command_line(args);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "zwsend: %s\n%s", error->c_str(), zwsend::kUsage);
        return 1;
    }
    // Checked after parsing, so a bad command line gives 1 even where no desktop can be reached.
    if (!zw::desktop::attached()) return fail(2, "this desktop cannot be reached");
    return run(std::get<Request>(parsed));
}

// The test side of the channel: one connection per request, every wait bounded.
#include <sys/socket.h>
#include <sys/time.h>

#include <fstream>
#include <thread>

#include "control_wire.h"
#include "desktop_paths.h"
#include "posix_io.h"
#include "win/user.h"
#include "zw/codepage.h"
#include "zw/test_control.h"

namespace zw::control {

namespace {

using zw::desktop::Fd;

// Makes a reply on this side of the channel, so callers handle a lost connection and a refusal by
// the program alike.
Reply failure(Status status, std::string message) {
    return Reply{status, std::move(message), {}};
}

// Without a point both coordinates become "-", which cannot be confused with a negative number
// such as "-5".
std::string point_word(std::optional<std::pair<int, int>> p, bool x) {
    if (!p) return "-";
    return std::to_string(x ? p->first : p->second);
}

// Handle 65942 with control 101 gives "65942:101", without a control "65942"; both numbers are
// decimal.
std::string target_word(const Target& t) {
    std::string w = std::to_string(t.handle);
    if (t.control_id) w += ":" + std::to_string(*t.control_id);
    return w;
}

// Indexed by the numeric value of Button, so the order must follow that enum.
const char* const kButtons[] = {"left", "right", "middle"};

} // namespace

// Only stores the process number; each request connects anew, so a Client may be made before the
// program listens.
Client::Client(std::uint32_t pid) : pid_(pid) {}

// Connects, sends one frame and reads a header, then the message and the data whose sizes it
// announces. NotEnabled means that no channel was reached, which wait_idle() takes as a reason to
// try again; a failure while sending or reading gives Lost.
Reply Client::request(const std::vector<std::string>& words, std::uint32_t limit_ms) {
    const auto& paths = zw::desktop::desktop_paths();
    if (!paths) return failure(Status::NotEnabled, "the desktop folder cannot be used");
    auto path = paths->control_socket_of(pid_);
    sockaddr_un address{};
    socklen_t length = 0;
    if (!zw::desktop::socket_address(path, address, length))
        return failure(Status::NotEnabled, "no socket name for " + path.string());
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return failure(Status::Lost, "no socket");
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0)
        return failure(Status::NotEnabled, "process " + std::to_string(pid_) +
                                               " has no test control (started without "
                                               "ZENLA_TEST_CONTROL=1, or ended)");
    // 2500 ms become 2 s and 500000 µs. The options bound each blocking send or receive; zero in
    // both fields would switch the timeout off, so the limit must be positive.
    timeval tv{static_cast<time_t>(limit_ms / 1000),
               static_cast<suseconds_t>(limit_ms % 1000) * 1000};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    auto frame = wire::encode_request(words);
    if (!zw::desktop::send_full(fd.get(), frame))
        return failure(Status::Lost, "the program did not take the request");
    std::uint8_t head[sizeof(wire::ReplyHeader)];
    if (!zw::desktop::read_full(fd.get(), head, sizeof head))
        return failure(Status::Lost, "no answer within " + std::to_string(limit_ms) + " ms");
    auto h = wire::decode_reply_header(head);
    if (!h) return failure(Status::Lost, "not an answer of the test control");
    Reply r;
    r.status = static_cast<Status>(h->status);
    r.message.resize(h->message_size);
    r.data.resize(h->data_size);
    if ((h->message_size && !zw::desktop::read_full(fd.get(), r.message.data(), h->message_size)) ||
        (h->data_size && !zw::desktop::read_full(fd.get(), r.data.data(), h->data_size)))
        return failure(Status::Lost, "the answer was cut short");
    // Takes Lost as the highest value known, so a reply handed on does not carry a status beyond
    // the enum.
    if (h->status > static_cast<std::uint32_t>(Status::Lost))
        return failure(Status::Lost, "unknown status " + std::to_string(h->status));
    return r;
}

Reply Client::ping() {
    return request({"ping"});
}

Reply Client::list(Target target) {
    return target.handle ? request({"list", target_word(target)}) : request({"list"});
}

// Gives nullopt both for a failed request and for a list that cannot be parsed; `failed`, if
// given, then says which, and is left alone on success.
std::optional<std::vector<WindowInfo>> Client::windows(Target target, Reply* failed) {
    Reply r = list(target);
    auto list =
        r.ok() ? parse_window_list({reinterpret_cast<const char*>(r.data.data()), r.data.size()})
               : std::nullopt;
    if (!list && failed) *failed = r.ok() ? failure(Status::Failed, "unreadable window list") : r;
    return list;
}

std::optional<WindowInfo> Client::wait_for_window(std::string_view class_name,
                                                  std::optional<std::string_view> title,
                                                  std::uint32_t limit_ms) {
    // The time is checked after each look, so even a limit of 0 looks once. A failed request
    // counts as no match yet, which allows for a program that is still starting.
    auto deadline = zw::desktop::steady_ms() + limit_ms;
    for (;;) {
        if (auto list = windows())
            for (const WindowInfo& w : *list)
                if (w.parent == 0 && w.visible && zw::equal_nocase_1252(w.class_name, class_name) &&
                    (!title || zw::equal_nocase_1252(w.text, *title)))
                    return w;
        if (zw::desktop::steady_ms() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Reply Client::click(Target target, std::optional<std::pair<int, int>> point, Button button,
                    bool double_click, std::string_view modifiers) {
    return request({"click", target_word(target), point_word(point, true), point_word(point, false),
                    kButtons[static_cast<int>(button)], double_click ? "2" : "1",
                    modifiers.empty() ? "-" : std::string(modifiers)});
}

Reply Client::press(Target target, std::optional<std::pair<int, int>> point, Button button) {
    return request({"press", target_word(target), point_word(point, true), point_word(point, false),
                    kButtons[static_cast<int>(button)]});
}

Reply Client::release(Target target, std::optional<std::pair<int, int>> point, Button button) {
    return request({"release", target_word(target), point_word(point, true), point_word(point, false),
                    kButtons[static_cast<int>(button)]});
}

Reply Client::drag(Target target, std::pair<int, int> from, std::pair<int, int> to, int steps,
                   Button button) {
    return drag_path(target, {from, to}, steps, button);
}

Reply Client::drag_path(Target target, const std::vector<std::pair<int, int>>& points, int steps,
                        Button button) {
    const auto& first = points.at(0);
    const auto& second = points.size() < 2 ? first : points[1];
    std::vector<std::string> words{"drag",
                                   target_word(target),
                                   std::to_string(first.first),
                                   std::to_string(first.second),
                                   std::to_string(second.first),
                                   std::to_string(second.second),
                                   std::to_string(steps)};
    for (std::size_t i = 2; i < points.size(); ++i) {
        words.push_back(std::to_string(points[i].first));
        words.push_back(std::to_string(points[i].second));
    }
    // The left button is the command's default: its words stay as they were.
    if (button != Button::Left) words.push_back(kButtons[static_cast<int>(button)]);
    return request(words);
}

Reply Client::key(Target target, const std::vector<std::string>& keys) {
    std::vector<std::string> words{"key", target_word(target)};
    words.insert(words.end(), keys.begin(), keys.end());
    return request(words);
}

Reply Client::type(Target target, std::string_view text) {
    return request({"type", target_word(target), std::string(text)});
}

Reply Client::wait_idle(Target target, std::uint32_t quiet_ms, std::uint32_t timeout_ms) {
    // A program just started may not listen yet: its channel is waited for
    // within the same time.
    auto deadline = zw::desktop::steady_ms() + timeout_ms;
    for (;;) {
        std::uint64_t now = zw::desktop::steady_ms();
        auto left = static_cast<std::uint32_t>(deadline > now ? deadline - now : 0);
        Reply r =
            request({"idle", target_word(target), std::to_string(quiet_ms), std::to_string(left)},
                    left + 10000);
        if (r.status != Status::NotEnabled || left == 0) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Reply Client::dump(Target target, const std::filesystem::path& file) {
    Reply r = request({"dump", target_word(target)}, 60000);
    if (!r.ok()) return r;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(r.data.data()),
              static_cast<std::streamsize>(r.data.size()));
    if (!out.flush()) return failure(Status::Failed, "cannot write " + file.string());
    return r;
}

Reply Client::text(Target target) {
    return request({"text", target_word(target)});
}

std::uint32_t process_of_window(std::uint32_t handle) {
    DWORD pid = 0;
    if (!handle || !GetWindowThreadProcessId(HWND(handle), &pid)) return 0;
    return pid;
}

} // namespace zw::control

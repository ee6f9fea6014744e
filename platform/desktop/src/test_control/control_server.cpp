#include "control_server.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "control_commands.h"
#include "control_wire.h"
#include "desktop_log.h"
#include "posix_io.h"
#include "serving_gate.h"

namespace zw::control {

namespace {

using zw::desktop::DesktopPaths;
using zw::desktop::Fd;

// A connection that sends nothing for this long is closed; so is one that
// cannot take a reply (a peer that stopped reading).
constexpr int kIdleConnectionSeconds = 60;
constexpr int kReplyWriteSeconds = 10;
constexpr int kMaxConnections = 32;

std::atomic<int> g_connections{0};

void set_timeout(int fd, int option, int seconds) {
    timeval tv{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

bool same_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool send_reply(int fd, const Reply& reply) {
    // Never SIGPIPE: a peer that went away must not end the program.
    return zw::desktop::send_full(fd, wire::encode_reply(reply));
}

void serve_connection(Fd fd, const DesktopPaths* paths) {
    for (;;) {
        std::uint8_t head[sizeof(wire::RequestHeader)];
        if (!zw::desktop::read_full(fd.get(), head, sizeof head)) return;
        auto check = wire::check_request_header(head);
        if (!check.error.empty()) {
            // Not at a frame boundary any more: answer once and hang up.
            send_reply(fd.get(), {Status::BadRequest, check.error, {}});
            return;
        }
        std::vector<std::uint8_t> body(check.body_size);
        if (!body.empty() && !zw::desktop::read_full(fd.get(), body.data(), body.size())) return;
        auto words = wire::decode_request_body(body);
        if (!words) {
            send_reply(fd.get(), {Status::BadRequest, "malformed request", {}});
            return;
        }
        // A command whose effect ends the program (Alt+F4 to its last window)
        // is answered after the window's thread ran it, when the program may
        // already be leaving: its end waits for the answer (serving gate).
        const zw::desktop::GatePass pass;
        if (!pass.admitted()) return;
        if (!send_reply(fd.get(), serve_request(*words, *paths))) return;
    }
}

void listen_forever(int listener, const DesktopPaths* paths) {
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno != EINTR && errno != ECONNABORTED)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        Fd connection(fd);
        if (!same_user(fd) || g_connections.load() >= kMaxConnections) continue;
        set_timeout(fd, SO_RCVTIMEO, kIdleConnectionSeconds);
        set_timeout(fd, SO_SNDTIMEO, kReplyWriteSeconds);
        ++g_connections;
        std::thread([c = std::move(connection), paths]() mutable {
            serve_connection(std::move(c), paths);
            --g_connections;
        }).detach();
    }
}

} // namespace

bool start_control_server(const DesktopPaths& paths) {
    auto path = paths.control_socket_of(::getpid());
    sockaddr_un address{};
    socklen_t length = 0;
    if (!zw::desktop::socket_address(path, address, length)) return false;
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.valid()) return false;
    ::unlink(path.c_str());
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener.get(), 16) != 0) {
        zw::desktop::log_line("test control: cannot listen on %s", path.c_str());
        return false;
    }
    std::thread(listen_forever, listener.release(), &paths).detach();
    return true;
}

} // namespace zw::control

/*
 * Runs what other processes ask of this process's windows. An accept loop gives each connection a
 * thread that reads a frame, carries it out as a send, a post or a window call, and has it
 * answered before reading the next. Sends and calls stand in the watchdog's list while they run;
 * its thread sends keep-alives for them, or answers in their place when the target thread has gone
 * or stays quiet too long. The list's mutex settles which side answers, and the connection's
 * `active` flag keeps late frames off the socket.
 */
#include "peer_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop_table.h"
#include "message_carriage.h"
#include "peer_settings.h"
#include "posix_io.h"
#include "serving_gate.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "wire_format.h"
#include "zw/remote_windows.h"

namespace zw::desktop {

namespace {

// One sender's connection. While a request runs, the watchdog may write on
// it too; `active` makes sure nothing follows the request's one reply.
struct Connection {
    Fd fd;
    std::mutex write_mutex;
    bool active = false;

    void begin() {
        std::lock_guard lock(write_mutex);
        active = true;
    }
    // Writes while the request runs; `last` ends it (the reply).
    void write(const std::vector<std::uint8_t>& frame, bool last) {
        std::lock_guard lock(write_mutex);
        // A keep-alive gathered before the reply was written can get here after it. Sending it
        // would leave stray bytes on a connection that the sender may reuse.
        if (!active) return;
        send_full(fd.get(), frame);
        if (last) active = false;
    }
};

// A request that runs on one of this process's threads now.
struct InFlight {
    std::shared_ptr<Connection> connection;
    DWORD thread = 0;
    std::uint64_t started = 0;
    std::uint64_t last_keep_alive = 0;
    bool answered = false; // the watchdog answered already
};

class Watchdog {
  public:
    // std::list moves no elements, so the iterator stays valid while other requests come and go.
    // The caller hands it back to remove() exactly once.
    std::list<InFlight>::iterator add(std::shared_ptr<Connection> c, DWORD thread) {
        std::lock_guard lock(mutex_);
        std::uint64_t now = steady_ms();
        // Both times start at now, so the first keep-alive is due one full interval after the
        // request began.
        auto it = list_.insert(list_.end(), InFlight{std::move(c), thread, now, now, false});
        work_.notify_one();
        return it;
    }
    // Removes the request; false when the watchdog has answered it already.
    bool remove(std::list<InFlight>::iterator it) {
        // The flag is read and the entry erased under one lock: either the watchdog has marked the
        // request already, or it will not see it again. That way just one side replies.
        std::lock_guard lock(mutex_);
        bool answered = it->answered;
        list_.erase(it);
        return !answered;
    }
    void run() {
        for (;;) {
            {
                // Asleep while nothing runs.
                std::unique_lock lock(mutex_);
                // The predicate also covers a request that was added before this thread came to
                // wait, whose notification nobody heard.
                work_.wait(lock, [&] { return !list_.empty(); });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(tick()));
            look();
        }
    }

  private:
    // Half the keep-alive interval, so a keep-alive that falls due is noticed soon after: the
    // default interval of 1000 ms gives 500, the shortest one of 10 ms gives 5.
    static std::uint32_t tick() { return std::max<std::uint32_t>(keep_alive_interval_ms() / 2, 5); }

    void look() {
        // Frames are gathered under the lock and written after it. A send to a peer that does not
        // read can block, and would otherwise hold up add() and remove() for all other requests.
        std::vector<Write> out;
        {
            std::lock_guard lock(mutex_);
            std::uint64_t now = steady_ms();
            std::uint64_t limit = hung_timeout_ms();
            for (auto& f : list_) {
                if (f.answered) continue;
                auto quiet = zw::thread_quiet_ms(f.thread);
                std::uint64_t waited = now - f.started;
                // Hung needs both times to reach the limit. With a limit of 30000, a thread quiet
                // for 40000 ms still gets keep-alives for a request that is 5000 ms old, and is
                // reported only once that request has waited 30000 ms itself. A thread without a
                // quiet time is answered NoWindow at once.
                if (!quiet || (waited >= limit && *quiet >= limit)) {
                    f.answered = true;
                    wire::ReplyFields r{};
                    r.status = static_cast<std::uint32_t>(quiet ? wire::Status::Hung
                                                                : wire::Status::NoWindow);
                    r.result = static_cast<std::int64_t>(limit); // for the sender's report
                    out.push_back({f.connection, wire::encode_reply(r, {}), true});
                } else if (now - f.last_keep_alive >= keep_alive_interval_ms()) {
                    f.last_keep_alive = now;
                    out.push_back(
                        {f.connection, wire::encode_header(wire::Kind::KeepAlive, 0), false});
                }
            }
        }
        for (auto& w : out) w.connection->write(w.frame, w.last);
    }

    struct Write {
        std::shared_ptr<Connection> connection;
        std::vector<std::uint8_t> frame;
        bool last;
    };

    std::mutex mutex_;
    std::condition_variable work_;
    std::list<InFlight> list_;
};

Watchdog& watchdog() {
    static auto* w = new Watchdog;
    return *w;
}

// The thread of one of this process's windows, or 0.
DWORD local_window_thread(HWND hwnd) {
    if (zw::window_handle_process(hwnd) != this_process().pid) return 0;
    DWORD pid = 0;
    DWORD thread = GetWindowThreadProcessId(hwnd, &pid);
    return pid == this_process().pid ? thread : 0;
}

// Ends the request: the frame is written as the last one, so whatever the watchdog still holds for
// it is dropped.
void reply(Connection& c, wire::Status status, LRESULT result = 0, DWORD error = 0,
           const RECT* rect = nullptr, std::span<const std::uint8_t> bytes = {}) {
    wire::ReplyFields r{};
    r.result = result;
    r.status = static_cast<std::uint32_t>(status);
    r.error = error;
    if (rect) {
        r.rect[0] = rect->left;
        r.rect[1] = rect->top;
        r.rect[2] = rect->right;
        r.rect[3] = rect->bottom;
    }
    c.write(wire::encode_reply(r, bytes), true);
}

// Holds the connection's thread until the message has been handled. When remove() returns false,
// the watchdog has taken over the answer, and the late result is thrown away.
void serve_send(const std::shared_ptr<Connection>& c, wire::MessageFrame& frame) {
    HWND hwnd(frame.fields.hwnd);
    DWORD thread = local_window_thread(hwnd);
    if (!thread) return reply(*c, wire::Status::NoWindow);
    auto it = watchdog().add(c, thread);
    std::vector<std::uint8_t> answer;
    auto result = deliver_message(
        frame, [&](UINT m, WPARAM w, LPARAM l) { return SendMessage(hwnd, m, w, l); }, answer);
    if (!watchdog().remove(it)) return;
    if (!result) return reply(*c, wire::Status::Refused);
    reply(*c, wire::Status::Done, *result, 0, nullptr, answer);
}

// Needs no watchdog entry, since PostMessage does not wait for the window. Done only says that the
// post was tried; the result tells whether it was accepted.
void serve_post(Connection& c, const wire::MessageFrame& frame) {
    HWND hwnd(frame.fields.hwnd);
    const auto& f = frame.fields;
    if (!local_window_thread(hwnd)) return reply(c, wire::Status::NoWindow);
    if (!can_post(f.message, static_cast<WPARAM>(f.wparam), static_cast<LPARAM>(f.lparam)))
        return reply(c, wire::Status::Refused);
    BOOL posted =
        PostMessage(hwnd, f.message, static_cast<WPARAM>(f.wparam), static_cast<LPARAM>(f.lparam));
    reply(c, wire::Status::Done, posted);
}

void serve_call(const std::shared_ptr<Connection>& c, const wire::CallFrame& frame) {
    HWND hwnd(frame.fields.hwnd);
    DWORD thread = local_window_thread(hwnd);
    // The call number comes from another process, so it is checked against the count before it is
    // cast to the enum.
    if (!thread || frame.fields.call >= zw::kWindowCallCount)
        return reply(*c, thread ? wire::Status::Refused : wire::Status::NoWindow);
    zw::WindowCallArgs args{};
    for (std::size_t i = 0; i < args.size(); ++i) args[i] = frame.fields.args[i];
    zw::WindowCallResult out;
    auto it = watchdog().add(c, thread);
    bool ran = zw::run_window_call(hwnd, static_cast<zw::WindowCall>(frame.fields.call), args, out);
    if (!watchdog().remove(it)) return;
    if (!ran) return reply(*c, wire::Status::NoWindow);
    reply(*c, wire::Status::Done, out.value, out.error, &out.rect,
          {reinterpret_cast<const std::uint8_t*>(out.text.data()), out.text.size()});
}

// Returning without a reply drops the connection. The sender sees its stream end and reports the
// process as unreachable.
void serve_connection(std::shared_ptr<Connection> c) {
    for (;;) {
        std::uint8_t head[sizeof(wire::FrameHeader)];
        if (!read_full(c->fd.get(), head, sizeof head)) return;
        auto h = wire::decode_header(head);
        if (!h) return; // not one of us: stop listening to it
        std::vector<std::uint8_t> body(h->body_size);
        if (!body.empty() && !read_full(c->fd.get(), body.data(), body.size())) return;
        // Once the program ends, its windows are not served any more.
        const GatePass pass;
        // The pass lives to the end of this round, so it covers the request and its reply. It is
        // taken after the reads, so an idle connection holds none.
        if (!pass.admitted()) return;
        // Must come before the handlers, because write() drops everything on an inactive
        // connection, the reply included.
        c->begin();
        switch (static_cast<wire::Kind>(h->kind)) {
        case wire::Kind::Send: {
            auto frame = wire::decode_message(body);
            if (!frame) return;
            body = {};
            serve_send(c, *frame);
            break;
        }
        case wire::Kind::Post: {
            auto frame = wire::decode_message(body);
            if (!frame) return;
            serve_post(*c, *frame);
            break;
        }
        case wire::Kind::Call: {
            auto frame = wire::decode_call(body);
            if (!frame) return;
            serve_call(c, *frame);
            break;
        }
        default:
            return;
        }
    }
}

void listen_forever(int listener) {
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Errors such as running out of descriptors persist while the connection stays queued;
            // the pause keeps the loop from spinning on them.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        auto c = std::make_shared<Connection>();
        c->fd.reset(fd);
        std::thread(serve_connection, std::move(c)).detach();
    }
}

} // namespace

// Threads start only after the socket listens, so a false return leaves nothing running.
bool start_peer_server(const DesktopPaths& paths) {
    auto path = paths.socket_of(this_process().pid);
    sockaddr_un address{};
    socklen_t length = 0;
    if (!socket_address(path, address, length)) return false;
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.valid()) return false;
    // A socket of that name was left by an ended process that had our pid.
    ::unlink(path.c_str());
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length) != 0) return false;
    if (::listen(listener.get(), 64) != 0) return false;
    // The loop never returns and takes the descriptor over; without release() it would be closed
    // at the end of this function.
    std::thread(listen_forever, listener.release()).detach();
    std::thread([] { watchdog().run(); }).detach();
    return true;
}

} // namespace zw::desktop

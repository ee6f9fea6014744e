/*
 * Sends one frame to another process over a Unix socket and holds its caller until a reply, a
 * broken stream or too long a silence ends the wait. request() takes an idle connection or opens
 * one, sends, and hands a shared Pending to a single reader thread, which collects the reply
 * through epoll and wakes the caller. The caller meanwhile serves sends to its own thread, so two
 * processes that send to each other do not lock up. Where a Pending's mutex and the reader's own
 * are held together, the Pending's is taken first.
 */
#include "peer_client.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "peer_settings.h"
#include "posix_io.h"
#include "win/process_environment.h"
#include "zw/remote_windows.h"

namespace zw::desktop {

namespace {

// One request waiting for its reply.
struct Pending {
    int fd = -1;
    DWORD thread = 0;
    std::mutex mutex;
    wire::FrameAssembler frames;
    std::optional<Answer> answer;
    // Atomic because the waiting thread checks it without the mutex. Either side sets it under the
    // mutex, and from then on the reader touches neither the socket nor the answer.
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> last_heard{0};
    bool broken = false; // the stream ended or went wrong
};

// Reads the replies of every waiting request on one thread, and wakes the
// thread that waits for each.
class ReplyReader {
  public:
    // The thread starts in the body, when the epoll descriptor and the maps are already built. It
    // never ends, so the object must outlive it.
    ReplyReader() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
        std::thread([this] { run(); }).detach();
    }

    bool watch(const std::shared_ptr<Pending>& p) {
        std::uint64_t key;
        {
            std::lock_guard lock(mutex_);
            // The system reuses descriptor numbers, so the key adds a counter: generation 3 on
            // descriptor 7 gives 3 * 2^32 + 7 = 12884901895. A late event of an earlier request
            // then finds no entry instead of somebody else's request.
            key =
                static_cast<std::uint64_t>(++generation_) << 32 | static_cast<std::uint32_t>(p->fd);
            // Entered before epoll is armed: an event that found no entry would be dropped, and
            // one-shot arming would bring no second one.
            pending_[key] = p;
            keys_[p->fd] = key;
        }
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        e.data.u64 = key;
        if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, p->fd, &e) == 0) return true;
        unwatch(p);
        return false;
    }

    void unwatch(const std::shared_ptr<Pending>& p) {
        ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, p->fd, nullptr);
        std::lock_guard lock(mutex_);
        if (auto it = keys_.find(p->fd); it != keys_.end()) {
            pending_.erase(it->second);
            keys_.erase(it);
        }
    }

  private:
    void run() {
        epoll_event events[32];
        for (;;) {
            int n = ::epoll_wait(epoll_.get(), events, 32, -1);
            for (int i = 0; i < n; ++i) handle(events[i].data.u64);
        }
    }

    void handle(std::uint64_t key) {
        std::shared_ptr<Pending> p;
        {
            std::lock_guard lock(mutex_);
            auto it = pending_.find(key);
            if (it == pending_.end()) return; // the request has gone meanwhile
            p = it->second;
        }
        bool finished = false;
        {
            std::lock_guard lock(p->mutex);
            if (p->done) return; // answered, or given up by its sender
            std::uint8_t buffer[64 * 1024];
            for (;;) {
                ssize_t n = ::recv(p->fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    p->frames.feed({buffer, static_cast<std::size_t>(n)});
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                p->broken = true; // end of stream or error
                break;
            }
            // Frames are parsed even when the stream has just ended, so a reply whose sender
            // closed right behind it still counts; `broken` then only keeps the connection out of
            // the pool.
            while (auto f = p->frames.next()) {
                p->last_heard = steady_ms();
                if (f->kind == wire::Kind::Reply) {
                    if (auto r = wire::decode_reply(f->body))
                        p->answer = Answer{r->fields, std::move(r->bytes)};
                    else
                        p->broken = true;
                    break;
                }
                if (f->kind != wire::Kind::KeepAlive) {
                    p->broken = true;
                    break;
                }
            }
            if (p->frames.broken()) p->broken = true;
            finished = p->answer || p->broken;
            if (finished) {
                p->done = true;
            } else {
                // Armed again while the sender still waits (it cannot close the
                // connection before we let go of the request).
                epoll_event e{};
                e.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
                e.data.u64 = key;
                ::epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, p->fd, &e);
            }
        }
        if (finished) zw::wake_waiting_thread(p->thread);
    }

    Fd epoll_;
    std::mutex mutex_;
    std::uint32_t generation_ = 0;
    std::map<std::uint64_t, std::shared_ptr<Pending>> pending_;
    std::map<int, std::uint64_t> keys_;
};

ReplyReader& reader() {
    // Never deleted, as the detached thread goes on using it while the process shuts down.
    static auto* r = new ReplyReader;
    return *r;
}

// Idle connections by process, reused by the next request.
class ConnectionPool {
  public:
    Fd take(std::uint32_t pid) {
        std::lock_guard lock(mutex_);
        auto it = idle_.find(pid);
        if (it == idle_.end() || it->second.empty()) return Fd();
        Fd fd = std::move(it->second.back());
        it->second.pop_back();
        return fd;
    }
    void give_back(std::uint32_t pid, Fd fd) {
        std::lock_guard lock(mutex_);
        auto& list = idle_[pid];
        // At most four idle connections are kept for a process; a fifth is let go.
        if (list.size() < 4) list.push_back(std::move(fd));
    }

  private:
    std::mutex mutex_;
    std::map<std::uint32_t, std::vector<Fd>> idle_;
};

ConnectionPool& pool() {
    static auto* p = new ConnectionPool;
    return *p;
}

Fd connect_to(const DesktopPaths& paths, std::uint32_t pid) {
    sockaddr_un address{};
    socklen_t length = 0;
    if (!socket_address(paths.socket_of(pid), address, length)) return Fd();
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return Fd();
    int r;
    do {
        r = ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? std::move(fd) : Fd();
}

} // namespace

RequestResult request(const DesktopPaths& paths, std::uint32_t pid,
                      std::span<const std::uint8_t> head, std::span<const std::uint8_t> payload) {
    RequestResult out;
    // A pooled connection may lead to a process that has ended since: one
    // more try on a fresh connection.
    Fd fd = pool().take(pid);
    bool sent = fd.valid() && send_full(fd.get(), head, payload);
    if (!sent) {
        fd = connect_to(paths, pid);
        if (!fd.valid() || !send_full(fd.get(), head, payload)) return out;
    }
    auto p = std::make_shared<Pending>();
    p->fd = fd.get();
    p->thread = GetCurrentThreadId();
    p->last_heard = steady_ms();
    if (!reader().watch(p)) return out;
    for (;;) {
        // This can return with the reply still missing, so the loop tests `done` again before it
        // looks at the silence.
        zw::serve_sends_until([&] { return p->done.load(); }, 250);
        if (p->done) break;
        if (steady_ms() - p->last_heard > silence_limit_ms()) {
            out.failure = RequestFailure::Silent;
            break;
        }
    }
    // Taking the mutex waits out a handle() that is still reading; only after that may the
    // descriptor be pooled or closed. An answer that slipped in just after the silence limit is
    // still used.
    std::lock_guard lock(p->mutex);
    p->done = true; // the reader leaves it alone from now on
    reader().unwatch(p);
    if (p->answer) {
        out.answer = std::move(p->answer);
        // A connection is reused only when the receiver is done with it.
        if (!p->broken && p->frames.empty() && out.answer->status() != wire::Status::Hung)
            pool().give_back(pid, std::move(fd));
    }
    return out;
}

} // namespace zw::desktop

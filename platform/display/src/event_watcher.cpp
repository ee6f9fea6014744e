/*
 * Runs one thread that sleeps on a condition variable until arm stores a thread id, then in poll
 * on the descriptor, and passes the id to note_arrival once. The id in waiter_ is shared under
 * mutex_, zero meaning unarmed. A byte in the stop pipe makes run return, so the destructor writes
 * one before joining.
 */
#include "event_watcher.h"

#include <poll.h>
#include <unistd.h>

#include "thread_state.h"

namespace zw::win::display {

EventWatcher::EventWatcher(int fd) : fd_(fd) {
    if (::pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this] { run(); });
}

EventWatcher::~EventWatcher() {
    {
        std::lock_guard lock(mutex_);
        waiter_ = 0;
    }
    if (stop_[1] >= 0) {
        char c = 0;
        [[maybe_unused]] auto n = ::write(stop_[1], &c, 1);
    }
    armed_changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (int f : stop_)
        if (f >= 0) ::close(f);
}

void EventWatcher::arm(DWORD thread_id) {
    {
        std::lock_guard lock(mutex_);
        waiter_ = thread_id;
    }
    armed_changed_.notify_all();
}

void EventWatcher::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            armed_changed_.wait(lock, [&] {
                if (waiter_) return true;
                // Looks without blocking and leaves the byte unread, so the poll below sees it too
                // and run returns.
                pollfd stop{stop_[0], POLLIN, 0};
                return stop_[0] >= 0 && ::poll(&stop, 1, 0) > 0;
            });
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        int n = ::poll(fds, stop_[0] >= 0 ? 2 : 1, -1);
        if (n < 0) continue; // interrupted
        if (fds[1].revents) return;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return; // the connection is gone
        DWORD t = 0;
        {
            std::lock_guard lock(mutex_);
            t = waiter_;
            // Disarms before the wake: the bytes are still unread, and poll would otherwise report
            // them again at once.
            waiter_ = 0;
        }
        // By id: a thread that has ended meanwhile is simply not found.
        if (t) note_arrival(t);
    }
}

} // namespace zw::win::display

#include "file_watch.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zw::files {

namespace {

constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                        IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                        IN_MOVE_SELF;
// The watch itself is gone or events were lost.
constexpr std::uint32_t kWatchLost = IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF |
                                     IN_UNMOUNT;

// Counts the forks this process came out of (getpid() would cost a system
// call at every look).
std::atomic<unsigned> fork_count{0};

unsigned forks_so_far() {
    static const bool registered = [] {
        pthread_atfork(nullptr, nullptr, [] { fork_count.fetch_add(1, std::memory_order_relaxed); });
        return true;
    }();
    (void)registered;
    return fork_count.load(std::memory_order_relaxed);
}

} // namespace

FileWatch::~FileWatch() {
    drop();
}

void FileWatch::drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FileWatch::watch(const std::filesystem::path& file) {
    drop();
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    if (inotify_add_watch(fd_, file.parent_path().c_str(), kFolderEvents | IN_ONLYDIR) < 0) {
        drop();
        return;
    }
    forks_ = forks_so_far();
    name_ = file.filename().string();
}

bool FileWatch::may_have_changed() {
    if (fd_ < 0) return true;
    // A forked process shares the queue with its parent: either one would
    // take events the other needs.
    if (forks_so_far() != forks_) {
        drop();
        return true;
    }
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            drop();
            return true;
        }
        if (n == 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & kWatchLost) {
                drop();
                return true;
            }
            if (event->len > 0 && name_ == event->name) changed = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}

} // namespace zw::files

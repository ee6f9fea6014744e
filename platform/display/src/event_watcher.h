// Wakes a message loop when its display connection has something to read,
// so that a loop with nothing to do blocks instead of polling: a thread of
// its own waits on the connection's descriptor while armed, and on the first
// byte wakes the thread that armed it (once: that thread reads the events
// and arms it again before it next blocks).
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "win/types.h"

namespace zw::win::display {

class EventWatcher {
  public:
    explicit EventWatcher(int fd);
    ~EventWatcher();
    EventWatcher(const EventWatcher&) = delete;
    EventWatcher& operator=(const EventWatcher&) = delete;

    // The next readable moment wakes the thread `thread_id`.
    void arm(DWORD thread_id);

  private:
    void run();

    int fd_;
    int stop_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable armed_changed_;
    DWORD waiter_ = 0;
    std::thread thread_;
};

} // namespace zw::win::display

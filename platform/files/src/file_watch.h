// Tells whether one file of a folder may have changed since the last look,
// by any process of this machine, without walking its path each time.
//
// The folder is watched with inotify: the kernel queues an event for a
// change before the changing call returns to its caller, so one
// non-blocking read of the queue answers what a stat of the file would.
// Where no watch can be set (no such folder, no inotify, a process forked
// off the one that set it) the answer is always "may have changed".
#pragma once

#include <filesystem>
#include <string>

namespace zw::files {

class FileWatch {
  public:
    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches file from now on (dropping any earlier watch). Call before
    // reading the file, so that a change made meanwhile is not lost.
    void watch(const std::filesystem::path& file);
    // False only when the watch has stood since watch() and no event on
    // the file (or on its folder itself) has arrived; consumes the events.
    bool may_have_changed();
    bool active() const { return fd_ >= 0; }

  private:
    void drop();

    int fd_ = -1;
    unsigned forks_ = 0; // the process's fork count when the watch was set
    std::string name_; // the file's name in the folder
};

} // namespace zw::files

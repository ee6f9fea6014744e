// Archive copies deleted beside the restore: once a copy is back in its
// local folder, its archive copy is deleted on a helper thread while the
// next copy comes back, so the run does not wait for the medium to free the
// blocks of each copy in turn. The helper only deletes files; it touches no
// window and shows no message.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class ArchiveCopyDeletes {
  public:
    ArchiveCopyDeletes();
    // Waits for the delete under way.
    ~ArchiveCopyDeletes();
    ArchiveCopyDeletes(const ArchiveCopyDeletes&) = delete;
    ArchiveCopyDeletes& operator=(const ArchiveCopyDeletes&) = delete;

    // Deletes `path` (a copy whose local file has been written in full)
    // once the previous delete has ended; false when that previous delete
    // failed. The copy given is deleted in any case.
    bool add(std::string path);
    // Waits for the delete under way; the number of copies deleted.
    int finish();

  private:
    void work();
    void wait_idle(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> queued_;
    bool busy_ = false;
    bool closing_ = false;
    bool failed_ = false;
    int deleted_ = 0;
    std::thread worker_;
};

#include "archive_trash.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "win/files.h"

namespace {

constexpr char kTrashName[] = "~RESTORE.DEL";

// Deletes every file of a trash folder, then the folder. The helper only
// deletes files; it touches no window and shows no message. What cannot be
// deleted stays for the next restore of that archive folder.
void empty_trash_folder(const std::string& trash) {
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile((trash + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            DeleteFile((trash + found.cFileName).c_str());
        } while (FindNextFile(search, &found));
        FindClose(search);
    }
    RemoveDirectory(trash.substr(0, trash.size() - 1).c_str());
}

// The one helper thread of the process that empties the trash folders
// handed over; it runs while there is work and is joined at exit.
class TrashEmptier {
  public:
    ~TrashEmptier() {
        wait();
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) thread_.join();
    }

    void hand_over(std::string trash) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(trash));
        if (running_) return;
        // The earlier helper has said it is done; it only has to return.
        if (thread_.joinable()) thread_.join();
        running_ = true;
        thread_ = std::thread([this] { work(); });
    }

    void wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !running_; });
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            const std::string trash = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            empty_trash_folder(trash);
            lock.lock();
        }
        running_ = false;
        idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::string> queue_;
    bool running_ = false;
    std::thread thread_;
};

TrashEmptier& emptier() {
    static TrashEmptier instance;
    return instance;
}

bool is_folder(const std::string& path) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

ArchiveTrash::ArchiveTrash(std::string archive_folder)
    : archive_folder_(std::move(archive_folder)), trash_(archive_folder_ + kTrashName + "\\") {
    WaitForArchiveTrash();
    worker_ = std::thread([this] { work(); });
}

ArchiveTrash::~ArchiveTrash() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    worker_.join();
    if (used_) emptier().hand_over(trash_);
}

void ArchiveTrash::wait_idle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return !queued_ && !busy_; });
}

bool ArchiveTrash::add(std::string path) {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    queued_ = std::move(path);
    const bool ok = !failed_;
    lock.unlock();
    changed_.notify_all();
    return ok;
}

int ArchiveTrash::finish() {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    const int taken = taken_;
    taken_ = 0;
    failed_ = false;
    return taken;
}

void ArchiveTrash::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ || closing_; });
        if (!queued_) return;
        const std::string path = std::move(*queued_);
        queued_.reset();
        busy_ = true;
        lock.unlock();
        // The critical-error mode is process-wide: the restore keeps the
        // boxes suppressed while it has copies under way.
        const bool taken = take(path);
        lock.lock();
        busy_ = false;
        if (taken)
            ++taken_;
        else
            failed_ = true;
        changed_.notify_all();
    }
}

bool ArchiveTrash::take(const std::string& path) {
    if (!looked_) {
        looked_ = true;
        const std::string folder = trash_.substr(0, trash_.size() - 1);
        // A trash folder left by an earlier run is emptied with this one.
        used_ = CreateDirectory(folder.c_str(), nullptr) || is_folder(folder);
    }
    if (!used_) return DeleteFile(path.c_str()) != 0;
    const DWORD attributes = GetFileAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const auto slash = path.find_last_of('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return MoveFileEx(path.c_str(), (trash_ + name).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void WaitForArchiveTrash() {
    emptier().wait();
}

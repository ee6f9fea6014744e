/*
 * Passes paths through a single slot to one worker thread. `add` waits until the slot is empty and
 * the worker idle, fills it and wakes the worker, which deletes with the mutex released. One
 * condition variable serves both directions, so every change of state notifies all waiters.
 */
#include "copy_deletes.h"

#include "win/files.h"

// The thread uses the other members at once; `worker_` is declared last, so they exist by then.
ArchiveCopyDeletes::ArchiveCopyDeletes() : worker_([this] { work(); }) {}

ArchiveCopyDeletes::~ArchiveCopyDeletes() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ArchiveCopyDeletes::wait_idle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return !queued_ && !busy_; });
}

bool ArchiveCopyDeletes::add(std::string path) {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    queued_ = std::move(path);
    const bool ok = !failed_;
    lock.unlock();
    changed_.notify_all();
    return ok;
}

int ArchiveCopyDeletes::finish() {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    return deleted_;
}

void ArchiveCopyDeletes::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ || closing_; });
        // Closing alone does not end the loop: a path still queued is deleted first.
        if (!queued_) return;
        const std::string path = std::move(*queued_);
        queued_.reset();
        busy_ = true;
        lock.unlock();
        // The critical-error mode is process-wide: the restore keeps the
        // boxes suppressed while it has deletes under way.
        const bool deleted = DeleteFile(path.c_str()) != 0;
        lock.lock();
        busy_ = false;
        if (deleted)
            ++deleted_;
        else
            failed_ = true;
        changed_.notify_all();
    }
}

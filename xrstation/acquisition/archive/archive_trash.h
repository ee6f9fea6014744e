// Archive copies taken out of the archive folder once their local file is
// whole, on a helper thread while the next copy comes back. Each copy is
// renamed into the trash folder "~RESTORE.DEL" of its
// archive folder: a rename on the same drive moves no data, so the restore
// does not wait for the medium to free the blocks of every copy. The trash
// folder is emptied and removed on a helper thread once the restore that
// filled it has ended (it holds only copies already back in their local
// folders); a trash folder left by a run that could not end is emptied by
// the next one.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class ArchiveTrash {
  public:
    // `archive_folder` ends with its backslash ("<ARCHIVEPATH>XRAY\"). Waits
    // while an earlier trash is still being emptied.
    explicit ArchiveTrash(std::string archive_folder);
    // Waits for the copy under way, then hands the trash folder to the
    // helper thread that empties it.
    ~ArchiveTrash();
    ArchiveTrash(const ArchiveTrash&) = delete;
    ArchiveTrash& operator=(const ArchiveTrash&) = delete;

    // Takes `path` (a copy whose local file has been written in full) out
    // of the archive folder on a helper thread, once the copy given before
    // has left; false when that one could not leave. The copy given is
    // taken in any case; a copy that cannot leave stays where it was. A
    // read-only copy is refused, as a delete would refuse it. Without a
    // trash folder (none can be made) the copy is deleted.
    bool add(std::string path);
    // Waits for the copy under way; the number of copies taken since the
    // last call, and the failure forgotten.
    int finish();
    const std::string& folder() const { return archive_folder_; }

  private:
    bool take(const std::string& path);
    void work();
    void wait_idle(std::unique_lock<std::mutex>& lock);

    std::string archive_folder_;
    std::string trash_;
    bool looked_ = false; // whether the trash folder was looked for or made
    bool used_ = false;   // whether it is there

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> queued_;
    bool busy_ = false;
    bool closing_ = false;
    bool failed_ = false;
    int taken_ = 0;
    std::thread worker_;
};

// Waits until every trash folder handed over has been emptied (the room
// on the medium is then what it will stay).
void WaitForArchiveTrash();

// Archive copies taken out of the archive folder once their local file is
// whole. Each copy is renamed into the trash folder "~RESTORE.DEL" of its
// archive folder: a rename on the same drive moves no data, so the restore
// does not wait for the medium to free the blocks of every copy. The trash
// folder is emptied and removed on a helper thread once the restore that
// filled it has ended (it holds only copies already back in their local
// folders); a trash folder left by a run that could not end is emptied by
// the next one.
#pragma once

#include <string>

class ArchiveTrash {
  public:
    // `archive_folder` ends with its backslash ("<ARCHIVEPATH>XRAY\"). Waits
    // while an earlier trash is still being emptied.
    explicit ArchiveTrash(std::string archive_folder);
    // Hands the trash folder to the helper thread.
    ~ArchiveTrash();
    ArchiveTrash(const ArchiveTrash&) = delete;
    ArchiveTrash& operator=(const ArchiveTrash&) = delete;

    // Takes the copy `path` (a file of the archive folder) out of the archive
    // folder; false when it cannot be deleted, in which case it stays where
    // it was. A read-only copy is refused, as a delete would refuse it.
    // Without a trash folder (none can be made) the copy is deleted at once.
    bool take(const std::string& path);
    const std::string& folder() const { return archive_folder_; }

  private:
    std::string archive_folder_;
    std::string trash_;
    bool looked_ = false; // whether the trash folder was looked for or made
    bool used_ = false;   // whether it is there
};

// Waits until every trash folder handed over has been emptied (the room
// on the medium is then what it will stay).
void WaitForArchiveTrash();

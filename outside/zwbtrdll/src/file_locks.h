// Locks between workstations, kept as open-file-description byte-range locks
// inside the data file itself, far beyond any byte SQLite reads, writes or
// locks. Such a lock belongs to the descriptor, not to the process, so
// SQLite's own descriptors never drop it, and the kernel releases it when a
// workstation's process ends. Nothing is ever written next to the file.
//
// One SharedFile serves every open of a file (one inode) in this process: a
// workstation holds one descriptor per file for as long as any of its opens
// is alive, so that closing it never drops SQLite's locks mid-transaction.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "head_map.h"
#include "record_store.h"
#include "status.h"

namespace zwbtr {

class SharedFile final : public FileAccess {
  public:
    // Builds the table of shared files. The engine calls it before it is
    // built itself, so that the table outlives the opens the engine closes
    // when it is destroyed.
    static void prepare_registry();
    // The SharedFile of the file at path, opened on first use.
    static Result<std::shared_ptr<SharedFile>> attach(const std::filesystem::path& path);
    // True when some open of this process holds the file at path.
    static bool in_use_here(const std::filesystem::path& path);
    // True when another workstation holds the file open.
    static bool in_use_elsewhere(const std::filesystem::path& path);

    ~SharedFile() override;
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // An open of the file; FileLocked when an exclusive open stands in the
    // way (this one's or another's).
    Status begin_access(bool exclusive) override;
    void end_access(bool exclusive) override;

    // The single-record lock of the record at pos for this workstation.
    // RecordLocked when another workstation holds it; several opens of this
    // workstation share it (it is released when the last lets go).
    Status lock_record(std::int64_t pos) override;
    void unlock_record(std::int64_t pos) override;

    // Pushes everything written to the file onto the disk.
    bool sync() override;

    // From a map of the file's head (bytes 24..27, see RecordFile).
    std::optional<std::uint32_t> mapped_change_counter() override;

  private:
    SharedFile(int fd, dev_t dev, ino_t ino)
        : fd_(fd), dev_(dev), ino_(ino), head_(HeadMap::map(fd)) {}

    int fd_;
    dev_t dev_;
    ino_t ino_;
    int shared_opens_ = 0;
    bool exclusive_ = false;
    std::map<std::int64_t, int> records_; // position -> holders here
    std::unique_ptr<HeadMap> head_;       // unmapped before fd_ closes
};

} // namespace zwbtr

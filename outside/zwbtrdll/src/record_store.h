// What the engine needs of a back-end: the records of one open file
// (RecordStore) and what a workstation holds on a file against the others
// (FileAccess). The embedded back-end keeps each file as an SQLite database
// beside the program's data; the server back-end keeps it as a table of a
// database server.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "status.h"
#include "zwbtr/file_spec.h"

namespace zwbtr {

// A record as read, with the stored form of the key it was found by.
struct StoredRecord {
    std::int64_t pos = 0;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> key; // stored key of the key asked for
    std::int64_t seq = 0;
};

// A place along a key: strictly after or before it continues the walk.
struct KeyCursor {
    std::vector<std::uint8_t> key;
    std::int64_t seq = 0;
    std::int64_t pos = 0;
};

enum class KeySeek {
    Equal,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    First,
    Last,
    After,
    Before
};
enum class PhysicalSeek { First, Last, After, Before };

class RecordStore {
  public:
    virtual ~RecordStore() = default;

    virtual const FileSpec& spec() const = 0;

    // Finds a record by the stored key value (Equal..LessOrEqual) or by the
    // cursor (After, Before). KeyNotFound for Equal, EndOfFile otherwise.
    virtual Status seek(int key, KeySeek how, std::span<const std::uint8_t> stored_key,
                        const KeyCursor* cursor, StoredRecord& out) = 0;
    // Physical order; EndOfFile past the ends.
    virtual Status step(PhysicalSeek how, std::int64_t from, StoredRecord& out) = 0;
    // The record at a position, with the stored key of key (or none when
    // key < 0); KeyNotFound when there is none.
    virtual Status read_at(std::int64_t pos, int key, StoredRecord& out) = 0;

    virtual Status insert(std::span<const std::uint8_t> record, std::int64_t& pos) = 0;
    // KeyNotModifiable when a non-modifiable key would change, Conflict when
    // the record is gone.
    virtual Status update(std::int64_t pos, std::span<const std::uint8_t> record) = 0;
    virtual Status remove(std::int64_t pos) = 0;
    virtual Result<std::uint32_t> count() = 0;

    // Up to limit records strictly after (forward) or before from, along key
    // (the physical order, from.pos, when key < 0), in one run of the query
    // that After, Before and the physical steps use: exactly what as many
    // consecutive seeks would find while the file stays unchanged. rows grows
    // as needed; the first ones hold the answer, unchecked (check_row). end:
    // nothing lies beyond them.
    virtual Result<std::size_t> walk(int key, bool forward, const KeyCursor& from,
                                     std::size_t limit, std::vector<StoredRecord>& rows,
                                     bool& end) = 0;
    // A count of the changes committed to the file by anyone (none when it
    // cannot be known): unchanged means every record is as it was.
    virtual std::optional<std::uint32_t> change_counter() = 0;

    // IoError when a record read disagrees with the file's description.
    Status check_row(int key, const StoredRecord& r);

  private:
    std::vector<std::uint8_t> key_scratch_;
};

class FileAccess {
  public:
    virtual ~FileAccess() = default;
    // An open of the file; FileLocked when an exclusive open stands in the
    // way (this one's or another's).
    virtual Status begin_access(bool exclusive) = 0;
    virtual void end_access(bool exclusive) = 0;
    // The single-record lock of the record at pos for this workstation.
    // RecordLocked when another workstation holds it; several opens of this
    // workstation share it (it is released when the last lets go).
    virtual Status lock_record(std::int64_t pos) = 0;
    virtual void unlock_record(std::int64_t pos) = 0;
    // Pushes everything written to the file onto the disk.
    virtual bool sync() = 0;
    // The file's change counter read without a system call, when this
    // access can (RecordStore::change_counter() reads it otherwise).
    virtual std::optional<std::uint32_t> mapped_change_counter() { return std::nullopt; }
};

// A record lock held for the time of one write, unless its open held it.
class ScopedRecordLock {
  public:
    ScopedRecordLock(FileAccess& file, std::int64_t pos) : file_(file), pos_(pos) {
        status_ = file_.lock_record(pos_);
    }
    ~ScopedRecordLock() {
        if (ok(status_)) file_.unlock_record(pos_);
    }
    ScopedRecordLock(const ScopedRecordLock&) = delete;
    ScopedRecordLock& operator=(const ScopedRecordLock&) = delete;
    Status status() const { return status_; }

  private:
    FileAccess& file_;
    std::int64_t pos_;
    Status status_;
};

} // namespace zwbtr

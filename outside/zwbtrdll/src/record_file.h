// One record-manager file: an SQLite database of its own, in rollback-journal
// mode so that nothing stays beside it between calls.
//
// Inside: table file_spec (one row: record length, page size, file flags,
// preallocation), table key_spec (one row per key: position, length, flags)
// and table records: pos (the physical position, never reused), data (the
// record, byte for byte) and per key k the stored key kK (key_codec.h) and a
// sequence sK that keeps duplicates of a value in insertion order. Index keyK
// is on (kK) for a unique key and on (kK, sK) for a key with duplicates.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "record_sql.h"
#include "record_store.h"
#include "sqlite_util.h"
#include "status.h"
#include "zwbtr/file_spec.h"

namespace zwbtr {

class RecordFile final : public RecordStore {
  public:
    enum class Durability {
        Full,     // every write is on the disk when the call returns
        Deferred, // the caller syncs the file when it closes it
    };

    // Creates a new file at path (which must not exist) with the given record
    // length, page size, flags and keys.
    static Status create(const std::filesystem::path& path, const FileSpec& spec);
    // salvage: the schema's extra tables and indexes, and missing indexes,
    // are let through (a read of what a damaged file still holds).
    // A file closed lately in this process comes back on its kept connection
    // when nothing changed it since (idle_files.h).
    static Result<std::unique_ptr<RecordFile>> open(const std::filesystem::path& path,
                                                    Durability durability, bool salvage = false);
    // Lays the connection aside for the next open of the file (not a
    // salvage's).
    ~RecordFile();

    const FileSpec& spec() const override { return spec_; }

    // Finds a record by the stored key value (Equal..LessOrEqual) or by the
    // cursor (After, Before). KeyNotFound for Equal, EndOfFile otherwise.
    Status seek(int key, KeySeek how, std::span<const std::uint8_t> stored_key,
                const KeyCursor* cursor, StoredRecord& out) override;
    // Physical order; EndOfFile past the ends.
    Status step(PhysicalSeek how, std::int64_t from, StoredRecord& out) override;
    // Up to limit records strictly after (forward) or before from, along key
    // (the physical order, from.pos, when key < 0), in one run of the query
    // that After, Before and the physical steps use: exactly what as many
    // consecutive seeks would find while the file stays unchanged. rows grows
    // as needed; the first ones hold the answer, unchecked (check_row). end:
    // nothing lies beyond them.
    Result<std::size_t> walk(int key, bool forward, const KeyCursor& from, std::size_t limit,
                             std::vector<StoredRecord>& rows, bool& end) override;
    // SQLite's count of changes committed to the file by anyone (none when
    // it cannot be read): unchanged means every record is as it was.
    std::optional<std::uint32_t> change_counter() override;
    // The record at a position, with the stored key of key (or none when
    // key < 0); KeyNotFound when there is none.
    Status read_at(std::int64_t pos, int key, StoredRecord& out) override;

    Status insert(std::span<const std::uint8_t> record, std::int64_t& pos) override;
    // KeyNotModifiable when a non-modifiable key would change, Conflict when
    // the record is gone.
    Status update(std::int64_t pos, std::span<const std::uint8_t> record) override;
    Status remove(std::int64_t pos) override;
    Result<std::uint32_t> count() override;

  private:
    RecordFile() = default;
    Status load_spec(bool salvage);
    Status check_schema(bool salvage);
    // The statement of a slot; make_sql() gives its text and runs only when
    // the slot is first prepared, not on every record operation.
    template <class MakeSql>
    Result<sqlite3_stmt*> statement(int slot, MakeSql make_sql);
    static void copy_row(sqlite3_stmt* stmt, int key, StoredRecord& out);
    Status read_row(sqlite3_stmt* stmt, int key, StoredRecord& out);
    Result<sqlite3_stmt*> walk_statement(int key, bool forward);
    void bind_walk(StatementUse& use, int key, const KeyCursor& from, std::size_t limit) const;
    Status seek_one(int key, bool forward, const KeyCursor& from, StoredRecord& out);

    static std::unique_ptr<RecordFile> reopen(const std::filesystem::path& path,
                                              Durability durability);

    std::filesystem::path path_;
    bool salvage_ = false;
    bool synchronous_ = true;
    Connection db_;
    FileSpec spec_;
    RecordSql sql_{'?', "records", spec_};
    std::vector<Statement> statements_;
    std::set<std::string> index_names_;
    sqlite3_file* file_ = nullptr; // SQLite's own handle of the database file
};

} // namespace zwbtr

/*
 * Stores keyed records in one SQLite database per file and turns SQLite's results into Status
 * codes. A new file gets its schema from create. An open either takes back an idle connection or
 * connects afresh, and then check_schema and load_spec must accept the file before the statement
 * slots are sized from its keys. Record operations share one path: statement() finds or prepares
 * the slot, a StatementUse binds and steps it, and copy_row takes the row out. On destruction a
 * quiet connection goes to IdleFiles together with its spec and prepared statements.
 */
#include "record_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "idle_files.h"
#include "key_codec.h"
#include "record_sql.h"
#include "spec_rules.h"

namespace zwbtr {

namespace {

// "ZWBT" in the database header marks a file of ours.
constexpr int kApplicationId = 0x5A574254;
constexpr int kFormatVersion = 1;
// How long SQLite keeps retrying a lock held by another connection before it reports busy.
constexpr int kBusyTimeoutMs = 5000;
// No record is longer than a 16-bit data length; a file that claims longer
// blobs is damaged, and must not make us allocate for it.
constexpr int kMaxBlobLength = 1 << 20;

// Statement slots: a few of the file, then kSlotsPerKey for each key.
enum GlobalSlot {
    // StepFirst and StepLast must equal PhysicalSeek::First and Last, because step() uses the
    // seek's value directly as the slot.
    StepFirst,
    StepLast,
    StepAfter,
    StepBefore,
    Insert,
    Update,
    Delete,
    Count,
    ReadAtNoKey,
    Exists,
    kGlobalSlots
};
// The slot of a key's statement is kGlobalSlots + key * kSlotsPerKey + offset. With the 10 global
// slots, read_at on key 2 lands in 10 + 20 + 9 = 39, the last slot of a file with three keys.
constexpr int kSlotsPerKey = 10; // the nine seeks, then read_at
constexpr int kReadAtSlot = 9;

std::string k(int key) {
    return key_column(key);
}
std::string s(int key) {
    return seq_column(key);
}

// Builds the whole script that create runs. The tables, indexes and spec rows stand in one
// transaction, so a script that fails midway commits none of them. AUTOINCREMENT keeps a deleted
// position from being given out again and makes SQLite add its sqlite_sequence table, which
// check_schema expects to find.
std::string schema_sql(const FileSpec& spec) {
    std::string sql =
        "PRAGMA application_id = " + std::to_string(kApplicationId) +
        ";\nPRAGMA user_version = " + std::to_string(kFormatVersion) +
        ";\nBEGIN;\n"
        "CREATE TABLE file_spec(record_length INTEGER NOT NULL, page_size INTEGER NOT NULL,"
        " file_flags INTEGER NOT NULL, preallocation INTEGER NOT NULL);\n"
        "CREATE TABLE key_spec(key_number INTEGER PRIMARY KEY, position INTEGER NOT NULL,"
        " length INTEGER NOT NULL, flags INTEGER NOT NULL);\n"
        "CREATE TABLE records(pos INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL";
    for (int key = 0; key < int(spec.keys.size()); ++key) {
        sql += ", " + k(key) + " BLOB NOT NULL, " + s(key) + " INTEGER NOT NULL";
    }
    sql += ");\n";
    for (int key = 0; key < int(spec.keys.size()); ++key) {
        const KeySpec& ks = spec.keys[key];
        // With duplicates the index must not be unique, and it takes the sequence as second
        // column. SQLite ends each index entry with the rowid, here pos, so the index already has
        // the order (key, sequence, pos) that RecordSql::order asks for.
        sql += ks.duplicates() ? "CREATE INDEX key" : "CREATE UNIQUE INDEX key";
        sql += std::to_string(key) + " ON records(" + k(key);
        if (ks.duplicates()) sql += ", " + s(key);
        sql += ");\n";
    }
    sql += "INSERT INTO file_spec VALUES(" + std::to_string(spec.record_length) + ", " +
           std::to_string(spec.page_size) + ", " + std::to_string(spec.file_flags) + ", " +
           std::to_string(spec.preallocation) + ");\n";
    for (int key = 0; key < int(spec.keys.size()); ++key) {
        const KeySpec& ks = spec.keys[key];
        sql += "INSERT INTO key_spec VALUES(" + std::to_string(key) + ", " +
               std::to_string(ks.position) + ", " + std::to_string(ks.length) + ", " +
               std::to_string(ks.flags) + ");\n";
    }
    sql += "COMMIT;\n";
    return sql;
}

// Opens the database and sets its limits before any statement reads the file. SQLITE_OPEN_NOMUTEX
// leaves out SQLite's lock on the connection, so two threads must not use the same one at once.
Result<Connection> connect(const std::filesystem::path& path, int flags) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    // SQLite can hand out a handle even when the open fails, and it still needs closing, so it is
    // wrapped before rc is looked at.
    Connection db(raw);
    if (rc != SQLITE_OK) return status_from_sqlite(rc);
    sqlite3_extended_result_codes(raw, 1);
    // The file comes from outside: its schema runs nothing of ours.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // A longer string, blob or row makes SQLite fail with an error instead of reading it in.
    sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, kMaxBlobLength);
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return db;
}

// Runs the statements of sql in turn and stops at the first that fails; a transaction begun before
// that point stays open on the connection.
Status exec(sqlite3* db, const std::string& sql) {
    return status_from_sqlite(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
}

// Binds the record (?1) and its stored keys (?2 on) of an insert or update;
// keys holds the stored keys for as long as the statement runs.
void bind_record(StatementUse& use, const FileSpec& spec, std::span<const std::uint8_t> record,
                 std::vector<std::vector<std::uint8_t>>& keys) {
    keys.resize(spec.keys.size());
    use.bind(1, record);
    for (std::size_t key = 0; key < keys.size(); ++key) {
        encode_key(spec.keys[key], key_in_record(spec.keys[key], record), keys[key]);
        // Key 0 goes to ?2 and key 1 to ?3, the numbering that RecordSql::insert and update write
        // with param(key + 2).
        use.bind(int(key) + 2, std::span<const std::uint8_t>(keys[key]));
    }
}

// Tested before each narrowing to 16 bits: 65535 passes, while 65536, which the cast would turn
// into 0, and negative values are refused.
bool fits_u16(sqlite3_int64 v) {
    return v >= 0 && v <= 0xFFFF;
}

} // namespace

// Checks the spec before touching the disk, then connects and runs the schema script. Once the
// connection is made, a failure removes whatever lies at path, so the caller's promise that no
// file was there matters.
Status RecordFile::create(const std::filesystem::path& path, const FileSpec& spec) {
    Status checked = check_spec(spec);
    if (!ok(checked)) return checked;
    // A connection kept for an earlier file at this path must not be handed to a later open of the
    // new one.
    IdleFiles::instance().drop(path);
    Status status = Status::CreateError;
    {
        // The block closes the connection, and with it any transaction still open, before the file
        // is removed below.
        auto db = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!db.ok()) return Status::CreateError;
        exec(db->get(), "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
        status = exec(db->get(), schema_sql(spec));
        // A full disk is reported as such; other failures of the script become CreateError.
        if (status != Status::DiskFull && !ok(status)) status = Status::CreateError;
    }
    if (!ok(status)) {
        // The error code overload keeps a failed removal from throwing, and the caller still gets
        // the status of the failed creation.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return status;
}

// Tries the idle connection first, which skips the schema checks, and otherwise connects and
// validates the file. A salvage goes straight to the full path, since it needs the looser checks
// and its own flag.
Result<std::unique_ptr<RecordFile>> RecordFile::open(const std::filesystem::path& path,
                                                     Durability durability, bool salvage) {
    if (!salvage) {
        if (auto kept = reopen(path, durability)) return kept;
    }
    auto db = connect(path, SQLITE_OPEN_READWRITE);
    if (!db.ok())
        return db.status() == Status::FileNotFound ? Status::FileNotFound : Status::IoError;
    std::unique_ptr<RecordFile> file(new RecordFile());
    file->path_ = path;
    file->salvage_ = salvage;
    file->synchronous_ = durability == Durability::Full;
    file->db_ = std::move(*db);
    // SQLite does not change the synchronous setting inside a transaction, so this has to come
    // before BEGIN.
    exec(file->db_.get(),
         durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF");
    // One read transaction for everything the open reads.
    Status status = exec(file->db_.get(), "BEGIN");
    if (ok(status)) status = file->check_schema(salvage);
    if (ok(status)) status = file->load_spec(salvage);
    exec(file->db_.get(), ok(status) ? "COMMIT" : "ROLLBACK");
    if (!ok(status)) {
        // Busy means another workstation is writing; anything else is damage.
        return status == Status::FileLocked ? Status::FileLocked : Status::IoError;
    }
    // Sized once, when the number of keys is known, with every slot empty; two keys give 10 + 20 =
    // 30 slots. Statements are prepared at their first use.
    file->statements_.resize(kGlobalSlots + kSlotsPerKey * file->spec_.keys.size());
    sqlite3_file* handle = nullptr;
    // The handle belongs to the connection and lives no longer than it. Without it the file still
    // works, but change_counter has no answer and the destructor does not lay the connection
    // aside.
    if (sqlite3_file_control(file->db_.get(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) ==
        SQLITE_OK) {
        file->file_ = handle;
    }
    return file;
}

// Rebuilds a RecordFile from an idle entry, or returns null so that open takes the full path. The
// prepared statements can come along because they belong to the same connection.
std::unique_ptr<RecordFile> RecordFile::reopen(const std::filesystem::path& path,
                                               Durability durability) {
    auto idle = IdleFiles::instance().take(path);
    if (!idle) return nullptr;
    std::unique_ptr<RecordFile> file(new RecordFile());
    file->path_ = path;
    file->db_ = std::move(idle->db);
    file->spec_ = std::move(idle->spec);
    file->statements_ = std::move(idle->statements);
    file->index_names_ = std::move(idle->index_names);
    file->file_ = idle->file;
    file->synchronous_ = idle->synchronous;
    bool synchronous = durability == Durability::Full;
    if (synchronous != file->synchronous_) {
        if (!ok(exec(file->db_.get(), synchronous ? "PRAGMA synchronous = FULL"
                                                  : "PRAGMA synchronous = OFF"))) {
            return nullptr;
        }
        file->synchronous_ = synchronous;
    }
    return file;
}

RecordFile::~RecordFile() {
    // On an early return the members are destroyed in reverse order of declaration, so statements_
    // goes before db_ and its statements are finalized before the connection closes.
    if (salvage_ || !db_ || !file_) return;
    // Only a connection with no statement still running is laid aside.
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db_.get(), nullptr); stmt;
         stmt = sqlite3_next_stmt(db_.get(), stmt)) {
        if (sqlite3_stmt_busy(stmt)) return;
    }
    // Outside autocommit mode a transaction is still open, and an idle connection would go on
    // holding its locks.
    if (!sqlite3_get_autocommit(db_.get())) return;
    // Taken while db_ is still ours, since file_ belongs to that connection; without a look the
    // connection is simply closed.
    auto look = look_at(path_, file_);
    if (!look) return;
    auto idle = std::make_unique<IdleFile>();
    idle->path = path_;
    idle->look = *look;
    idle->db = std::move(db_);
    idle->spec = std::move(spec_);
    idle->statements = std::move(statements_);
    idle->index_names = std::move(index_names_);
    idle->file = file_;
    idle->synchronous = synchronous_;
    IdleFiles::instance().keep(std::move(idle));
}

// Accepts the file by its application id and the names of its tables, and keeps the index names
// for load_spec, which knows how many keys there must be. Views and triggers are refused even in a
// salvage.
Status RecordFile::check_schema(bool salvage) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA application_id", -1, &raw, nullptr);
    Statement id(raw);
    if (rc != SQLITE_OK) return status_from_sqlite(rc);
    {
        StatementUse use(id.get());
        rc = use.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Status::IoError : status_from_sqlite(rc);
        if (sqlite3_column_int(id.get(), 0) != kApplicationId) return Status::IoError;
    }
    // Exactly our tables and indexes: anything else is not a file of ours.
    rc = sqlite3_prepare_v2(db_.get(), "SELECT type, name FROM sqlite_schema", -1, &raw, nullptr);
    // SQLite sets raw to null when a prepare fails, so this never takes over the first statement a
    // second time.
    Statement schema(raw);
    if (rc != SQLITE_OK) return status_from_sqlite(rc);
    StatementUse use(schema.get());
    std::set<std::string> tables, indexes;
    while ((rc = use.step()) == SQLITE_ROW) {
        auto type = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 0));
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 1));
        if (!type || !name) return Status::IoError;
        if (std::strcmp(type, "table") == 0) {
            tables.insert(name);
        } else if (std::strcmp(type, "index") == 0) {
            indexes.insert(name);
        } else {
            return Status::IoError;
        }
    }
    if (rc != SQLITE_DONE) return status_from_sqlite(rc);
    // SQLite creates sqlite_sequence itself for the AUTOINCREMENT column. A salvage can do without
    // it, as the reads do not use it.
    const std::set<std::string> expected = {"file_spec", "key_spec", "records", "sqlite_sequence"};
    if (salvage) {
        for (const char* needed : {"file_spec", "key_spec", "records"})
            if (!tables.count(needed)) return Status::IoError;
    } else if (tables != expected) {
        return Status::IoError;
    }
    index_names_ = std::move(indexes);
    return Status::Success;
}

// Reads the spec back from the two spec tables and holds it to the same check_spec rules as
// create. It must run after check_schema, whose index names it compares. spec_ is assigned only
// when everything has passed.
Status RecordFile::load_spec(bool salvage) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(
        db_.get(), "SELECT record_length, page_size, file_flags, preallocation FROM file_spec", -1,
        &raw, nullptr);
    Statement head(raw);
    if (rc != SQLITE_OK) return status_from_sqlite(rc);
    FileSpec spec;
    {
        StatementUse use(head.get());
        // A missing row is damage like other failures here; only a lock is passed on, so that open
        // can report the file as busy.
        if ((rc = use.step()) != SQLITE_ROW)
            return status_from_sqlite(rc) == Status::FileLocked ? Status::FileLocked
                                                                : Status::IoError;
        sqlite3_int64 v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = sqlite3_column_int64(head.get(), i);
            if (!fits_u16(v[i])) return Status::IoError;
        }
        spec.record_length = std::uint16_t(v[0]);
        spec.page_size = std::uint16_t(v[1]);
        spec.file_flags = std::uint16_t(v[2]);
        spec.preallocation = std::uint16_t(v[3]);
        if (use.step() != SQLITE_DONE) return Status::IoError; // one row only
    }
    rc = sqlite3_prepare_v2(db_.get(),
                            "SELECT key_number, position, length, flags FROM key_spec"
                            " ORDER BY key_number",
                            -1, &raw, nullptr);
    Statement keys(raw);
    if (rc != SQLITE_OK) return status_from_sqlite(rc);
    StatementUse use(keys.get());
    while ((rc = use.step()) == SQLITE_ROW) {
        // Key numbers must run 0, 1, 2 without a gap, since a key's number is also its index in
        // spec.keys and part of its column names. Numbers 0 and 2 fail at the second row, where 1
        // is due.
        if (sqlite3_column_int64(keys.get(), 0) != sqlite3_int64(spec.keys.size())) {
            return Status::IoError;
        }
        if (spec.keys.size() >= FileSpec::kMaxKeys) return Status::IoError;
        sqlite3_int64 v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = sqlite3_column_int64(keys.get(), i + 1);
            if (!fits_u16(v[i])) return Status::IoError;
        }
        spec.keys.push_back({std::uint16_t(v[0]), std::uint16_t(v[1]), std::uint16_t(v[2])});
    }
    if (rc != SQLITE_DONE) return status_from_sqlite(rc);
    if (!ok(check_spec(spec))) return Status::IoError;
    // One index per key, named after it.
    std::set<std::string> expected;
    for (std::size_t key = 0; key < spec.keys.size(); ++key) {
        expected.insert("key" + std::to_string(key));
    }
    if (expected != index_names_ && !salvage) return Status::IoError;
    // sql_ holds a reference to spec_, so this assignment also gives the SQL builder its keys; no
    // statement may be built before it.
    spec_ = std::move(spec);
    return Status::Success;
}

// Returns the slot's prepared statement, preparing it at first use. The slot keeps ownership, so
// callers must not finalize the pointer. After a failure the slot stays empty and the next call
// tries again.
template <class MakeSql>
Result<sqlite3_stmt*> RecordFile::statement(int slot, MakeSql make_sql) {
    Statement& stmt = statements_[slot];
    if (!stmt) {
        const std::string sql(make_sql());
        sqlite3_stmt* raw = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused for long.
        int rc = sqlite3_prepare_v3(db_.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw,
                                    nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(raw);
            // A file whose tables lack our columns is damaged.
            Status status = status_from_sqlite(rc);
            return status == Status::FileLocked ? status : Status::IoError;
        }
        stmt.reset(raw);
    }
    return stmt.get();
}

void RecordFile::copy_row(sqlite3_stmt* stmt, int key, StoredRecord& out) {
    out.pos = sqlite3_column_int64(stmt, 0);
    auto data = column_blob(stmt, 1);
    out.data.assign(data.begin(), data.end());
    if (key >= 0) {
        auto stored = column_blob(stmt, 2);
        out.key.assign(stored.begin(), stored.end());
        out.seq = sqlite3_column_int64(stmt, 3);
    }
}

Status RecordFile::read_row(sqlite3_stmt* stmt, int key, StoredRecord& out) {
    copy_row(stmt, key, out);
    return check_row(key, out);
}

Status RecordFile::seek(int key, KeySeek how, std::span<const std::uint8_t> stored_key,
                        const KeyCursor* cursor, StoredRecord& out) {
    // These two need a cursor, which is dereferenced without a test, and they ignore stored_key.
    if (how == KeySeek::After || how == KeySeek::Before) {
        return seek_one(key, how == KeySeek::After, *cursor, out);
    }
    auto stmt = statement(kGlobalSlots + key * kSlotsPerKey + int(how),
                          [&] { return sql_.seek(key, how); });
    if (!stmt.ok()) return stmt.status();
    StatementUse use(*stmt);
    // The queries for First and Last have no parameter to bind.
    if (how != KeySeek::First && how != KeySeek::Last) use.bind(1, stored_key);
    int rc = use.step();
    if (rc == SQLITE_DONE) return how == KeySeek::Equal ? Status::KeyNotFound : Status::EndOfFile;
    if (rc != SQLITE_ROW) return status_from_sqlite(rc);
    return read_row(*stmt, key, out);
}

Status RecordFile::step(PhysicalSeek how, std::int64_t from, StoredRecord& out) {
    if (how == PhysicalSeek::After || how == PhysicalSeek::Before) {
        // A physical place is a cursor of which only pos counts; key -1 makes the walk go along
        // positions.
        KeyCursor place;
        place.pos = from;
        return seek_one(-1, how == PhysicalSeek::After, place, out);
    }
    static_assert(int(PhysicalSeek::First) == StepFirst && int(PhysicalSeek::Last) == StepLast);
    auto stmt = statement(int(how), [&] { return sql_.end(how == PhysicalSeek::First); });
    if (!stmt.ok()) return stmt.status();
    StatementUse use(*stmt);
    int rc = use.step();
    if (rc == SQLITE_DONE) return Status::EndOfFile;
    if (rc != SQLITE_ROW) return status_from_sqlite(rc);
    return read_row(*stmt, -1, out);
}

// After, Before and the physical steps after or before a place: one query
// each way, whose ?4 (?2 for positions) is the number of rows.
Result<sqlite3_stmt*> RecordFile::walk_statement(int key, bool forward) {
    if (key < 0) {
        return statement(forward ? StepAfter : StepBefore, [&] { return sql_.walk(-1, forward); });
    }
    KeySeek how = forward ? KeySeek::After : KeySeek::Before;
    return statement(kGlobalSlots + key * kSlotsPerKey + int(how),
                     [&] { return sql_.walk(key, forward); });
}

void RecordFile::bind_walk(StatementUse& use, int key, const KeyCursor& from,
                           std::size_t limit) const {
    // The limit follows the place: ?4 for a key with duplicates, after key, sequence and position,
    // and ?2 for a unique key or for positions.
    use.bind(sql_.walk_limit_parameter(key), static_cast<std::int64_t>(limit));
    if (key < 0) {
        use.bind(1, from.pos);
        return;
    }
    use.bind(1, std::span<const std::uint8_t>(from.key));
    if (spec_.keys[key].duplicates()) {
        use.bind(2, from.seq);
        use.bind(3, from.pos);
    }
}

Status RecordFile::seek_one(int key, bool forward, const KeyCursor& from, StoredRecord& out) {
    auto stmt = walk_statement(key, forward);
    if (!stmt.ok()) return stmt.status();
    StatementUse use(*stmt);
    bind_walk(use, key, from, 1);
    int rc = use.step();
    if (rc == SQLITE_DONE) return Status::EndOfFile;
    if (rc != SQLITE_ROW) return status_from_sqlite(rc);
    return read_row(*stmt, key, out);
}

// Copies up to limit rows and returns how many it got. rows is never shrunk, so older records may
// lie beyond that count, and their buffers are reused by later walks.
Result<std::size_t> RecordFile::walk(int key, bool forward, const KeyCursor& from,
                                     std::size_t limit, std::vector<StoredRecord>& rows,
                                     bool& end) {
    auto stmt = walk_statement(key, forward);
    if (!stmt.ok()) return stmt.status();
    StatementUse use(*stmt);
    bind_walk(use, key, from, limit);
    std::size_t n = 0;
    end = false;
    while (n < limit) {
        int rc = use.step();
        if (rc == SQLITE_DONE) {
            // Set only when the rows run out before the limit. With limit 3 and two rows left, the
            // answer is 2 and end is true; with exactly three left, end stays false and the next
            // walk returns 0 and sets it.
            end = true;
            break;
        }
        if (rc != SQLITE_ROW) {
            // What was read stands; the next walk meets the fault itself.
            if (n == 0) return status_from_sqlite(rc);
            break;
        }
        if (rows.size() <= n) rows.resize(n + 1);
        copy_row(*stmt, key, rows[n++]);
    }
    return n;
}

std::optional<std::uint32_t> RecordFile::change_counter() {
    // Bytes 24..27 of the database header: SQLite counts there every change
    // committed to the file, by any connection of any process (rollback
    // journal mode). Reading them takes no lock: a commit under way at that
    // moment is seen by the next read, as it would be had this read come
    // first.
    if (!file_ || !file_->pMethods) return std::nullopt;
    std::uint8_t bytes[4];
    // Reads through SQLite's file handle, past the page cache, so changes by other processes show.
    // A file too short for these bytes counts as unreadable.
    if (file_->pMethods->xRead(file_, bytes, sizeof bytes, 24) != SQLITE_OK) return std::nullopt;
    // The header stores the number with the highest byte first: 0, 0, 1, 2 gives 258. The casts
    // come before the shifts so that a high byte of 128 or more does not run into the sign bit of
    // an int.
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | bytes[3];
}

Status RecordFile::read_at(std::int64_t pos, int key, StoredRecord& out) {
    Result<sqlite3_stmt*> stmt =
        statement(key < 0 ? ReadAtNoKey : kGlobalSlots + key * kSlotsPerKey + kReadAtSlot,
                  [&] { return sql_.read_at(key); });
    if (!stmt.ok()) return stmt.status();
    StatementUse use(*stmt);
    use.bind(1, pos);
    int rc = use.step();
    if (rc == SQLITE_DONE) return Status::KeyNotFound;
    if (rc != SQLITE_ROW) return status_from_sqlite(rc);
    return read_row(*stmt, key, out);
}

Status RecordFile::insert(std::span<const std::uint8_t> record, std::int64_t& pos) {
    auto stmt = statement(Insert, [&] { return sql_.insert(); });
    if (!stmt.ok()) return stmt.status();
    // Declared before use, so that the bound key bytes outlive the StatementUse that refers to
    // them.
    std::vector<std::vector<std::uint8_t>> keys;
    StatementUse use(*stmt);
    bind_record(use, spec_, record, keys);
    int rc = use.step();
    if (rc != SQLITE_DONE) return status_from_sqlite(rc);
    // pos is the table's INTEGER PRIMARY KEY and therefore its rowid. On a failure the caller's
    // pos is left as it was.
    pos = sqlite3_last_insert_rowid(db_.get());
    return Status::Success;
}

// Rewrites the record and its stored keys in one statement whose WHERE also tests the
// non-modifiable keys. When no row matched, a second query finds out which condition failed.
Status RecordFile::update(std::int64_t pos, std::span<const std::uint8_t> record) {
    auto stmt = statement(Update, [&] { return sql_.update(); });
    if (!stmt.ok()) return stmt.status();
    std::vector<std::vector<std::uint8_t>> keys;
    {
        StatementUse use(*stmt);
        bind_record(use, spec_, record, keys);
        // The position comes after the keys: with two keys the record is ?1, the keys are ?2 and
        // ?3, and the position is ?4.
        use.bind(int(keys.size()) + 2, pos);
        int rc = use.step();
        if (rc != SQLITE_DONE) return status_from_sqlite(rc);
    }
    // SQLite counts a matched row even when the new values equal the old ones, so writing an
    // identical record is still a success.
    if (sqlite3_changes(db_.get()) == 1) return Status::Success;
    // Nothing changed: either a non-modifiable key differs or the record is gone.
    auto exists = statement(Exists, [] { return "SELECT 1 FROM records WHERE pos = ?1"; });
    if (!exists.ok()) return exists.status();
    StatementUse use(*exists);
    use.bind(1, pos);
    int rc = use.step();
    if (rc == SQLITE_ROW) return Status::KeyNotModifiable;
    return rc == SQLITE_DONE ? Status::Conflict : status_from_sqlite(rc);
}

Status RecordFile::remove(std::int64_t pos) {
    auto stmt = statement(Delete, [&] { return sql_.remove(); });
    if (!stmt.ok()) return stmt.status();
    StatementUse use(*stmt);
    use.bind(1, pos);
    int rc = use.step();
    if (rc != SQLITE_DONE) return status_from_sqlite(rc);
    // A delete that matches no row is no error to SQLite; the count of changes shows that the
    // record was already gone.
    return sqlite3_changes(db_.get()) == 1 ? Status::Success : Status::Conflict;
}

Result<std::uint32_t> RecordFile::count() {
    auto stmt = statement(Count, [&] { return sql_.count(); });
    if (!stmt.ok()) return stmt.status();
    StatementUse use(*stmt);
    int rc = use.step();
    // count(*) gives one row even for an empty table, so anything else is a failure.
    if (rc != SQLITE_ROW) return status_from_sqlite(rc);
    sqlite3_int64 n = sqlite3_column_int64(*stmt, 0);
    // A count above 32 bits is held at 4294967295 instead of wrapping around.
    return static_cast<std::uint32_t>(std::clamp<sqlite3_int64>(n, 0, 0xFFFFFFFF));
}

} // namespace zwbtr

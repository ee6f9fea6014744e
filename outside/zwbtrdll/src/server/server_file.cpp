/*
 * Keeps the records of a file in a PostgreSQL table, and a workstation's shares of that file as
 * advisory locks of its connection. Reads take a statement from sql_, run it over the link and
 * decode the row by column position; writes send the record with its encoded keys and notify the
 * channel in the same statement. ServerFile and ServerAccess both note the link's generation when
 * they are built and refuse to work once it differs, because the locks went with the old
 * connection. Opens of one file over one link share a ServerAccess, found through a registry of
 * weak pointers, so its counters cover them together.
 */
#include "server_file.h"

#include <algorithm>
#include <map>
#include <utility>

#include "key_codec.h"
#include "record_sql.h"
#include "spec_rules.h"

namespace zwbtr {

namespace {

std::string k(int key) {
    return key_column(key);
}
std::string s(int key) {
    return seq_column(key);
}
// Columns are taken by position: pos, data and, when key >= 0, the stored key and its order among
// duplicates, so a statement read here must select them in that order. With key < 0, out.key and
// out.seq keep what they held before. The bytes are copied because the spans point into r.
void read_row(const PGresult* r, int row, int key, StoredRecord& out) {
    out.pos = result_int8(r, row, 0);
    auto data = result_bytes(r, row, 1);
    out.data.assign(data.begin(), data.end());
    if (key >= 0) {
        auto stored = result_bytes(r, row, 2);
        out.key.assign(stored.begin(), stored.end());
        out.seq = result_int8(r, row, 3);
    }
}

// The files' shares of this workstation, one per file and connection.
std::map<std::pair<const ServerLink*, std::int64_t>, std::weak_ptr<ServerAccess>>& accesses() {
    // The weak pointers keep no access alive: an entry lasts until the destructor of its access
    // takes it out or attach replaces it.
    static std::map<std::pair<const ServerLink*, std::int64_t>, std::weak_ptr<ServerAccess>> all;
    return all;
}

} // namespace

// The initialisers read the member link_ because the parameter has been moved from by then. The
// order of the members in the class matters too: sql_ is built last, from table_ and spec_.
ServerFile::ServerFile(std::shared_ptr<ServerLink> link, std::int64_t id, FileSpec spec)
    : link_(std::move(link)), generation_(link_->generation()), id_(id), spec_(std::move(spec)),
      table_(link_->table(id)), id_text_(std::to_string(id)) {}

Result<std::int64_t> ServerFile::find(ServerLink& link, const std::string& name) {
    Param params[] = {Param::text(name)};
    auto r = link.run("SELECT id FROM " + link.schema() + ".files WHERE name = $1", params);
    if (!r.ok()) return r.status();
    if (PQntuples(r->get()) != 1) return Status::FileNotFound;
    return result_int8(r->get(), 0, 0);
}

Result<std::unique_ptr<ServerFile>> ServerFile::open(std::shared_ptr<ServerLink> link,
                                                     const std::string& name) {
    Param params[] = {Param::text(name)};
    auto r = link->run("SELECT id, spec FROM " + link->schema() + ".files WHERE name = $1", params);
    if (!r.ok()) return r.status();
    if (PQntuples(r->get()) != 1) return Status::FileNotFound;
    std::int64_t id = result_int8(r->get(), 0, 0);
    FileSpec spec;
    // The description decides which key columns the statements name, so it must both decode and
    // pass check_spec before a ServerFile is built on it. A row that fails is IoError, not
    // FileNotFound: the file does exist.
    if (!FileSpec::read(result_bytes(r->get(), 0, 1), spec) || !ok(check_spec(spec))) {
        return Status::IoError;
    }
    return std::unique_ptr<ServerFile>(new ServerFile(std::move(link), id, std::move(spec)));
}

// The old file's row must go before the new one is inserted, because names are unique in the table
// of files. The new row gets a fresh number from its bigserial column, and the table and its
// indexes are named after that number, so they do not clash with the old ones.
Status ServerFile::create(ServerLink& link, const std::string& name, const FileSpec& spec,
                          bool replace) {
    auto old = find(link, name);
    if (!old.ok() && old.status() != Status::FileNotFound) return old.status();
    if (old.ok()) {
        if (!replace) return Status::FileExists;
        // An open by anyone, this workstation included, stops the replacement.
        auto used = ServerAccess::in_use(link, *old);
        if (!used.ok()) return used.status();
        if (*used) return Status::FileLocked;
    }
    std::vector<std::uint8_t> spec_bytes(spec.byte_size());
    spec.write(spec_bytes);
    // One transaction: the old file goes only when the new one is there.
    if (auto begun = link.run_once("BEGIN"); !begun.ok()) return begun.status();
    // After an error PostgreSQL refuses further statements until the transaction ends, so each
    // failure past BEGIN has to leave through here. ServerUnavailable is passed on; any other
    // status comes back as CreateError.
    auto fail = [&](Status status) {
        link.run_once("ROLLBACK");
        return status == Status::ServerUnavailable ? status : Status::CreateError;
    };
    if (old.ok()) {
        Param params[] = {Param::int8(*old)};
        if (auto r = link.run("DELETE FROM " + link.schema() + ".files WHERE id = $1", params);
            !r.ok()) {
            return fail(r.status());
        }
        // The text holds the file's number and is of no use a second time, so run_once keeps it
        // out of the link's prepared statements.
        if (auto r = link.run_once("DROP TABLE IF EXISTS " + link.table(*old)); !r.ok()) {
            return fail(r.status());
        }
    }
    Param params[] = {Param::text(name), Param::bytes(spec_bytes)};
    auto made = link.run("INSERT INTO " + link.schema() +
                             ".files(name, spec) VALUES($1, $2)"
                             " RETURNING id",
                         params);
    if (!made.ok())
        return fail(made.status() == Status::DuplicateKey ? Status::FileLocked : made.status());
    std::int64_t id = result_int8(made->get(), 0, 0);
    std::string table = link.table(id);
    std::string sql = "CREATE TABLE " + table + "(pos bigserial PRIMARY KEY, data bytea NOT NULL";
    for (std::size_t key = 0; key < spec.keys.size(); ++key) {
        sql += ", " + k(int(key)) + " bytea NOT NULL, " + s(int(key)) + " int8 NOT NULL";
    }
    sql += ")";
    if (auto r = link.run_once(sql); !r.ok()) return fail(r.status());
    // A key with duplicates is indexed by stored key, order and position, which gives equal keys
    // one fixed order and lets a walk go on strictly after a given record. A key without them gets
    // a unique index on the stored key alone; a second record with the same value then fails as
    // DuplicateKey. For file 7, the index of key 0 is "file7_key0".
    for (std::size_t key = 0; key < spec.keys.size(); ++key) {
        const KeySpec& ks = spec.keys[key];
        std::string index =
            quote_identifier("file" + std::to_string(id) + "_key" + std::to_string(key));
        std::string columns =
            ks.duplicates() ? k(int(key)) + ", " + s(int(key)) + ", pos" : k(int(key));
        std::string create = ks.duplicates() ? "CREATE INDEX " : "CREATE UNIQUE INDEX ";
        if (auto r = link.run_once(create + index + " ON " + table + "(" + columns + ")");
            !r.ok()) {
            return fail(r.status());
        }
    }
    // PostgreSQL's table changes are transactional, so the removal of the old file and the arrival
    // of the new one become visible together here.
    if (auto r = link.run_once("COMMIT"); !r.ok()) return fail(r.status());
    return Status::Success;
}

Result<PgResult> ServerFile::run(const std::string& sql, std::span<const Param> params) {
    // The link may be alive again after a reconnect, but this file's shares were lost with the
    // earlier session. It stays unusable until it is opened anew.
    if (link_->generation() != generation_ || !link_->alive()) return Status::ServerUnavailable;
    return link_->run(sql, params);
}

// none is the answer for an empty result, since its meaning depends on the question: KeyNotFound
// for an exact look-up, EndOfFile for a step. out is already filled when check_row answers
// IoError.
Status ServerFile::first_row(const std::string& sql, std::span<const Param> params, int key,
                             Status none, StoredRecord& out) {
    auto r = run(sql, params);
    if (!r.ok()) return r.status();
    if (PQntuples(r->get()) == 0) return none;
    read_row(r->get(), 0, key, out);
    return check_row(key, out);
}

Status ServerFile::seek(int key, KeySeek how, std::span<const std::uint8_t> stored_key,
                        const KeyCursor* cursor, StoredRecord& out) {
    // After and Before need a cursor that is not null; the other ways of seeking do not look at
    // it.
    if (how == KeySeek::After || how == KeySeek::Before) {
        return seek_one(key, how == KeySeek::After, *cursor, out);
    }
    bool valued = how != KeySeek::First && how != KeySeek::Last;
    Param value[] = {Param::bytes(stored_key)};
    // First and Last have no key value to compare with, so the span is cut to length 0: the number
    // of parameters must match the statement's placeholders.
    return first_row(sql_.seek(key, how), std::span<const Param>(value, valued ? 1 : 0), key,
                     how == KeySeek::Equal ? Status::KeyNotFound : Status::EndOfFile, out);
}

Status ServerFile::step(PhysicalSeek how, std::int64_t from, StoredRecord& out) {
    if (how == PhysicalSeek::After || how == PhysicalSeek::Before) {
        // Only pos is set, because walk_params reads nothing else of the cursor when key < 0.
        KeyCursor place;
        place.pos = from;
        return seek_one(-1, how == PhysicalSeek::After, place, out);
    }
    return first_row(sql_.end(how == PhysicalSeek::First), {}, -1, Status::EndOfFile, out);
}

Status ServerFile::read_at(std::int64_t pos, int key, StoredRecord& out) {
    Param params[] = {Param::int8(pos)};
    return first_row(sql_.read_at(key), params, key, Status::KeyNotFound, out);
}

// A single step is a walk with a limit of 1, so it runs the same statement as the batched walk and
// finds records in the same order. Unlike walk, it checks the record.
Status ServerFile::seek_one(int key, bool forward, const KeyCursor& from, StoredRecord& out) {
    return first_row(sql_.walk(key, forward), walk_params(key, from, 1), key, Status::EndOfFile,
                     out);
}

// The list must match the placeholders of the walk statement for the same key, with the limit
// last. Physical order needs the position, a unique key its stored value, and a key with
// duplicates also the order and position that tell equal values apart.
std::vector<Param> ServerFile::walk_params(int key, const KeyCursor& from,
                                           std::size_t limit) const {
    auto rows = Param::int8(std::int64_t(limit));
    if (key < 0) return {Param::int8(from.pos), rows};
    if (!spec_.keys[key].duplicates()) return {Param::bytes(from.key), rows};
    return {Param::bytes(from.key), Param::int8(from.seq), Param::int8(from.pos), rows};
}

Result<std::size_t> ServerFile::walk(int key, bool forward, const KeyCursor& from,
                                     std::size_t limit, std::vector<StoredRecord>& rows,
                                     bool& end) {
    auto params = walk_params(key, from, limit);
    auto r = run(sql_.walk(key, forward), params);
    if (!r.ok()) return r.status();
    std::size_t n = std::size_t(PQntuples(r->get()));
    // rows only grows, so the buffers of earlier walks are used again. Entries from n on may hold
    // records of an older walk; the returned count tells where the answer stops.
    if (rows.size() < n) rows.resize(n);
    for (std::size_t i = 0; i < n; ++i) read_row(r->get(), int(i), key, rows[i]);
    // With a limit of 10, 7 rows mean the end. Exactly 10 leave end false even if nothing follows;
    // the next walk then finds 0 rows and sets it.
    end = n < limit;
    return n;
}

std::optional<std::uint32_t> ServerFile::change_counter() {
    // Notices sent while the connection was down are not delivered later, so the count of a newer
    // connection says nothing about records read over the old one.
    if (link_->generation() != generation_) return std::nullopt;
    return link_->changes(id_);
}

// The record comes first, then the stored keys in key order; update adds the position behind them.
// keys belongs to the caller and is sized once before the loop, so no encoded key moves while the
// list is built.
std::vector<Param> ServerFile::record_params(std::span<const std::uint8_t> record,
                                             std::vector<std::vector<std::uint8_t>>& keys) const {
    keys.resize(spec_.keys.size());
    std::vector<Param> params = {Param::bytes(record)};
    for (std::size_t key = 0; key < keys.size(); ++key) {
        encode_key(spec_.keys[key], key_in_record(spec_.keys[key], record), keys[key]);
        params.push_back(Param::bytes(keys[key]));
    }
    return params;
}

// Each write notifies the channel with the file's number in the same
// transaction: the other workstations hear of it once it is committed. The
// write answers the positions it changed; the channel and the number are
// its last two parameters.
std::string ServerFile::notifying(const std::string& write, int parameters) const {
    // For remove, with 1 parameter of its own, the channel is $2 and the number $3. pg_notify runs
    // once per row of w, so a write that changes nothing notifies nobody, and the row count tells
    // the caller whether it took effect.
    return "WITH w AS (" + write + " RETURNING pos) SELECT pos, pg_notify($" +
           std::to_string(parameters + 1) + ", $" + std::to_string(parameters + 2) + ") FROM w";
}

std::vector<Param> ServerFile::with_notice(std::vector<Param> params) const {
    params.push_back(Param::text(link_->channel()));
    params.push_back(Param::text(id_text_));
    return params;
}

Status ServerFile::insert(std::span<const std::uint8_t> record, std::int64_t& pos) {
    std::vector<std::vector<std::uint8_t>> keys;
    auto params = record_params(record, keys);
    // with_notice gets a copy of params. Arguments are evaluated in no fixed order, so moving the
    // list could empty it before size() is read.
    auto r = run(notifying(sql_.insert(), int(params.size())), with_notice(params));
    if (!r.ok()) return r.status();
    if (PQntuples(r->get()) != 1) return Status::IoError;
    pos = result_int8(r->get(), 0, 0);
    return Status::Success;
}

Status ServerFile::update(std::int64_t pos, std::span<const std::uint8_t> record) {
    std::vector<std::vector<std::uint8_t>> keys;
    auto params = record_params(record, keys);
    params.push_back(Param::int8(pos));
    auto r = run(notifying(sql_.update(), int(params.size())), with_notice(params));
    if (!r.ok()) return r.status();
    if (PQntuples(r->get()) == 1) return Status::Success;
    // Nothing changed: either a non-modifiable key differs or the record is gone.
    StoredRecord there;
    // Only existence matters here, so no key is asked for. A record that is there but has an
    // impossible length comes back as IoError through the last line.
    Status exists = read_at(pos, -1, there);
    if (ok(exists)) return Status::KeyNotModifiable;
    return exists == Status::KeyNotFound ? Status::Conflict : exists;
}

Status ServerFile::remove(std::int64_t pos) {
    std::vector<Param> params = {Param::int8(pos)};
    auto r = run(notifying(sql_.remove(), 1), with_notice(params));
    if (!r.ok()) return r.status();
    return PQntuples(r->get()) == 1 ? Status::Success : Status::Conflict;
}

Result<std::uint32_t> ServerFile::count() {
    auto r = run(sql_.count(), {});
    if (!r.ok()) return r.status();
    std::int64_t n = result_int8(r->get(), 0, 0);
    // Clamping keeps a huge count at the top of the range: 4294967296 would otherwise turn into 0.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, 0xFFFFFFFF));
}

// --- ServerAccess ---

void prepare_server_registries() {
    // Statics are destroyed in the reverse order of their construction. What is built after this
    // call goes first, and a ServerAccess destroyed then still finds the map.
    accesses();
    ServerLink::prepare_registry();
}

std::shared_ptr<ServerAccess> ServerAccess::attach(const std::shared_ptr<ServerLink>& link,
                                                   std::int64_t id) {
    auto& all = accesses();
    auto key = std::make_pair(static_cast<const ServerLink*>(link.get()), id);
    if (auto it = all.find(key); it != all.end()) {
        auto live = it->second.lock();
        // An access from before a reconnect is not handed out again, since its counters describe
        // locks the server has dropped. A new one takes over its entry, while older opens keep the
        // old object.
        if (live && live->generation_ == link->generation()) return live;
    }
    std::shared_ptr<ServerAccess> access(new ServerAccess(link, id));
    all[key] = access;
    return access;
}

ServerAccess::~ServerAccess() {
    auto& all = accesses();
    auto it = all.find({link_.get(), id_});
    // After a reconnect the entry may already belong to a newer, live access, which must stay.
    // Only an expired pointer is erased.
    if (it != all.end() && it->second.expired()) all.erase(it);
}

// function goes into the SQL text as it stands, so it must be the name of an advisory lock
// function taking two int4 and answering a boolean. In binary form that answer is one byte, 0 or
// 1.
Result<bool> ServerAccess::try_lock(const char* function, std::int32_t space, std::int32_t item) {
    if (link_->generation() != generation_ || !link_->alive()) return Status::ServerUnavailable;
    Param params[] = {Param::int4(space), Param::int4(item)};
    auto r = link_->run(std::string("SELECT ") + function + "($1, $2)", params);
    if (!r.ok()) return r.status();
    if (PQntuples(r->get()) != 1 || PQgetlength(r->get(), 0, 0) != 1) return Status::IoError;
    return *PQgetvalue(r->get(), 0, 0) != 0;
}

Result<bool> ServerAccess::in_use(ServerLink& link, std::int64_t id) {
    // Our own opens first: the server lets a connection take a lock it
    // already shares.
    if (auto it = accesses().find({&link, id}); it != accesses().end()) {
        auto live = it->second.lock();
        if (live && (live->shared_opens_ > 0 || live->exclusive_)) return true;
    }
    // Taken at once, the exclusive share proves that nobody holds it.
    Param params[] = {Param::int4(std::int32_t(id)), Param::int4(0)};
    auto r = link.run("SELECT pg_try_advisory_lock($1, $2)", params);
    if (!r.ok()) return r.status();
    bool taken = PQgetlength(r->get(), 0, 0) == 1 && *PQgetvalue(r->get(), 0, 0) != 0;
    // The lock was only a probe. Kept, it would shut the other workstations out of the file.
    if (taken) link.run("SELECT pg_advisory_unlock($1, $2)", params);
    return !taken;
}

// The local state is checked first because the server would grant a session a lock that conflicts
// only with its own. The first shared open takes the server's lock and later ones just count: two
// opens make shared_opens_ 2 with one lock, released when the second ends. Item 0 is the file's
// own share; record locks use the position as item.
Status ServerAccess::begin_access(bool exclusive) {
    if (exclusive_) return Status::FileLocked;
    const auto space = std::int32_t(id_);
    if (exclusive) {
        if (shared_opens_ > 0) return Status::FileLocked;
        auto taken = try_lock("pg_try_advisory_lock", space, 0);
        if (!taken.ok()) return taken.status();
        if (!*taken) return Status::FileLocked;
        exclusive_ = true;
        return Status::Success;
    }
    if (shared_opens_ == 0) {
        auto taken = try_lock("pg_try_advisory_lock_shared", space, 0);
        if (!taken.ok()) return taken.status();
        if (!*taken) return Status::FileLocked;
    }
    ++shared_opens_;
    return Status::Success;
}

// A call without a matching open does nothing. The unlock's answer is not needed: if the
// connection is gone, the server has released the lock already.
void ServerAccess::end_access(bool exclusive) {
    const auto space = std::int32_t(id_);
    if (exclusive) {
        if (exclusive_) try_lock("pg_advisory_unlock", space, 0);
        exclusive_ = false;
    } else if (shared_opens_ > 0 && --shared_opens_ == 0) {
        try_lock("pg_advisory_unlock_shared", space, 0);
    }
}

// The server is asked once per record and later locks only raise the count, because advisory locks
// stack within a session and would need as many unlocks. The attempt does not wait: a record held
// elsewhere is RecordLocked at once.
Status ServerAccess::lock_record(std::int64_t pos) {
    auto it = records_.find(pos);
    if (it != records_.end()) {
        ++it->second;
        return Status::Success;
    }
    auto taken = try_lock("pg_try_advisory_lock", std::int32_t(id_), std::int32_t(pos));
    if (!taken.ok()) return taken.status();
    if (!*taken) return Status::RecordLocked;
    records_[pos] = 1;
    return Status::Success;
}

void ServerAccess::unlock_record(std::int64_t pos) {
    auto it = records_.find(pos);
    if (it == records_.end()) return;
    if (--it->second > 0) return;
    records_.erase(it);
    try_lock("pg_advisory_unlock", std::int32_t(id_), std::int32_t(pos));
}

} // namespace zwbtr

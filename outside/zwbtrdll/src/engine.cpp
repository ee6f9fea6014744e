/*
 * Serves the numbered file operations a caller issues through Engine::call: each call is packed
 * into a Buffers value, its code is split by decode, and dispatch routes it to one operation of
 * Engine::Impl. An open creates a Session and stamps its id and token into the caller's position
 * block, and later calls find the session again through that stamp. The session keeps the block's
 * place: a physical position, a key path with its cursor, and at most one record lock. Lookups
 * leave their record in the shared member found, and stand_on then copies the place from it into
 * the session. Local files and files on a server differ while being opened and created; after that
 * both are reached through the session's file and shared access.
 */
#include "zwbtr/engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cp1252.h"
#include "idle_files.h"
#include "key_codec.h"
#include "little_endian.h"
#include "path_lookup.h"
#include "server/server_file.h"
#include "server/server_link.h"
#include "server/server_settings.h"
#include "session.h"
#include "spec_rules.h"
#include "status.h"
#include "test_hooks.h"
#include "zw/codepage.h"

namespace zwbtr {

namespace {

using namespace std::chrono_literals;
namespace op = zwbtrdll::op;

// Holds until start() finds a valid value in the environment or set_lock_wait changes it.
constexpr std::chrono::milliseconds kDefaultLockWait = 2000ms;
// With the default wait of 2000 ms, a pause of 10 ms allows roughly 200 attempts at a held record
// before the call gives up.
constexpr std::chrono::milliseconds kLockPoll = 10ms;
constexpr const char* kLockWaitVariable = "ZWBTRDLL_LOCK_WAIT_MS";

// What the engine writes at the start of a position block; the rest of the
// block is left as the caller gave it.
struct BlockTag {
    // The three fields take 4 + 4 + 8 = 16 bytes. The tag is copied in and out with memcpy, so the
    // caller's block needs no particular alignment.
    char magic[4];
    std::uint32_t id;
    std::uint64_t token;
};
constexpr char kBlockMagic[4] = {'Z', 'W', 'B', 'T'};
static_assert(sizeof(BlockTag) <= zwbtrdll::kPositionBlockSize);

// None leaves a lock the block already holds alone; Wait and NoWait both drop it before trying for
// the new one.
enum class LockKind { None, Wait, NoWait };

// The caller's buffers of one call.
struct Buffers {
    // Engine::call sets data_length to 0 when either the data or the length pointer is null, and
    // key_length to 0 when the key pointer is null, so a length check also covers a missing
    // buffer.
    std::uint8_t* data = nullptr;
    std::uint16_t data_length = 0;
    std::uint16_t* length_out = nullptr;
    std::uint8_t* key = nullptr;
    std::uint8_t key_length = 0;
    std::int8_t key_number = 0;

    std::span<const std::uint8_t> data_in() const { return {data, data_length}; }
    // Does nothing when the caller passed no length pointer. The value is cut to 16 bits, the
    // width of the caller's variable.
    void set_length(std::size_t n) const {
        if (length_out) *length_out = static_cast<std::uint16_t>(n);
    }
};

// What an operation code asks for.
struct Decoded {
    int base = -1;
    bool key_only = false;
    LockKind lock = LockKind::None;
};

bool is_get(int base) {
    return base >= op::kGetEqual && base <= op::kGetLast;
}
bool is_step(int base) {
    return base == op::kStepNext || base == op::kStepFirst || base == op::kStepLast ||
           base == op::kStepPrevious;
}

// Splits a code into a lock bias in whole hundreds and a base operation: 205 gives bias 200 and
// base 5. A base at or above kKeyOnly is a get that returns just the key, and it is refused
// together with a lock bias. An empty result becomes InvalidOperation in dispatch.
std::optional<Decoded> decode(std::uint16_t code) {
    Decoded d;
    int bias = code / 100 * 100;
    d.base = code % 100;
    if (d.base >= op::kKeyOnly) {
        d.base -= op::kKeyOnly;
        d.key_only = true;
        if (!is_get(d.base) || bias != 0) return std::nullopt;
    }
    switch (bias) {
    case 0:
        break;
    case op::kWaitLock:
        d.lock = LockKind::Wait;
        break;
    case op::kNoWaitLock:
        d.lock = LockKind::NoWait;
        break;
    default:
        return std::nullopt; // multiple-record locks are not kept
    }
    // A lock bias is meaningful only for operations that read one record; on an insert or a close,
    // for example, the whole code is refused instead of the bias being ignored.
    if (d.lock != LockKind::None && !is_get(d.base) && !is_step(d.base) &&
        d.base != op::kGetDirect) {
        return std::nullopt;
    }
    return d;
}

// get dereferences the result without testing it, so each operation that is_get accepts needs a
// case here.
std::optional<KeySeek> key_seek_of(int base) {
    switch (base) {
    case op::kGetEqual:
        return KeySeek::Equal;
    case op::kGetNext:
        return KeySeek::After;
    case op::kGetPrevious:
        return KeySeek::Before;
    case op::kGetGreater:
        return KeySeek::Greater;
    case op::kGetGreaterOrEqual:
        return KeySeek::GreaterOrEqual;
    case op::kGetLess:
        return KeySeek::Less;
    case op::kGetLessOrEqual:
        return KeySeek::LessOrEqual;
    case op::kGetFirst:
        return KeySeek::First;
    case op::kGetLast:
        return KeySeek::Last;
    default:
        return std::nullopt;
    }
}

// Get next or previous, step next or previous, without a lock: the steps
// of a walk, which the block's read-ahead may answer.
bool continues_walk(const Decoded& d) {
    if (d.lock != LockKind::None) return false;
    return d.base == op::kGetNext || d.base == op::kGetPrevious || d.base == op::kStepNext ||
           d.base == op::kStepPrevious;
}

// The excluded seeks start from an end of the key or from the session's cursor, so the caller's
// key buffer is not encoded for them.
bool seek_takes_value(KeySeek how) {
    return how != KeySeek::First && how != KeySeek::Last && how != KeySeek::After &&
           how != KeySeek::Before;
}

// The path text of an open or create: up to its terminator, trailing blanks
// dropped (the key buffer may be blank-padded).
std::string_view path_text(const Buffers& b) {
    // The view points into the caller's key buffer and holds only for the current call. strnlen
    // stops at key_length, so a buffer without a terminator is allowed: 12 bytes holding "A.DAT"
    // and seven blanks give a view of 5 characters.
    if (!b.key) return {};
    auto text = reinterpret_cast<const char*>(b.key);
    std::string_view s(text, strnlen(text, b.key_length));
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::optional<std::chrono::milliseconds> lock_wait_from_environment() {
    const char* v = std::getenv(kLockWaitVariable);
    if (!v || !*v) return std::nullopt;
    char* end = nullptr;
    long ms = std::strtol(v, &end, 10);
    // The whole text must be a number: "500" gives 500 ms and "0" no waiting, while "500ms" and
    // "-1" are ignored and leave the current wait as it is.
    if (*end != 0 || ms < 0) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

// Gives the test hooks the name in Windows-1252; a name that does not fit that code page is passed
// on as it stands.
std::string hook_name(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    auto cp = utf8_to_cp1252(name);
    return cp ? *cp : name;
}

// The name of a file in its server's table of files: its name in the data
// folder, folded as the drive table folds names, so that any case finds it.
std::optional<std::string> server_file_name(const std::filesystem::path& path) {
    // The name goes to Windows-1252 for folding and then back to UTF-8. A name the code page
    // cannot hold has no server name, which the callers report as InvalidFileName.
    auto cp = utf8_to_cp1252(path.filename().string());
    if (!cp || cp->empty()) return std::nullopt;
    return zw::cp1252_to_utf8(zw::fold_1252(*cp));
}

} // namespace

struct Engine::Impl {
    // Engine's methods take this lock for the whole call, including the pauses of a lock wait.
    // Impl's own functions run with it held and must not take it again, since std::mutex is not
    // recursive.
    std::mutex mutex;
    bool started = false;
    std::chrono::milliseconds lock_wait = kDefaultLockWait;
    bool read_ahead = true;
    PathMapper mapper;
    std::unordered_map<std::uint32_t, std::unique_ptr<Session>> sessions;
    // Id 0 is never handed out; add_session steps over it when the counter wraps.
    std::uint32_t next_id = 1;
    // The random seed differs from one process to the next, so a block stamped by an earlier run
    // is not likely to match a session of this one even when the ids are equal.
    std::uint64_t token_seed = std::random_device{}() * 0x9E3779B97F4A7C15ull;
    std::uint64_t token_counter = 0;
    // Each lookup overwrites it, hooked_write_fault included, so whatever must outlast the next
    // lookup has to be copied out first, as stand_on does.
    StoredRecord found; // the record of the current call, reused

    // Runs at the start of each call but acts only once until stop() clears the flag. A valid
    // environment value replaces a wait set by set_lock_wait before the first start.
    void start() {
        if (started) return;
        started = true;
        if (auto wait = lock_wait_from_environment()) lock_wait = *wait;
    }

    Status dispatch(std::uint16_t code, void* block, const Buffers& b);

    // --- position blocks and sessions ---
    Session* session_of(void* block) {
        // A block is recognised by its contents, not its address, so a byte copy of it reaches the
        // same session. Magic, id and token must all match: the token rejects a stale block whose
        // id has since been given to another session.
        if (!block) return nullptr;
        BlockTag tag;
        std::memcpy(&tag, block, sizeof tag);
        if (std::memcmp(tag.magic, kBlockMagic, sizeof kBlockMagic) != 0) return nullptr;
        auto it = sessions.find(tag.id);
        if (it == sessions.end() || it->second->token != tag.token) return nullptr;
        return it->second.get();
    }

    void bind(void* block, const Session& s) {
        BlockTag tag;
        std::memcpy(tag.magic, kBlockMagic, sizeof kBlockMagic);
        tag.id = s.id;
        tag.token = s.token;
        std::memcpy(block, &tag, sizeof tag);
    }

    // May be called when no lock is held; it then changes nothing.
    void release_lock(Session& s) {
        if (s.locked) s.shared->unlock_record(*s.locked);
        s.locked.reset();
    }

    // The order matters: the record lock is given back and the session's store destroyed while its
    // shared access still stands, then comes any deferred sync, and end_access is last. The erase
    // destroys the session, so s must not be used after it.
    void close_session(std::uint32_t id) {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        Session& s = *it->second;
        release_lock(s);
        s.file.reset();
        // An accelerated open defers syncing to its close.
        if (s.wrote && s.mode == OpenMode::Accelerated) s.shared->sync();
        s.shared->end_access(s.exclusive());
        sessions.erase(it);
    }

    void close_all() {
        // The ids are collected first because close_session erases from the map, which would
        // invalidate the iterator of a loop running over it.
        std::vector<std::uint32_t> ids;
        for (const auto& [id, s] : sessions) ids.push_back(id);
        for (std::uint32_t id : ids) close_session(id);
    }

    // The Linux path of a path text, or the status that says why there is none.
    Result<std::filesystem::path> map_path(std::string_view text) {
        if (text.empty()) return Status::InvalidFileName;
        if (!mapper) return std::filesystem::path(zw::cp1252_to_utf8(text));
        // Preset so that a mapper which returns no path and leaves the status alone yields
        // InvalidFileName. Of the statuses a mapper may set, only kFileNotFound is passed on as
        // such.
        std::int16_t status = zwbtrdll::status::kInvalidFileName;
        auto path = mapper(text, status);
        if (path && !path->empty()) return *path;
        return status == zwbtrdll::status::kFileNotFound ? Status::FileNotFound
                                                         : Status::InvalidFileName;
    }

    // --- helpers of the record operations ---
    static void stand_on(Session& s, const StoredRecord& r, int key) {
        // Moves the block's place to r. A key of -1 records that there is no key path: the cursor
        // keeps its old contents, but get refuses next and previous while key_path is negative.
        s.has_current = true;
        s.has_physical = true;
        s.physical = r.pos;
        s.key_path = key;
        if (key >= 0) {
            s.cursor.key = r.key;
            s.cursor.seq = r.seq;
            s.cursor.pos = r.pos;
        }
    }

    static Status copy_record(const Buffers& b, std::span<const std::uint8_t> record) {
        // A 100-byte record with a 60-byte buffer copies 60 bytes, sets the length to 60 and
        // returns DataBufferTooShort. With a null buffer the length is 0 and memcpy is not
        // reached.
        std::size_t n = std::min<std::size_t>(record.size(), b.data_length);
        if (n) std::memcpy(b.data, record.data(), n);
        b.set_length(n);
        return n < record.size() ? Status::DataBufferTooShort : Status::Success;
    }

    // The key is written back over its own length only, whatever the
    // caller's key length says.
    static void write_key(const Buffers& b, const KeySpec& key,
                          std::span<const std::uint8_t> record) {
        // Relies on check_key having found the key buffer present and long enough for this key.
        std::memcpy(b.key, record.data() + key.offset(), key.length);
    }

    // Must pass before keys[key] is indexed or write_key is used; a negative key number is refused
    // here.
    static Status check_key(const Session& s, const Buffers& b, int key) {
        if (key < 0 || key >= int(s.file->spec().keys.size())) return Status::InvalidKeyNumber;
        if (!b.key || b.key_length < s.file->spec().keys[key].length) {
            return Status::KeyBufferTooShort;
        }
        return Status::Success;
    }

    // The record and key number of an insert or an update.
    static Status check_record(const Session& s, const Buffers& b) {
        if (!b.data || !record_length_fits(s.file->spec(), b.data_length)) {
            return Status::InvalidRecordLength;
        }
        // A negative key number means writing without a key path: the key buffer is then neither
        // required nor written.
        return b.key_number >= 0 ? check_key(s, b, b.key_number) : Status::Success;
    }

    bool phantom_locked(const Session& s, std::span<const std::uint8_t> record) {
        TestHooks& hooks = TestHooks::instance();
        return hooks.active() && hooks.phantom_locked(s.file_name, s.file->spec(), record);
    }

    // Under test hooks, a write to a record this block has not locked finds
    // it gone (80) or held by a phantom workstation (84).
    Status hooked_write_fault(Session& s, std::int64_t pos) {
        // An empty optional never equals pos, so a block without a lock goes on to the check. The
        // check reads into found, replacing what was there.
        if (s.locked == pos || !TestHooks::instance().active()) return Status::Success;
        Status read = s.file->read_at(pos, -1, found);
        if (read == Status::KeyNotFound) return Status::Conflict;
        if (ok(read) && phantom_locked(s, found.data)) return Status::RecordLocked;
        // Other read errors are let through on purpose of order: the write that follows meets the
        // file itself and reports its own status.
        return Status::Success;
    }

    // Finds a record and, when asked, takes its single-record lock: the
    // block's previous lock goes first; a record held by another workstation
    // is waited for (LockKind::Wait, a bounded time) or refused at once.
    template <class Find>
    Status read_locked(Session& s, LockKind lock, Find find) {
        // An unlocked read neither takes nor drops a lock; one the block already holds stays with
        // it.
        if (lock == LockKind::None) return find();
        release_lock(s);
        // For NoWait the deadline is the present moment, so the first refusal is also the last.
        // For Wait it is fixed once, and repeated attempts do not extend it.
        auto deadline =
            std::chrono::steady_clock::now() + (lock == LockKind::Wait ? this->lock_wait : 0ms);
        for (;;) {
            // The search runs again on each round, since while waiting the record that answers it
            // may have become a different one.
            Status status = find();
            if (!ok(status) && status != Status::DataBufferTooShort) return status;
            std::int64_t pos = found.pos;
            Status held =
                phantom_locked(s, found.data) ? Status::RecordLocked : s.shared->lock_record(pos);
            if (ok(held)) {
                // Read again under the lock: the record may have changed
                // before the lock was ours.
                Status again = find();
                // The lock was taken on pos, so it is kept only if the second search still lands
                // there. If the answer is now another record, the lock goes back and the round
                // starts over with that one.
                if (ok(again) && found.pos == pos) {
                    s.locked = pos;
                    return Status::Success;
                }
                s.shared->unlock_record(pos);
                if (!ok(again)) return again;
                continue;
            }
            // Only a record held elsewhere is worth waiting for; other lock failures end the call
            // at once.
            if (held != Status::RecordLocked) return held;
            if (std::chrono::steady_clock::now() >= deadline) return Status::RecordLocked;
            std::this_thread::sleep_for(kLockPoll);
        }
    }

    Status walk_on(Session& s, int key, bool forward);

    // --- operations ---
    Status open(void* block, const Buffers& b);
    Status open_on_server(void* block, const ServerSettings& settings,
                          const std::filesystem::path& path, OpenMode mode);
    Status create_on_server(const ServerSettings& settings, const std::filesystem::path& path,
                            const FileSpec& spec, bool replace);
    void add_session(void* block, std::string name, OpenMode mode,
                     std::shared_ptr<FileAccess> shared, std::unique_ptr<RecordStore> file);
    Status close(void* block);
    Status create(const Buffers& b);
    Status stat(Session& s, const Buffers& b);
    Status insert(Session& s, const Buffers& b);
    Status update(Session& s, const Buffers& b);
    Status remove(Session& s, const Buffers& b);
    Status get(Session& s, const Decoded& d, const Buffers& b);
    Status get_position(Session& s, const Buffers& b);
    Status get_direct(Session& s, const Decoded& d, const Buffers& b);
    Status step(Session& s, const Decoded& d, const Buffers& b);
};

Status Engine::Impl::dispatch(std::uint16_t code, void* block, const Buffers& b) {
    auto d = decode(code);
    if (!d) return Status::InvalidOperation;
    // These four need no open session up front: open and close look the block up themselves,
    // create uses no block, and reset closes the sessions of all blocks.
    switch (d->base) {
    case op::kOpen:
        return open(block, b);
    case op::kClose:
        return close(block);
    case op::kCreate:
        return create(b);
    case op::kReset:
        close_all();
        return Status::Success;
    default:
        break;
    }
    Session* s = session_of(block);
    if (!s) {
        // Separates two failures: a supported operation on a block without an open file gets
        // FileNotOpen, while a code the engine does not serve gets InvalidOperation.
        bool known = is_get(d->base) || is_step(d->base);
        switch (d->base) {
        case op::kInsert:
        case op::kUpdate:
        case op::kDelete:
        case op::kStat:
        case op::kGetPosition:
        case op::kGetDirect:
        case op::kUnlock:
            known = true;
            break;
        default:
            break;
        }
        return known ? Status::FileNotOpen : Status::InvalidOperation;
    }
    // Anything else the block does ends the walk it was on.
    if (!continues_walk(*d)) s->ahead.forget();
    if (is_get(d->base)) return get(*s, *d, b);
    if (is_step(d->base)) return step(*s, *d, b);
    switch (d->base) {
    case op::kInsert:
        return insert(*s, b);
    case op::kUpdate:
        return update(*s, b);
    case op::kDelete:
        return remove(*s, b);
    case op::kStat:
        return stat(*s, b);
    case op::kGetPosition:
        return get_position(*s, b);
    case op::kGetDirect:
        return get_direct(*s, *d, b);
    case op::kUnlock:
        release_lock(*s);
        return Status::Success;
    default:
        return Status::InvalidOperation;
    }
}

Status Engine::Impl::open(void* block, const Buffers& b) {
    if (!block) return Status::FileNotOpen;
    OpenMode mode;
    bool salvage = false;
    // For an open, the key number carries the mode. Salvage is read-only access plus a flag handed
    // to RecordFile::open; on a server file the flag is not passed on.
    switch (b.key_number) {
    case zwbtrdll::kOpenNormal:
    case -3:
        mode = OpenMode::Normal;
        break; // verify: writes are synced anyway
    case zwbtrdll::kOpenAccelerated:
        mode = OpenMode::Accelerated;
        break;
    case zwbtrdll::kOpenReadOnly:
        mode = OpenMode::ReadOnly;
        break;
    case zwbtrdll::kOpenSalvage:
        mode = OpenMode::ReadOnly;
        salvage = true;
        break;
    case zwbtrdll::kOpenExclusive:
        mode = OpenMode::Exclusive;
        break;
    default:
        return Status::InvalidOperation;
    }
    auto mapped = map_path(path_text(b));
    if (!mapped.ok()) return mapped.status();
    auto server = server_settings_for(*mapped);
    if (!server.ok()) return server.status();
    if (*server) return open_on_server(block, **server, *mapped, mode);
    // A missing or busy file returns before the block's old session is closed, so the block then
    // keeps the file it had.
    auto path = find_existing(*mapped);
    if (!path) return Status::FileNotFound;
    std::string name = hook_name(*path);
    if (TestHooks::instance().take_open_busy(name)) return Status::FileLocked;

    // A block that still holds an open file lets it go first.
    if (Session* old = session_of(block)) close_session(old->id);

    // From here on a failure leaves the block without its earlier file, as that session is already
    // closed.
    auto shared = SharedFile::attach(*path);
    if (!shared.ok()) return shared.status();
    // Once granted, this must be matched by one end_access: done below if the file fails to open,
    // otherwise by close_session.
    Status access = (*shared)->begin_access(mode == OpenMode::Exclusive);
    if (!ok(access)) return access;
    auto file =
        RecordFile::open(*path,
                         mode == OpenMode::Accelerated ? RecordFile::Durability::Deferred
                                                       : RecordFile::Durability::Full,
                         salvage);
    if (!file.ok()) {
        (*shared)->end_access(mode == OpenMode::Exclusive);
        return file.status();
    }
    add_session(block, std::move(name), mode, std::move(*shared), std::move(*file));
    return Status::Success;
}

void Engine::Impl::add_session(void* block, std::string name, OpenMode mode,
                               std::shared_ptr<FileAccess> shared,
                               std::unique_ptr<RecordStore> file) {
    auto s = std::make_unique<Session>();
    s->id = next_id++;
    if (next_id == 0) next_id = 1;
    // The counter rises with each open, so XOR with the fixed seed gives each session a token of
    // its own within the process.
    s->token = token_seed ^ ++token_counter;
    s->file_name = std::move(name);
    s->mode = mode;
    s->shared = std::move(shared);
    s->file = std::move(file);
    // Must come before the move in the next statement, after which s is empty.
    bind(block, *s);
    sessions[s->id] = std::move(s);
}

Status Engine::Impl::open_on_server(void* block, const ServerSettings& settings,
                                    const std::filesystem::path& path, OpenMode mode) {
    auto name = server_file_name(path);
    if (!name) return Status::InvalidFileName;
    // The session keeps this unfolded name for the test hooks, while the server is asked for the
    // folded one.
    std::string hooked = hook_name(path);
    if (TestHooks::instance().take_open_busy(hooked)) return Status::FileLocked;
    if (Session* old = session_of(block)) close_session(old->id);
    auto link = ServerLink::connect(settings);
    if (!link.ok()) return link.status();
    auto file = ServerFile::open(*link, *name);
    if (!file.ok()) return file.status();
    auto access = ServerAccess::attach(*link, (*file)->id());
    // On refusal the access and the file are destroyed on return, and the block is left unbound to
    // any session.
    Status granted = access->begin_access(mode == OpenMode::Exclusive);
    if (!ok(granted)) return granted;
    add_session(block, std::move(hooked), mode, std::move(access), std::move(*file));
    return Status::Success;
}

Status Engine::Impl::create_on_server(const ServerSettings& settings,
                                      const std::filesystem::path& path, const FileSpec& spec,
                                      bool replace) {
    // No check for an existing file is made here; the replace flag goes to ServerFile::create,
    // whose status is the result.
    auto name = server_file_name(path);
    if (!name) return Status::InvalidFileName;
    auto link = ServerLink::connect(settings);
    if (!link.ok()) return link.status();
    return ServerFile::create(**link, *name, spec, replace);
}

Status Engine::Impl::close(void* block) {
    Session* s = session_of(block);
    if (!s) return Status::FileNotOpen;
    close_session(s->id);
    // Only the tag is cleared, not the rest of the caller's block. A second close then finds no
    // magic and returns FileNotOpen.
    std::memset(block, 0, sizeof(BlockTag));
    return Status::Success;
}

Status Engine::Impl::create(const Buffers& b) {
    auto mapped = map_path(path_text(b));
    if (!mapped.ok())
        return mapped.status() == Status::FileNotFound ? Status::CreateError : mapped.status();

    if (!b.data || b.data_length < FileSpec::kHeaderSize) return Status::DataBufferTooShort;
    // The count is little-endian in bytes 4 and 5, so 02 00 means 2 keys. It is checked ahead of
    // FileSpec::read so that a bad count is reported as NumberOfKeysError and not as a short
    // buffer.
    std::uint16_t key_count = std::uint16_t(b.data[4] | b.data[5] << 8);
    if (key_count == 0 || key_count > FileSpec::kMaxKeys) return Status::NumberOfKeysError;
    FileSpec spec;
    if (!FileSpec::read(b.data_in(), spec)) return Status::DataBufferTooShort;
    Status checked = check_spec(spec);
    if (!ok(checked)) return checked;
    // The count in the caller's buffer is dropped because a new file starts empty.
    spec.record_count = 0;

    auto server = server_settings_for(*mapped);
    if (!server.ok()) return server.status();
    if (*server)
        return create_on_server(**server, *mapped, spec, b.key_number != zwbtrdll::kCreateNew);

    // An existing file of that name, in any case, is replaced under its own name.
    std::filesystem::path target = *mapped;
    if (auto existing = find_existing(*mapped)) {
        if (b.key_number == zwbtrdll::kCreateNew) return Status::FileExists;
        target = *existing;
        // Checked before the removal because Linux lets an open file be unlinked: its users would
        // go on with the old file while new opens saw the new one.
        if (SharedFile::in_use_here(target) || SharedFile::in_use_elsewhere(target)) {
            return Status::FileLocked;
        }
        std::error_code ec;
        if (!std::filesystem::remove(target, ec) || ec) return Status::CreateError;
    }
    // A journal left by a crash would be played back into the new file.
    std::error_code ec;
    // Usually there is no journal, so the outcome in ec is not looked at.
    std::filesystem::remove(target.string() + "-journal", ec);
    return RecordFile::create(target, spec);
}

Status Engine::Impl::stat(Session& s, const Buffers& b) {
    auto count = s.file->count();
    if (!count.ok()) return count.status();
    FileSpec spec = s.file->spec();
    spec.record_count = *count;
    // Sized to the larger of the real specification and kFileSpecSize and filled with zeros, so
    // the tail copied below has defined contents.
    std::vector<std::uint8_t> bytes(std::max(spec.byte_size(), zwbtrdll::kFileSpecSize), 0);
    spec.write(bytes);
    if (b.data_length < spec.byte_size()) {
        copy_record(b, std::span(bytes).first(spec.byte_size()));
        return Status::DataBufferTooShort;
    }
    // The unlisted bytes up to 176 are zero, as far as the buffer goes.
    std::size_t n = std::min<std::size_t>(bytes.size(), b.data_length);
    std::memcpy(b.data, bytes.data(), n);
    // The length reported is that of the specification alone, although more may be copied: a
    // 48-byte specification in a 200-byte buffer fills 176 bytes and reports 48.
    b.set_length(spec.byte_size());
    return Status::Success;
}

Status Engine::Impl::insert(Session& s, const Buffers& b) {
    if (s.read_only()) return Status::AccessDenied;
    if (Status checked = check_record(s, b); !ok(checked)) return checked;
    const FileSpec& spec = s.file->spec();
    auto record = b.data_in();
    int key = b.key_number;
    std::int64_t pos = 0;
    Status status = s.file->insert(record, pos);
    if (!ok(status)) return status;
    // Set only after a successful write; for an accelerated open it is what makes close_session
    // sync the file.
    s.wrote = true;
    // The block stands on the new record, along the key of the insert.
    Status reread = s.file->read_at(pos, key, found);
    // A failure here concerns only the positioning: the insert itself has already succeeded.
    if (!ok(reread)) return reread;
    stand_on(s, found, key);
    if (key >= 0) write_key(b, spec.keys[key], record);
    return Status::Success;
}

Status Engine::Impl::update(Session& s, const Buffers& b) {
    if (s.read_only()) return Status::AccessDenied;
    // has_current is false after a delete, so the same block cannot update or delete again until
    // it has read or inserted a record.
    if (!s.has_current) return Status::InvalidPositioning;
    if (Status checked = check_record(s, b); !ok(checked)) return checked;
    const FileSpec& spec = s.file->spec();
    auto record = b.data_in();
    int key = b.key_number;
    std::int64_t pos = s.physical;
    if (Status fault = hooked_write_fault(s, pos); !ok(fault)) return fault;
    Status status;
    {
        // Another workstation's lock on the record refuses the write.
        ScopedRecordLock guard(*s.shared, pos);
        // The guard lives only to the end of these braces, so it is gone before the session's own
        // lock is released and the record read again.
        if (!ok(guard.status())) return guard.status();
        status = s.file->update(pos, record);
    }
    if (!ok(status)) return status; // the lock stays for the caller to drop
    s.wrote = true;
    release_lock(s);
    Status reread = s.file->read_at(pos, key, found);
    if (!ok(reread)) return reread;
    // The key number of the update becomes the new key path. After an update with -1, a get next
    // returns InvalidPositioning until a keyed read sets a path again.
    stand_on(s, found, key);
    if (key >= 0) write_key(b, spec.keys[key], record);
    return Status::Success;
}

Status Engine::Impl::remove(Session& s, const Buffers& b) {
    if (s.read_only()) return Status::AccessDenied;
    if (!s.has_current) return Status::InvalidPositioning;
    std::int64_t pos = s.physical;
    if (Status fault = hooked_write_fault(s, pos); !ok(fault)) return fault;
    Status status;
    {
        ScopedRecordLock guard(*s.shared, pos);
        if (!ok(guard.status())) return guard.status();
        status = s.file->remove(pos);
    }
    // On failure the block keeps both its place and its lock, so the caller can retry or unlock.
    if (!ok(status)) return status;
    s.wrote = true;
    release_lock(s);
    // Next, previous and the steps go on from where the record stood.
    s.has_current = false;
    return Status::Success;
}

Status Engine::Impl::get(Session& s, const Decoded& d, const Buffers& b) {
    int key = b.key_number;
    if (Status k = check_key(s, b, key); !ok(k)) return k;
    // Safe to dereference because dispatch sends only operations accepted by is_get here.
    KeySeek how = *key_seek_of(d.base);
    KeyCursor cursor;
    // Next and previous work only along the key that set the place: after a get equal on key 1, a
    // get next with key 0 returns DifferentKeyNumber.
    if (how == KeySeek::After || how == KeySeek::Before) {
        if (s.key_path < 0) return Status::InvalidPositioning;
        if (key != s.key_path) return Status::DifferentKeyNumber;
        cursor = s.cursor;
    }
    const KeySpec& ks = s.file->spec().keys[key];
    std::vector<std::uint8_t> value;
    if (seek_takes_value(how)) encode_key(ks, b.key, value);
    // found still holds an earlier record. Clearing its position lets the IoError test below tell
    // whether the failed step reached a record at all.
    found.pos = 0;
    Status status =
        read_ahead && continues_walk(d)
            ? walk_on(s, key, how == KeySeek::After)
            : read_locked(s, d.lock, [&] { return s.file->seek(key, how, value, &cursor, found); });
    if (status == Status::IoError && continues_walk(d) && found.pos > 0) {
        // A damaged record met by a step: the block stands on it, so that
        // the next step goes on past it.
        stand_on(s, found, key);
    }
    if (!ok(status)) return status;
    // The place moves before the data is copied, so a DataBufferTooShort still leaves the block on
    // this record and the next step goes past it.
    stand_on(s, found, key);
    write_key(b, ks, found.data);
    if (d.key_only) return Status::Success;
    return copy_record(b, found.data);
}

Status Engine::Impl::get_position(Session& s, const Buffers& b) {
    if (!s.has_current) return Status::InvalidPositioning;
    if (!b.data || b.data_length < 4) return Status::DataBufferTooShort;
    // The address is handed out as 32 bits, the same width get_direct reads back.
    write_u32(b.data, static_cast<std::uint32_t>(s.physical));
    b.set_length(4);
    return Status::Success;
}

Status Engine::Impl::get_direct(Session& s, const Decoded& d, const Buffers& b) {
    if (!b.data || b.data_length < 4) return Status::DataBufferTooShort;
    int key = b.key_number;
    if (Status k = check_key(s, b, key); !ok(k)) return k;
    // The data buffer carries the address in and the record out, so the address has to be taken
    // before copy_record overwrites it. Zero is refused as no record's address.
    std::int64_t pos = read_u32(b.data);
    if (pos == 0) return Status::InvalidRecordAddress;
    Status status = read_locked(s, d.lock, [&] {
        Status read = s.file->read_at(pos, key, found);
        return read == Status::KeyNotFound ? Status::InvalidRecordAddress : read;
    });
    if (!ok(status)) return status;
    // Sets a key path as well, so get next and get previous can go on from this record along the
    // given key.
    stand_on(s, found, key);
    write_key(b, s.file->spec().keys[key], found.data);
    return copy_record(b, found.data);
}

Status Engine::Impl::step(Session& s, const Decoded& d, const Buffers& b) {
    PhysicalSeek how;
    switch (d.base) {
    case op::kStepFirst:
        how = PhysicalSeek::First;
        break;
    case op::kStepLast:
        how = PhysicalSeek::Last;
        break;
    case op::kStepNext:
        how = PhysicalSeek::After;
        break;
    default:
        how = PhysicalSeek::Before;
        break;
    }
    if (how == PhysicalSeek::First) {
        if (auto fault = TestHooks::instance().step_first_fault(s.file_name)) return *fault;
    }
    // Tests has_physical and not has_current, which is why stepping still works after the current
    // record was deleted.
    if ((how == PhysicalSeek::After || how == PhysicalSeek::Before) && !s.has_physical) {
        return Status::InvalidPositioning;
    }
    std::int64_t from = s.physical;
    found.pos = 0;
    Status status = read_ahead && continues_walk(d)
                        ? walk_on(s, -1, how == PhysicalSeek::After)
                        : read_locked(s, d.lock, [&] { return s.file->step(how, from, found); });
    if (status == Status::IoError && continues_walk(d) && found.pos > 0) stand_on(s, found, -1);
    if (!ok(status)) return status;
    stand_on(s, found, -1); // steps leave no key path
    return copy_record(b, found.data);
}

Status Engine::Impl::walk_on(Session& s, int key, bool forward) {
    ReadAhead& ahead = s.ahead;
    // Read before the run: a change committed after it shows as a new count
    // even when the run already read its records.
    // The map of the file's head answers without a system call; a run,
    // which reads the file anyway, checks it against the file's own bytes.
    auto counter = s.head_map_agrees ? s.shared->mapped_change_counter() : std::nullopt;
    const bool from_map = counter.has_value();
    if (!from_map) counter = s.file->change_counter();
    // Rows read earlier are used only for the same key and direction and an unchanged count.
    // Without a count nothing continues, and a fresh run is read.
    bool continuing = counter && ahead.continues(key, forward, *counter);
    // A continuing walk still needs a new run when its rows are used up, unless the last run
    // reached the end; then the answer is EndOfFile without reading.
    if (!continuing || !(ahead.has_record() || ahead.at_end())) {
        if (from_map) {
            auto read = s.file->change_counter();
            // Another commit may fall between the two reads: only a second
            // disagreement (the map shows another file) stops using the map.
            if (read != counter) {
                // Both are read anew, map first. If they now agree, the earlier difference was a
                // commit in between and the map stays in use; if not, this session reads the count
                // from the file from then on.
                auto mapped = s.shared->mapped_change_counter();
                read = s.file->change_counter();
                if (mapped && mapped != read) s.head_map_agrees = false;
            }
            counter = read;
        }
        // A keyed run starts from the session's cursor and a physical one from its position alone.
        // Both are the place of the last record delivered, since stand_on moves them at each step.
        KeyCursor from = key >= 0 ? s.cursor : KeyCursor{};
        if (key < 0) from.pos = s.physical;
        std::size_t limit = ahead.begin_run(key, forward, continuing);
        bool end = false;
        auto count = s.file->walk(key, forward, from, limit, ahead.rows(), end);
        if (!count.ok()) {
            ahead.forget();
            return count.status();
        }
        // The run is stamped with the count taken before it, never one taken after, so a commit
        // during the run makes the next call read again.
        ahead.end_run(*count, end, counter);
    }
    if (!ahead.has_record()) return Status::EndOfFile;
    // A damaged record answers as the keyed query would: 2, the block
    // standing on it, so that the next step goes on past it.
    if (Status checked = s.file->check_row(key, ahead.next_record()); !ok(checked)) {
        stand_on(s, ahead.next_record(), key);
        ahead.advance();
        return checked;
    }
    // Swapping hands the row over without copying its bytes and leaves the old buffer in the row.
    // It must follow check_row and precede advance, which moves on to another row.
    std::swap(found, ahead.next_record());
    ahead.advance();
    return Status::Success;
}

// --- Engine ---

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

// The comma operator runs the first three calls before Impl is made. Statics finished earlier are
// destroyed later, so those they construct outlive the Engine, whose destructor still closes
// sessions.
Engine::Engine()
    : impl_((SharedFile::prepare_registry(), prepare_server_registries(), IdleFiles::instance(),
             std::make_unique<Impl>())) {}

Engine::~Engine() {
    impl_->close_all();
}

std::int16_t Engine::call(std::uint16_t operation, void* position_block, void* data_buffer,
                          std::uint16_t* data_length, void* key_buffer, std::uint8_t key_length,
                          std::int8_t key_number) {
    std::lock_guard lock(impl_->mutex);
    impl_->start();
    Buffers b;
    b.data = static_cast<std::uint8_t*>(data_buffer);
    b.length_out = data_length;
    // The length is read only when both pointers are given; otherwise the buffer counts as empty.
    b.data_length = (data_buffer && data_length) ? *data_length : 0;
    b.key = static_cast<std::uint8_t*>(key_buffer);
    b.key_length = key_buffer ? key_length : 0;
    b.key_number = key_number;
    return static_cast<std::int16_t>(impl_->dispatch(operation, position_block, b));
}

// The argument is not used and the result is always true. Calling it is optional, since call()
// starts the engine itself.
bool Engine::start(std::string_view) {
    std::lock_guard lock(impl_->mutex);
    impl_->start();
    return true;
}

void Engine::stop() {
    std::lock_guard lock(impl_->mutex);
    // Sessions are closed first because closing still uses their shared access and, for server
    // files, the link; only then are idle files and connections dropped.
    impl_->close_all();
    IdleFiles::instance().drop_all();
    ServerLink::disconnect_all();
    impl_->started = false;
}

void Engine::set_lock_wait(std::chrono::milliseconds wait) {
    std::lock_guard lock(impl_->mutex);
    impl_->lock_wait = wait;
}

std::chrono::milliseconds Engine::lock_wait() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lock_wait;
}

void Engine::set_read_ahead(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->read_ahead = on;
    // Rows already read are discarded, so a walk resumed after the switch reads the file again.
    for (auto& [id, s] : impl_->sessions) s->ahead.forget();
}

// With an empty mapper, path texts are used directly as Linux paths after conversion to UTF-8.
void Engine::set_path_mapper(PathMapper mapper) {
    std::lock_guard lock(impl_->mutex);
    impl_->mapper = std::move(mapper);
}

std::size_t Engine::open_file_count() const {
    std::lock_guard lock(impl_->mutex);
    // Counts sessions, so one file open through two blocks counts twice.
    return impl_->sessions.size();
}

} // namespace zwbtr

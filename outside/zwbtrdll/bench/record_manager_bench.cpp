// The record manager on a "CLIENTS.DAT" of 100,000 patients, each measure
// beside the same work done directly with SQLite prepared statements on the
// same file. The patient file is opened and closed around every action of
// the workstation, so open + get equal + close is measured whole.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "layouts.h"
#include "private_server.h"
#include "zwbtr/engine.h"
#include "zwbtrdll.h"

namespace {

namespace fs = std::filesystem;
namespace op = zwbtrdll::op;
using zwbtr::Engine;
using Bytes = std::vector<std::uint8_t>;

// The size of the file, the upper end of the random numbers and the count each walk must reach;
// the three have to stay equal.
constexpr int kPatients = 100000;
constexpr int kNames = 2000; // about fifty patients share each name

// The buffers of one caller of the record manager. The position block is handed to every call, so
// the open, the reads and the close of a file must go through the same Block.
struct Block {
    std::array<std::uint8_t, 128> pos{};
    std::array<std::uint8_t, 255> key{};
    Bytes data = Bytes(2048);
    std::uint16_t len = 0;
    // The length is passed by address and may come back changed, so it is set again from n before
    // each call.
    int call(std::uint16_t o, std::int8_t k, std::uint16_t n) {
        len = n;
        return Engine::instance().call(o, pos.data(), data.data(), &len, key.data(), 255, k);
    }
    void set_text(const std::string& text) {
        // Clears what an earlier key or path left behind. The text must be shorter than 255 bytes
        // to keep a zero at its end.
        key.fill(0);
        std::copy(text.begin(), text.end(), key.begin());
    }
};

// Names are padded with spaces to the 20 bytes of the name key: 7919 gives 7919 % 2000 = 1919, so
// "NAME1919" and 12 spaces.
std::string name_of(int i) {
    std::string name = "NAME" + std::to_string(i % kNames);
    name.resize(20, ' ');
    return name;
}

// A record of 1010 bytes: the number as text in bytes 0 to 5, as a little-endian integer in 6 to
// 9, the name in 13 to 32, and zeros elsewhere. The benchmarks build their keys from the same
// fields, so both have to change together.
Bytes patient(int number) {
    Bytes r(1010, 0);
    std::string code = std::to_string(number);
    code.resize(6, ' ');
    std::copy(code.begin(), code.end(), r.begin());
    for (int i = 0; i < 4; ++i) r[6 + i] = std::uint8_t(number >> (8 * i));
    // The factor scatters the names: patient 1 gets "NAME1919" and patient 2 "NAME1838".
    // Neighbours in the name key are therefore far apart in the order of insertion.
    std::string name = name_of(number * 7919);
    std::copy(name.begin(), name.end(), r.begin() + 13);
    return r;
}

// 100000 is 0x000186A0 and is written as A0 86 01 00.
void put_le32(std::uint8_t* p, int v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// A "CLIENTS.DAT" of kPatients patients in a folder of its own, whose
// settings file (when given) puts it on a database server.
fs::path filled_clients_file(const std::string& name, const std::string& settings) {
    const char* root = std::getenv("ZENLA_ROOT");
    fs::path folder = fs::path(root && *root ? root : fs::temp_directory_path().c_str()) / name;
    // Starts from an empty folder, so records inserted by an earlier run cannot upset the counts.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Has to be in the folder before the file is created, as it decides where the records go.
    if (!settings.empty()) std::ofstream(folder / "ZWBTRSRV.INI") << settings;
    fs::path f = folder / "CLIENTS.DAT";
    Block b;
    // The file's description goes into the data buffer, from which the create call takes it.
    btrtool::find_layout("clients")->spec.write(b.data);
    b.set_text(f.string());
    if (b.call(op::kCreate, 0, 176) != 0) std::abort();
    b.set_text(f.string());
    // The accelerated mode serves only to fill the file; the benchmarks open it again in their own
    // modes.
    if (b.call(op::kOpen, zwbtrdll::kOpenAccelerated, 0) != 0) std::abort();
    for (int n = 1; n <= kPatients; ++n) {
        Bytes r = patient(n);
        std::copy(r.begin(), r.end(), b.data.begin());
        // A partly filled file would make each measure meaningless, so the run stops at once.
        if (b.call(op::kInsert, 0, 1010) != 0) std::abort();
    }
    b.call(op::kClose, 0, 0);
    return f;
}

const fs::path& clients_file() {
    // Filled at the first call and then shared. The benchmarks ask for the file before their
    // timing loop, so the filling is not measured.
    static const fs::path file = filled_clients_file("zwbtrdll-bench", "");
    return file;
}

// The same patients on a private database server over its Unix socket.
const fs::path& server_clients_file() {
    static const fs::path file =
        filled_clients_file("zwbtrdll-bench-server",
                            zwbtr::testing::PrivateServer::instance().settings("bench", 30000));
    return file;
}

// The reference side: the same file through SQLite directly.
struct Direct {
    sqlite3* db = nullptr;
    explicit Direct(const fs::path& file) {
        // NOMUTEX leaves out SQLite's locking of the connection, which here stays within one
        // thread.
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    // sqlite3_close refuses a connection that still has statements, so users must finalise theirs
    // before this runs.
    ~Direct() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
        return s;
    }
};

// Gives 1 to kPatients, the numbers in the file: a remainder of 0 becomes 1 and 99999 becomes
// 100000.
int random_number(std::mt19937& rng) {
    return int(rng() % kPatients) + 1;
}

// --- open + get equal on key 0 + close ---

void open_get_equal_close(benchmark::State& state, const fs::path& file) {
    // The SQLite reference starts from the same seed, so both look up the same sequence of
    // patients.
    std::mt19937 rng(1);
    Block b;
    for (auto _ : state) {
        b.set_text(file.string());
        if (b.call(op::kOpen, 0, 0) != 0) state.SkipWithError("open");
        // The key buffer still holds the path from the open; key 0 reads the four bytes written
        // over its start.
        put_le32(b.key.data(), random_number(rng));
        if (b.call(op::kGetEqual, 0, 1010) != 0) state.SkipWithError("get");
        b.call(op::kClose, 0, 0);
    }
}
void BM_OpenGetEqualClose(benchmark::State& state) {
    open_get_equal_close(state, clients_file());
}
BENCHMARK(BM_OpenGetEqualClose)->Unit(benchmark::kMicrosecond);
void BM_OpenGetEqualClose_Server(benchmark::State& state) {
    open_get_equal_close(state, server_clients_file());
}
BENCHMARK(BM_OpenGetEqualClose_Server)->Unit(benchmark::kMicrosecond);

void BM_OpenGetEqualClose_SqliteReference(benchmark::State& state) {
    const fs::path& file = clients_file();
    std::mt19937 rng(1);
    Bytes data(1010);
    for (auto _ : state) {
        // Opened, prepared and closed inside the loop, because the record manager's side pays for
        // its open and close on each action too.
        Direct d(file);
        sqlite3_stmt* s = d.prepare("SELECT pos, data, k0, s0 FROM records WHERE k0 = ?1");
        std::uint8_t key[4];
        int n = random_number(rng);
        // The k0 column holds the number with its high byte first, so that comparing blobs byte by
        // byte follows the numeric order. Number 1 is 00 00 00 01 here, but 01 00 00 00 in the
        // record.
        for (int i = 0; i < 4; ++i) key[i] = std::uint8_t(n >> (8 * (3 - i)));
        sqlite3_bind_blob(s, 1, key, 4, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("get");
        std::memcpy(data.data(), sqlite3_column_blob(s, 1), 1010);
        sqlite3_finalize(s);
    }
}
BENCHMARK(BM_OpenGetEqualClose_SqliteReference)->Unit(benchmark::kMicrosecond);

// --- get equal on the name key, the file open ---

void BM_GetEqualName(benchmark::State& state) {
    const fs::path& file = clients_file();
    std::mt19937 rng(2);
    Block b;
    // Opened once, outside the loop: only the lookup is timed.
    b.set_text(file.string());
    b.call(op::kOpen, 0, 0);
    for (auto _ : state) {
        std::string name = name_of(int(rng() % kNames));
        std::copy(name.begin(), name.end(), b.key.begin());
        if (b.call(op::kGetEqual, 1, 1010) != 0) state.SkipWithError("get");
    }
    b.call(op::kClose, 0, 0);
}
BENCHMARK(BM_GetEqualName)->Unit(benchmark::kMicrosecond);

void BM_GetEqualName_SqliteReference(benchmark::State& state) {
    Direct d(clients_file());
    // About fifty records share a name; s1 orders them, so the query returns the first of them, as
    // a get equal does.
    sqlite3_stmt* s =
        d.prepare("SELECT pos, data, k1, s1 FROM records WHERE k1 = ?1 ORDER BY s1, pos LIMIT 1");
    std::mt19937 rng(2);
    Bytes data(1010);
    for (auto _ : state) {
        std::string name = name_of(int(rng() % kNames));
        // TRANSIENT makes SQLite copy the name, which goes out of scope at the end of each round
        // while the binding remains.
        sqlite3_bind_blob(s, 1, name.data(), 20, SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("get");
        std::memcpy(data.data(), sqlite3_column_blob(s, 1), 1010);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}
BENCHMARK(BM_GetEqualName_SqliteReference)->Unit(benchmark::kMicrosecond);

// --- a whole walk along key 1: get first, then get next to the end ---

void walk_name_key(benchmark::State& state, const fs::path& file) {
    Block b;
    b.set_text(file.string());
    b.call(op::kOpen, zwbtrdll::kOpenReadOnly, 0);
    for (auto _ : state) {
        int count = 0;
        // Any status but 0 ends the walk. An error on the way therefore shows as a count below
        // kPatients.
        for (int s = b.call(op::kGetFirst, 1, 1010); s == 0; s = b.call(op::kGetNext, 1, 1010)) {
            ++count;
        }
        if (count != kPatients) state.SkipWithError("walk");
    }
    b.call(op::kClose, 0, 0);
    // Lets the report show records per second besides the time of a whole walk.
    state.SetItemsProcessed(state.iterations() * kPatients);
}
void BM_WalkNameKey(benchmark::State& state) {
    walk_name_key(state, clients_file());
}
BENCHMARK(BM_WalkNameKey)->Unit(benchmark::kMillisecond);
void BM_WalkNameKey_Server(benchmark::State& state) {
    walk_name_key(state, server_clients_file());
}
BENCHMARK(BM_WalkNameKey_Server)->Unit(benchmark::kMillisecond);

// Each step its own statement run: the keyed query a step falls back to.
void BM_WalkNameKey_SqliteReference(benchmark::State& state) {
    Direct d(clients_file());
    sqlite3_stmt* first =
        d.prepare("SELECT pos, data, k1, s1 FROM records ORDER BY k1, s1, pos LIMIT 1");
    // Comparing the three columns as one row value continues strictly after the last record. Among
    // equal names s1 decides and then pos, so no duplicate is skipped or met twice.
    sqlite3_stmt* next =
        d.prepare("SELECT pos, data, k1, s1 FROM records WHERE (k1, s1, pos) > (?1, ?2, ?3)"
                  " ORDER BY k1, s1, pos LIMIT 1");
    Bytes data(1010), key(20);
    for (auto _ : state) {
        int count = 0;
        sqlite3_stmt* s = first;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++count;
            std::memcpy(data.data(), sqlite3_column_blob(s, 1), 1010);
            // Column pointers are valid only until the statement is reset, so the position of this
            // record is saved first.
            std::memcpy(key.data(), sqlite3_column_blob(s, 2), 20);
            sqlite3_int64 seq = sqlite3_column_int64(s, 3), pos = sqlite3_column_int64(s, 0);
            sqlite3_reset(s);
            sqlite3_bind_blob(next, 1, key.data(), 20, SQLITE_STATIC);
            sqlite3_bind_int64(next, 2, seq);
            sqlite3_bind_int64(next, 3, pos);
            // The first step uses the statement without a bound; from here on the keyed one is run
            // anew for each record.
            s = next;
        }
        sqlite3_reset(s);
        if (count != kPatients) state.SkipWithError("walk");
    }
    sqlite3_finalize(first);
    sqlite3_finalize(next);
    state.SetItemsProcessed(state.iterations() * kPatients);
}
BENCHMARK(BM_WalkNameKey_SqliteReference)->Unit(benchmark::kMillisecond);

// One statement stepping through the whole index: what the walk above is
// measured against. The record manager cannot keep a statement open between
// calls (its read transaction would hold every other workstation's writes
// back); it reads ahead in runs instead and checks the file's change counter
// at each step.
void BM_WalkNameKey_SqliteSingleCursor(benchmark::State& state) {
    Direct d(clients_file());
    sqlite3_stmt* all = d.prepare("SELECT pos, data, k1, s1 FROM records ORDER BY k1, s1, pos");
    Bytes data(1010);
    for (auto _ : state) {
        int count = 0;
        while (sqlite3_step(all) == SQLITE_ROW) {
            ++count;
            std::memcpy(data.data(), sqlite3_column_blob(all, 1), 1010);
        }
        // Rewinds the statement for the next iteration and ends its read transaction.
        sqlite3_reset(all);
        if (count != kPatients) state.SkipWithError("walk");
    }
    sqlite3_finalize(all);
    state.SetItemsProcessed(state.iterations() * kPatients);
}
BENCHMARK(BM_WalkNameKey_SqliteSingleCursor)->Unit(benchmark::kMillisecond);

// --- the ratios: each iteration times the record manager and its SQLite
// reference in turn, so that both see the same load of the machine ---

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes total seconds and gives averages in the unit asked for. With 0.5 s over 10 iterations of
// 100 actions and a unit of 1e6 / 100, the counter is 0.5 / 10 * 10000 = 500 microseconds per
// action. A ratio above 1 means that the record manager is slower than its reference.
void report_ratio(benchmark::State& state, double ours, double reference, double unit) {
    const double n = static_cast<double>(state.iterations());
    state.counters["ours"] = ours / n * unit;
    state.counters["reference"] = reference / n * unit;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}

// open + get equal + close, 100 times each side per iteration (counters in
// microseconds per action).
void BM_OpenGetEqualClose_RatioToSqlite(benchmark::State& state) {
    const fs::path& file = clients_file();
    constexpr int kActions = 100;
    // Two generators with one seed: each side looks up the same patients in the same order without
    // disturbing the other's sequence.
    std::mt19937 rng(1), reference_rng(1);
    Block b;
    Bytes data(1010);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        // The benchmark's own timer covers both sides together, so each side is timed apart with
        // the steady clock.
        auto start = Clock::now();
        for (int i = 0; i < kActions; ++i) {
            b.set_text(file.string());
            if (b.call(op::kOpen, 0, 0) != 0) state.SkipWithError("open");
            put_le32(b.key.data(), random_number(rng));
            if (b.call(op::kGetEqual, 0, 1010) != 0) state.SkipWithError("get");
            b.call(op::kClose, 0, 0);
        }
        ours += seconds_since(start);
        start = Clock::now();
        for (int i = 0; i < kActions; ++i) {
            // Destroyed at the end of each round, which puts the close inside the measured time.
            Direct d(file);
            sqlite3_stmt* s = d.prepare("SELECT pos, data, k0, s0 FROM records WHERE k0 = ?1");
            std::uint8_t key[4];
            int n = random_number(reference_rng);
            for (int j = 0; j < 4; ++j) key[j] = std::uint8_t(n >> (8 * (3 - j)));
            sqlite3_bind_blob(s, 1, key, 4, SQLITE_STATIC);
            if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("get");
            std::memcpy(data.data(), sqlite3_column_blob(s, 1), 1010);
            sqlite3_finalize(s);
        }
        reference += seconds_since(start);
    }
    report_ratio(state, ours, reference, 1e6 / kActions);
}
BENCHMARK(BM_OpenGetEqualClose_RatioToSqlite)->Unit(benchmark::kMillisecond);

// The whole name-key walk against one SQLite cursor (counters in
// milliseconds per walk).
void BM_WalkNameKey_RatioToSingleCursor(benchmark::State& state) {
    const fs::path& file = clients_file();
    Block b;
    b.set_text(file.string());
    // Both sides keep the file open for all iterations, so only the walks are compared.
    b.call(op::kOpen, zwbtrdll::kOpenReadOnly, 0);
    Direct d(file);
    sqlite3_stmt* all = d.prepare("SELECT pos, data, k1, s1 FROM records ORDER BY k1, s1, pos");
    Bytes data(1010);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        int count = 0;
        for (int s = b.call(op::kGetFirst, 1, 1010); s == 0; s = b.call(op::kGetNext, 1, 1010)) {
            ++count;
        }
        // Read before the count is checked, so the check falls on neither side.
        ours += seconds_since(start);
        if (count != kPatients) state.SkipWithError("walk");
        start = Clock::now();
        count = 0;
        while (sqlite3_step(all) == SQLITE_ROW) {
            ++count;
            std::memcpy(data.data(), sqlite3_column_blob(all, 1), 1010);
        }
        // The reset comes before the clock is read: ending the read belongs to the cost of the
        // cursor.
        sqlite3_reset(all);
        reference += seconds_since(start);
        if (count != kPatients) state.SkipWithError("walk");
    }
    sqlite3_finalize(all);
    b.call(op::kClose, 0, 0);
    report_ratio(state, ours, reference, 1e3);
}
BENCHMARK(BM_WalkNameKey_RatioToSingleCursor)->Unit(benchmark::kMillisecond);

// --- insert, every write on the disk when the call returns ---

void insert(benchmark::State& state, const fs::path& file) {
    // Static, because the library may call the function several times while it settles the number
    // of iterations, and a local counter would repeat its numbers. It starts above kPatients, so
    // new records never reuse the number of a filled one. The insert benchmarks are registered
    // after the walks, which would otherwise count too many records.
    static int next = 200000;
    Block b;
    b.set_text(file.string());
    b.call(op::kOpen, 0, 0);
    for (auto _ : state) {
        Bytes r = patient(++next);
        std::copy(r.begin(), r.end(), b.data.begin());
        if (b.call(op::kInsert, 0, 1010) != 0) state.SkipWithError("insert");
    }
    b.call(op::kClose, 0, 0);
}
void BM_Insert(benchmark::State& state) {
    insert(state, clients_file());
}
BENCHMARK(BM_Insert)->Unit(benchmark::kMicrosecond);
void BM_Insert_Server(benchmark::State& state) {
    insert(state, server_clients_file());
}
BENCHMARK(BM_Insert_Server)->Unit(benchmark::kMicrosecond);

void BM_Insert_SqliteReference(benchmark::State& state) {
    Direct d(clients_file());
    // Makes SQLite sync the file at each commit, so this side also has its write on the disk when
    // the step returns.
    sqlite3_exec(d.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // The subquery gives a new record the next place among those of the same name: one more than
    // the highest s1, or 0 for the first.
    sqlite3_stmt* s =
        d.prepare("INSERT INTO records(data, k0, s0, k1, s1, k2, s2) VALUES(?1, ?2, 0, ?3,"
                  " (SELECT coalesce(max(r.s1) + 1, 0) FROM records AS r WHERE r.k1 = ?3), ?4, 0)");
    // Numbered apart from the inserts above, because both add to the same file.
    static int next = 600000;
    for (auto _ : state) {
        Bytes r = patient(++next);
        // The number's four little-endian bytes turned round for k0: 600001 is C1 27 09 00 in the
        // record and 00 09 27 C1 in the key.
        std::uint8_t k0[4] = {r[9], r[8], r[7], r[6]};
        sqlite3_bind_blob(s, 1, r.data(), 1010, SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, k0, 4, SQLITE_STATIC);
        sqlite3_bind_blob(s, 3, r.data() + 13, 20, SQLITE_STATIC);
        sqlite3_bind_blob(s, 4, r.data(), 6, SQLITE_STATIC);
        // Without an open transaction each step commits on its own, so every insert pays for its
        // own sync.
        if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError("insert");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}
BENCHMARK(BM_Insert_SqliteReference)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

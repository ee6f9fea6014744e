// What the practice waits for when it rebuilds its patient file: on a copy
// of a file of 100,000 patients, ReindexFile (every record stepped and
// inserted through the record manager, then the file replaced), beside the
// same copy made by SQLite alone: a fresh file with the same tables and
// indexes filled by one INSERT ... SELECT. The time is the rebuild's; the
// counters give SQLite's and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "file_rebuild.h"
#include "patient_file_maker.h"
#include "program_state.h"
#include "record_file_access.h"
#include "win/files.h"
#include "win/modules.h"
#include "zw/paths.h"

namespace {

namespace fs = std::filesystem;

// Each rebuild must end with exactly this many records; the count is checked after every
// iteration.
constexpr std::int32_t kPatients = 100000;
constexpr char kMasterFolder[] = "C:\\BENCH_REBUILD_MASTER\\";
constexpr char kFolder[] = "C:\\BENCH_REBUILD\\";

fs::path linux_path(const std::string& windows) {
    return *zw::to_linux_path(windows);
}

// Makes the master once, before the timed loop. The loop only reads it, so every iteration starts
// from the same data.
bool prepare_master() {
    CreateDirectory("C:\\BENCH_REBUILD_MASTER", nullptr);
    CreateDirectory("C:\\BENCH_REBUILD", nullptr);
    return MakePatientFile(
        std::string(kMasterFolder) + "CLIENTS.DAT", kPatients, [](std::int32_t n) {
            PatientRecord r{};
            // Blanks fill the record from its start up to the practice field, so text fields not
            // set below hold blanks instead of zero bytes. The code, number and name are then
            // written over them, which is why this comes first.
            std::memset(&r, ' ', offsetof(PatientRecord, practice));
            const std::string code = AlignedText(std::to_string(n), kPatientCodeSize, true);
            std::memcpy(r.code, code.data(), kPatientCodeSize);
            r.patient.number = n;
            // Names repeat every 20,000 numbers: patients 1 and 20001 are both NAME1. Numbers and
            // codes stay distinct, so the file has duplicates in its names only.
            const std::string name =
                AlignedText("NAME" + std::to_string(n % 20000), kPatientNameSize);
            std::memcpy(r.patient.name, name.data(), kPatientNameSize);
            return r;
        });
}

// The error text is dropped; callers learn only whether the whole statement succeeded.
bool exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A fresh file with the source's tables and indexes, filled by one
// statement; false when a step fails.
bool sqlite_copy(const fs::path& source, const fs::path& target) {
    // The previous iteration leaves its file here, and the CREATE statements below would fail on
    // tables that already exist.
    fs::remove(target);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(target.c_str(), &db) == SQLITE_OK &&
              exec(db, "ATTACH '" + source.string() + "' AS src");
    std::vector<std::string> schema;
    sqlite3_stmt* statement = nullptr;
    // The sort expression is 0 for a table and 1 for an index, so every table is created before
    // the indexes that need it. Entries without SQL text, such as automatic indexes, are left out
    // because SQLite makes them itself.
    if (ok && sqlite3_prepare_v2(db,
                                 "SELECT sql FROM src.sqlite_master WHERE sql IS NOT NULL "
                                 "AND name NOT LIKE 'sqlite_%' ORDER BY type = 'index'",
                                 -1, &statement, nullptr) == SQLITE_OK) {
        // Each text is copied into the vector because SQLite's pointer is valid only until the
        // next step or the finalize.
        while (sqlite3_step(statement) == SQLITE_ROW)
            schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    // Also reached with a null statement when the open, the attach or the prepare failed;
    // finalizing null does nothing.
    sqlite3_finalize(statement);
    // One transaction covers schema and rows, so the commit is paid for once. The indexes exist
    // before the rows arrive and are kept up during the inserts.
    ok = ok && !schema.empty() && exec(db, "BEGIN");
    for (const std::string& sql : schema) ok = ok && exec(db, sql);
    ok = ok && exec(db, "INSERT INTO file_spec SELECT * FROM src.file_spec") &&
         exec(db, "INSERT INTO key_spec SELECT * FROM src.key_spec") &&
         exec(db, "INSERT INTO records SELECT * FROM src.records") && exec(db, "COMMIT");
    // Closing also rolls back a transaction left open by a failed step, and a handle has to be
    // closed even when opening it failed.
    sqlite3_close(db);
    return ok;
}

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void RebuildBesideSqliteCopy(benchmark::State& state) {
    LoadLibrary("XRRESEN.DLL");
    if (!prepare_master()) {
        state.SkipWithError("the patient file cannot be made");
        return;
    }
    // ReindexFile is given a bare file name below, so the data folder is pointed at the working
    // copy's folder first.
    std::strcpy(DataFolder, kFolder);
    const fs::path master = linux_path(std::string(kMasterFolder) + "CLIENTS.DAT");
    const fs::path copy = linux_path(std::string(kFolder) + "CLIENTS.DAT");
    const fs::path sqlite_target = linux_path(std::string(kFolder) + "SQLITE.DB");
    double rebuild_ms = 0, sqlite_ms = 0;
    for (auto _ : state) {
        // The rebuild replaces the file it works on, so each iteration gets a fresh copy of the
        // master. The clock starts after the copy, which keeps it out of the time.
        fs::copy_file(master, copy, fs::copy_options::overwrite_existing);
        auto t = std::chrono::steady_clock::now();
        const int rebuilt = ReindexFile(HWND(), "CLIENTS.DAT");
        const double ms = ms_since(t);
        t = std::chrono::steady_clock::now();
        // SQLite reads the master, not the rebuilt file, so both sides start from the same
        // content.
        const bool copied = sqlite_copy(master, sqlite_target);
        sqlite_ms += ms_since(t);
        // Checked after both clocks are read, so counting the records adds to neither time.
        if (!rebuilt || !copied ||
            PatientFileRecordCount(std::string(kFolder) + "CLIENTS.DAT") != kPatients) {
            state.SkipWithError("a copy lost records");
            break;
        }
        rebuild_ms += ms;
        // The library expects seconds: 1500 ms is passed as 1.5.
        state.SetIterationTime(ms / 1000);
    }
    const auto count = static_cast<double>(state.iterations());
    state.counters["rebuild_ms"] = rebuild_ms / count;
    state.counters["sqlite_ms"] = sqlite_ms / count;
    // Above 1 the rebuild is the slower one: 900 ms beside 300 ms gives 3.
    state.counters["ratio"] = sqlite_ms > 0 ? rebuild_ms / sqlite_ms : 0;
}
// Manual time makes the report use only the rebuild's time set in the loop, not the file copy or
// SQLite's share.
BENCHMARK(RebuildBesideSqliteCopy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

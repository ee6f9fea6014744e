// What the shell adds to a patient lookup: on a file of 100,000 patients
// made with the record manager, a lookup by name (FindNamesake, the file
// opened and closed around it as the workstation does) and by number
// (LoadPatient), each beside the same lookup as one prepared SQLite query
// on the same file. The time is the shell's; the counters give SQLite's
// and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "patient_file_maker.h"
#include "patient_store.h"
#include "program_state.h"
#include "record_file_access.h"
#include "win/files.h"
#include "win/modules.h"
#include "zw/paths.h"

namespace {

constexpr std::int32_t kPatients = 100000;
constexpr std::int32_t kNames = 20000; // five patients share each name
constexpr char kFolder[] = "C:\\BENCH_PATIENTS\\";

std::string padded(const std::string& text, std::size_t width) {
    return AlignedText(text, width);
}

std::string name_of(std::int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "NAME%05d", (number - 1) % kNames);
    return text;
}

std::string first_name_of(std::int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "FIRST%d", (number - 1) / kNames);
    return text;
}

// The data folder with its 100,000 patients, made once and kept.
bool prepare_patient_file() {
    CreateDirectory("C:\\BENCH_PATIENTS", nullptr);
    std::strcpy(DataFolder, kFolder);
    return MakePatientFile(std::string(kFolder) + "CLIENTS.DAT", kPatients, [](std::int32_t n) {
        PatientRecord r{};
        std::string code = AlignedText(std::to_string(n), kPatientCodeSize, true);
        std::memcpy(r.code, code.data(), kPatientCodeSize);
        r.patient.number = n;
        std::memcpy(r.patient.name, padded(name_of(n), kPatientNameSize).data(), kPatientNameSize);
        std::memcpy(r.patient.first_name, padded(first_name_of(n), kPatientNameSize).data(),
                    kPatientNameSize);
        return r;
    });
}

// The same file read by SQLite directly: the record manager keeps each
// file as a database whose table "records" holds the record and its keys
// (a binary key stored big-endian, so that byte order is number order).
class DirectQueries {
  public:
    DirectQueries() {
        std::string file = zw::to_linux_path(std::string(kFolder) + "CLIENTS.DAT")->string();
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, "SELECT data FROM records WHERE k0 = ?1", -1, &by_number_, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT data FROM records WHERE k1 = ?1 AND substr(data, 34, 20) = ?2 "
                           "ORDER BY s1 LIMIT 1",
                           -1, &by_name_, nullptr);
    }
    ~DirectQueries() {
        sqlite3_finalize(by_number_);
        sqlite3_finalize(by_name_);
        sqlite3_close(db_);
    }
    // The number of the record found, 0 when none.
    std::int32_t by_number(std::int32_t number) {
        unsigned char key[4] = {
            static_cast<unsigned char>(number >> 24), static_cast<unsigned char>(number >> 16),
            static_cast<unsigned char>(number >> 8), static_cast<unsigned char>(number)};
        sqlite3_bind_blob(by_number_, 1, key, sizeof key, SQLITE_STATIC);
        return found(by_number_);
    }
    std::int32_t by_name(const std::string& name, const std::string& first_name) {
        std::string n = padded(name, kPatientNameSize), f = padded(first_name, kPatientNameSize);
        sqlite3_bind_blob(by_name_, 1, n.data(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(by_name_, 2, f.data(), static_cast<int>(f.size()), SQLITE_TRANSIENT);
        return found(by_name_);
    }

  private:
    static std::int32_t found(sqlite3_stmt* statement) {
        std::int32_t number = 0;
        if (sqlite3_step(statement) == SQLITE_ROW &&
            sqlite3_column_bytes(statement, 0) >= int(sizeof(PatientRecord)))
            std::memcpy(&number, static_cast<const char*>(sqlite3_column_blob(statement, 0)) + 6,
                        sizeof number);
        sqlite3_reset(statement);
        return number;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* by_number_ = nullptr;
    sqlite3_stmt* by_name_ = nullptr;
};

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

template <typename Shell, typename Direct>
void lookup_beside_sqlite(benchmark::State& state, Shell shell, Direct direct) {
    LoadLibrary("XRRESEN.DLL");
    if (!prepare_patient_file()) {
        state.SkipWithError("the patient file cannot be made");
        return;
    }
    DirectQueries queries;
    double shell_ms = 0, sqlite_ms = 0;
    std::int32_t n = 0;
    for (auto _ : state) {
        n = n % kPatients + 7919 % kPatients; // spread over the file
        std::int32_t number = (n % kPatients) + 1;
        auto t = std::chrono::steady_clock::now();
        std::int32_t got = shell(number);
        double ms = ms_since(t);
        t = std::chrono::steady_clock::now();
        std::int32_t also = direct(queries, number);
        sqlite_ms += ms_since(t);
        if (got != number || also != number) {
            state.SkipWithError("a lookup missed its patient");
            break;
        }
        shell_ms += ms;
        state.SetIterationTime(ms / 1000);
    }
    auto count = static_cast<double>(state.iterations());
    state.counters["shell_us"] = shell_ms * 1000 / count;
    state.counters["sqlite_us"] = sqlite_ms * 1000 / count;
    state.counters["ratio"] = sqlite_ms > 0 ? shell_ms / sqlite_ms : 0;
}

void FindNamesakeBesideSqlite(benchmark::State& state) {
    lookup_beside_sqlite(
        state,
        [](std::int32_t number) {
            if (!OuvreClients()) return 0;
            std::int32_t found = FindNamesake(name_of(number), first_name_of(number));
            FermeClients();
            return found;
        },
        [](DirectQueries& q, std::int32_t number) {
            return q.by_name(name_of(number), first_name_of(number));
        });
}
BENCHMARK(FindNamesakeBesideSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond);

void LoadPatientBesideSqlite(benchmark::State& state) {
    lookup_beside_sqlite(
        state, [](std::int32_t number) { return LoadPatient(number); },
        [](DirectQueries& q, std::int32_t number) { return q.by_number(number); });
}
BENCHMARK(LoadPatientBesideSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// The patient list on a file of 100,000 patients in three practices made
// with the record manager: every patient listed (an empty name) and shown
// in name order, as the search dialog does it, and the export of every
// practice; each beside one SQLite query ordered by name on the record
// manager's own file in the same run. The time is the shell's; the
// counters give SQLite's and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "patient_file_maker.h"
#include "patient_list_export.h"
#include "patient_search.h"
#include "patient_search_dialog.h"
#include "patient_store.h"
#include "practice_config.h"
#include "program_state.h"
#include "record_file_access.h"
#include "resource_dialogs.h"
#include "win/files.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/modules.h"
#include "win/window.h"
#include "xrres_ids.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

namespace {

// Each timed pass must account for exactly this many patients, in the shell and in SQLite alike,
// or the benchmark stops with an error.
constexpr std::int32_t kPatients = 100000;
constexpr char kFolder[] = "C:\\BENCH_LIST\\";

// Fills a fixed-width field completely and adds no NUL. The size must be the field's own, since
// exactly that many bytes are copied.
void put(char* field, std::size_t size, const std::string& text) {
    std::memcpy(field, AlignedText(text, size).data(), size);
}

bool prepare_patient_file() {
    CreateDirectory("C:\\BENCH_LIST", nullptr);
    // DataFolder is the program's global, set here so that the shell works on the benchmark's
    // folder. An existing folder is fine, since the patient file is kept between runs.
    std::strcpy(DataFolder, kFolder);
    return MakePatientFile(std::string(kFolder) + "CLIENTS.DAT", kPatients, [](std::int32_t n) {
        PatientRecord r{};
        // Blanks everything in front of the practice field, the binary number included, so this
        // has to come before the fields are filled.
        std::memset(&r, ' ', offsetof(PatientRecord, practice));
        std::memcpy(r.code, AlignedText(std::to_string(n), kPatientCodeSize, true).data(),
                    kPatientCodeSize);
        r.patient.number = n;
        char name[24];
        // Names in another order than numbers.
        std::snprintf(name, sizeof name, "NAME%05d", static_cast<int>((n * 7919LL) % kPatients));
        // 7919 shares no factor with 100,000, so no two patients get the same name: 1 becomes
        // NAME07919, 2 NAME15838 and 13 NAME02947.
        put(r.patient.name, kPatientNameSize, name);
        put(r.patient.first_name, kPatientNameSize, "First" + std::to_string(n % 7));
        // Spreads the patients over practices 1 to 3: number 1 goes to 2, number 2 to 3 and number
        // 3 to 1. CurrentPractice.count in beside_sqlite has to match.
        r.practice = static_cast<std::uint16_t>(1 + n % 3);
        put(r.social_security, sizeof r.social_security, std::to_string(n * 13));
        return r;
    });
}

// One query of the record manager's file: every record in name order.
class NameOrderQuery {
  public:
    // Results are not checked here. If the file cannot be opened or the query prepared, rows()
    // returns 0 and the caller's comparison with kPatients reports it.
    NameOrderQuery() {
        const std::string file = zw::to_linux_path(std::string(kFolder) + "CLIENTS.DAT")->string();
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, "SELECT data FROM records ORDER BY k1, s1", -1, &all_, nullptr);
    }
    ~NameOrderQuery() {
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(all_);
        sqlite3_close(db_);
    }
    // Steps through the whole result and counts only rows long enough to hold a PatientRecord. The
    // reset lets the next pass run the same prepared statement from the start.
    int rows() {
        int n = 0;
        while (sqlite3_step(all_) == SQLITE_ROW)
            n += sqlite3_column_bytes(all_, 0) >= int(sizeof(PatientRecord));
        sqlite3_reset(all_);
        return n;
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
};

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Creates the dialog without an owner and selects the first practice entry. The caller destroys
// it.
HWND search_dialog() {
    HWND dialog = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_PATIENT_SEARCH),
                                       HWND(), PatientSearchProc, 0);
    SendDlgItemMessage(dialog, IDC_SEARCH_PRACTICE, CB_SETCURSEL, 0, 0);
    return dialog;
}

// Every patient into the hidden list, then the visible one in name order.
int list_everyone(HWND dialog) {
    ClearCurrentPatient();
    // The search needs the patient file open, so it sits between OuvreClients and FermeClients. A
    // failed open gives 0, which the callers' checks treat as a miss.
    if (!OuvreClients()) return 0;
    const int found = SearchPatientsByName(dialog, kOrderByName, 0);
    FermeClients();
    return found;
}

// Runs one shell operation and the SQLite query in turn on the same file. The shell callable
// returns how many patients it handled and puts its own time into ms, which lets it leave
// preparation and checks out of the measurement.
template <typename Shell>
void beside_sqlite(benchmark::State& state, Shell shell) {
    Modules.language = LoadLibrary("XRRESEN.DLL");
    CurrentPractice.count = 3;
    if (!Modules.language || !prepare_patient_file()) {
        state.SkipWithError("the language library or the patient file is missing");
        return;
    }
    // Opened only after prepare_patient_file, which may have replaced the file.
    NameOrderQuery query;
    HWND dialog = search_dialog();
    double shell_ms = 0, sqlite_ms = 0;
    for (auto _ : state) {
        double ms = 0;
        const int listed = shell(dialog, ms);
        auto t = std::chrono::steady_clock::now();
        const int rows = query.rows();
        sqlite_ms += ms_since(t);
        if (listed != kPatients || rows != kPatients) {
            state.SkipWithError("not every patient was listed");
            break;
        }
        shell_ms += ms;
        // The benchmark uses manual time, and the library expects seconds: 250 ms is passed as
        // 0.25.
        state.SetIterationTime(ms / 1000);
    }
    DestroyWindow(dialog);
    const auto count = static_cast<double>(state.iterations());
    // The counters are means per pass, while the ratio comes from the totals: passes of 200, 220
    // and 240 ms give shell_ms 220.
    state.counters["shell_ms"] = shell_ms / count;
    state.counters["sqlite_ms"] = sqlite_ms / count;
    state.counters["ratio"] = sqlite_ms > 0 ? shell_ms / sqlite_ms : 0;
}

void ListEveryPatientInNameOrder(benchmark::State& state) {
    beside_sqlite(state, [](HWND dialog, double& ms) {
        // Both lists are emptied before the clock starts, so a pass neither counts entries of the
        // previous one nor is charged for removing them.
        SendDlgItemMessage(dialog, IDC_SEARCH_LIST, LB_RESETCONTENT, 0, 0);
        SendDlgItemMessage(dialog, IDC_SEARCH_FOUND, LB_RESETCONTENT, 0, 0);
        const auto t = std::chrono::steady_clock::now();
        const int found = list_everyone(dialog);
        ms = ms_since(t);
        // The search's own count and the entries really in the list must both be complete;
        // otherwise 0 makes the caller stop.
        return found == kPatients &&
                       SendDlgItemMessage(dialog, IDC_SEARCH_LIST, LB_GETCOUNT, 0, 0) == kPatients
                   ? found
                   : 0;
    });
}
BENCHMARK(ListEveryPatientInNameOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportEveryPractice(benchmark::State& state) {
    beside_sqlite(state, [](HWND dialog, double& ms) {
        // The export works from a filled list. It is filled outside the timing, and later passes
        // find it complete and skip this.
        if (SendDlgItemMessage(dialog, IDC_SEARCH_LIST, LB_GETCOUNT, 0, 0) != kPatients)
            list_everyone(dialog);
        // Queued before the export starts, so that its message box is answered with OK and no user
        // is needed.
        zw::ui::push_answer({IDOK, {}, zw::ui::Kind::MessageBox, {}, {}});
        const auto t = std::chrono::steady_clock::now();
        ExportPatientList(dialog);
        ms = ms_since(t);
        int lines = 0;
        // Expects one line per patient over the three files: 33,333 + 33,334 + 33,333 = 100,000. A
        // missing file gives 0. Each file is removed once counted, so the next pass cannot count
        // an old one.
        for (int n = 1; n <= 3; ++n) {
            const auto file = *zw::to_linux_path(ProgramFolder() + "PATLIST" + std::to_string(n) + ".TXT");
            std::FILE* f = std::fopen(file.c_str(), "rb");
            if (!f) return 0;
            for (int c; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
            std::fclose(f);
            std::filesystem::remove(file);
        }
        std::filesystem::remove(*zw::to_linux_path(ProgramFolder() + "PATSRCH.TXT"));
        return lines;
    });
}
// The pass count is fixed at three instead of being chosen by the library from the measured time.
BENCHMARK(ExportEveryPractice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

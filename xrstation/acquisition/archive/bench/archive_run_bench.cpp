// The archive run (copy with stubs) of 100 radiographs of 1,024 x 1,280 of
// five patients onto a removable drive, beside the same files through
// TIFFArchiveFile alone; the all-patients restore of those copies beside
// TIFFRestoreArchiveFile alone. Goal: each run within 1.3 times its calls.
// The restore also runs beside the calls it cannot do without (each copy's
// record read for the list, the copy back and the copy deleted). The ratios
// are printed at the end, from the medians of the repetitions; with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true the
// runs and their floors take turns, so a load that changes meanwhile
// weighs on both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "archive_run.h"
#include "archive_shared.h"
#include "archive_trash.h"
#include "patient_record.h"
#include "patient_store.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "record_file_access.h"
#include "record_manager_gate.h"
#include "restore_run.h"
#include "store_globals.h"
#include "synthetic_radiographs.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/user.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;

// At most 9: the patient's code gets the single character '0' + p. The product with kPerPatient is
// the 100 in the benchmark names.
constexpr int kPatients = 5;
constexpr int kPerPatient = 20;

// The index counts from 0, the file names from 1: 0 gives "001.TIF" and 19 gives "020.TIF".
std::string name_of(int i) {
    char n[16];
    std::snprintf(n, sizeof n, "%03d.TIF", i + 1);
    return n;
}

// The flat archive name: patient 3 and index 6 give "00003007.TIF", five digits for the patient
// and three for the image.
std::string archive_name(int patient, int i) {
    char n[24];
    std::snprintf(n, sizeof n, "%05d%03d.TIF", patient, i + 1);
    return n;
}

// Holds the folders all benchmarks share. The set in `originals` is written once and then only
// copied from, because a run turns the files under `local` into stubs; `reset` brings both sides
// back to the start between iterations.
struct Fixture {
    fs::path local, originals, medium;

    Fixture() {
        Modules.program = GetModuleHandle(nullptr);
        Modules.language = LoadLibrary("XRRESEN.DLL");
        const fs::path c = synthetic_radiographs::DriveC();
        local = c / "BIMG";
        originals = c / "BORIG";
        medium = c / "BMEDIUM";
        // Files of an earlier run would spoil the counts and the patient file, so the four folders
        // start empty.
        for (const auto& d : {local, originals, medium, c / "BDATA"}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        // Drive R: is a folder posing as a removable drive, so the runs meet the checks and the
        // disk question such a drive brings. It is set before the archive roots name it.
        zw::drives::DriveSettings r;
        r.folder = medium;
        r.type = DRIVE_REMOVABLE;
        zw::drives::set('R', r);
        // Radiographs and stills share their roots; the kinds stay apart through the XRAY and
        // IMAGE folders below them.
        ImageRoots roots{};
        std::strcpy(roots.xrays, "C:\\BIMG\\");
        std::strcpy(roots.stills, "C:\\BIMG\\");
        std::strcpy(roots.xrayArchive, "R:\\");
        std::strcpy(roots.stillArchive, "R:\\");
        ImageRootFolders = roots;

        std::strcpy(DataFolder, "C:\\BDATA\\");
        PositionBlock block{};
        CreateRecordFile(block, "C:\\BDATA\\CLIENTS.DAT", kPatientFileSpec);
        OpenRecordFile(block, "C:\\BDATA\\CLIENTS.DAT");
        for (int p = 1; p <= kPatients; ++p) {
            PatientRecord r{};
            // Every byte ahead of `practice` becomes a blank and the rest stays zero. The code,
            // number and name are written afterwards, so the fill cannot wipe them out.
            std::memset(&r, ' ', offsetof(PatientRecord, practice));
            r.code[0] = char('0' + p);
            r.patient.number = p;
            std::memcpy(r.patient.name, "BENCH", 5);
            // The length goes by address, so each insert starts with a fresh one instead of what
            // the call before may have left there.
            WORD length = sizeof r;
            char key[20] = {};
            BtrieveCall(zwbtrdll::op::kInsert, block.data(), &r, &length, key, 0);
        }
        // Closed here so that the block on this stack frame does not keep the file open once the
        // constructor returns.
        WORD length = 0;
        BtrieveCall(zwbtrdll::op::kClose, block.data(), nullptr, &length, nullptr, 0);

        // The grey values stay within a byte: the far corner gives 60 + (1023 + 1279) / 20 + 7 =
        // 182 at most, the near one at least 60. The noise keeps the rows from being alike.
        const auto pixels = synthetic_radiographs::SyntheticImage(
            1024, 1280, 5, [](int x, int y, auto& rng) { return 60 + (x + y) / 20 + rng() % 8; });
        HGLOBAL dib = synthetic_radiographs::GreyBitmapBlock(pixels, 1024, 1280);
        HGLOBAL record = synthetic_radiographs::BitmapRadioRecord();
        // One set of 20 files serves all five patients; only the folder and the archive name tell
        // their images apart.
        for (int i = 0; i < kPerPatient; ++i)
            TIFFSaveMainRadio(("C:\\BORIG\\" + name_of(i)).c_str(), record, dib);
        GlobalFree(dib);
        GlobalFree(record);
    }
    // The radiographs in place and the medium empty.
    void reset() const {
        // Removing the whole folder also takes away a trash folder left inside it. The local
        // folders are not emptied: each stub is overwritten by its original, which needs
        // overwrite_existing, as copy_file otherwise fails on a file that is there.
        fs::remove_all(medium / "XRAY");
        fs::create_directories(medium / "XRAY");
        for (int p = 1; p <= kPatients; ++p) {
            const fs::path folder = local / "XRAY" / std::to_string(p);
            fs::create_directories(folder);
            for (int i = 0; i < kPerPatient; ++i)
                fs::copy_file(originals / name_of(i), folder / name_of(i),
                              fs::copy_options::overwrite_existing);
        }
    }
    // The copies on the medium and stubs in place, as an archive run leaves them.
    void archive_alone() const {
        // Pairs the same local and archive names as the dialog's run, so both do the same file
        // work and the restore finds the copies it expects.
        for (int p = 1; p <= kPatients; ++p)
            for (int i = 0; i < kPerPatient; ++i)
                TIFFArchiveFile(
                    ("C:\\BIMG\\XRAY\\" + std::to_string(p) + "\\" + name_of(i)).c_str(),
                    ("R:\\XRAY\\" + archive_name(p, i)).c_str(), 1, 0);
    }
    // Counts every entry of the folder, so a trash folder in it counts as one until it has been
    // removed.
    std::size_t copies() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(medium / "XRAY")) ++n;
        return n;
    }
};

Fixture& fixture() {
    // Built on the first call, which comes from a benchmark and so after main has attached the
    // modules. Later calls share the same folders.
    static Fixture f;
    return f;
}

// Registers the callback that stands in for the user, ticking the all-patients box if asked and
// starting the run.
void press_start(bool all_patients) {
    zw::test::on_dialog_shown([all_patients](HWND dialog) {
        // Only the archive and restore dialogs are meant; a window without the skip button is left
        // alone.
        if (!GetDlgItem(dialog, IDC_ARCHIVE_SKIP)) return false;
        if (all_patients) CheckDlgButton(dialog, IDC_RESTORE_ALL_PATIENTS, BST_CHECKED);
        // Posted, not sent: the run then starts from the message loop and not inside this
        // callback, and the box ticked above is already set.
        PostMessage(dialog, WM_COMMAND, IDC_ARCHIVE_START, 0);
        return true;
    });
}

void BM_ArchiveRun_100(benchmark::State& state) {
    const Fixture& f = fixture();
    // Registered once, ahead of the loop, for the dialogs of all iterations.
    press_start(false);
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        zw::ui::clear();
        state.ResumeTiming();
        OpenArchiveDialog(HWND());
        state.PauseTiming();
        // A run that ended early would look fast, so anything but 5 * 20 = 100 copies turns the
        // measurement into an error. The count is made with the timer stopped.
        if (f.copies() != kPatients * kPerPatient) state.SkipWithError("not every file archived");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ArchiveRun_100)->Unit(benchmark::kMillisecond);

// The floor of the archive run: the same 100 files from the same starting state, without dialog,
// list or checks.
void BM_TIFFArchiveFileAlone_100(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        f.archive_alone();
    }
}
BENCHMARK(BM_TIFFArchiveFileAlone_100)->Unit(benchmark::kMillisecond);

void BM_RestoreRun_100(benchmark::State& state) {
    const Fixture& f = fixture();
    press_start(true);
    // Summed over the iterations and divided by their number in the counter: drains of 40, 50 and
    // 60 ms are reported as 50.
    double drain_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f.archive_alone();
        zw::ui::clear();
        // The disk question before each patient's list.
        for (int p = 0; p < kPatients; ++p)
            zw::ui::push_answer({IDOK, {}, zw::ui::Kind::MessageBox, "Insert", {}});
        // Patient 1 is made current before the dialog opens; the other four are reached through
        // the all-patients box.
        LoadPatient(1);
        state.ResumeTiming();
        OpenRestoreDialog(HWND());
        state.PauseTiming();
        // The restored copies leave the medium behind the run; their
        // removal is timed apart.
        const auto drain_start = std::chrono::steady_clock::now();
        WaitForArchiveTrash();
        drain_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              drain_start)
                        .count();
        // Counted only after the wait above, since the trash folder lies in the folder counted and
        // would make the result 1 instead of 0.
        if (f.copies() != 0) state.SkipWithError("not every copy restored");
        state.ResumeTiming();
    }
    state.counters["trash_ms"] = benchmark::Counter(drain_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RestoreRun_100)->Unit(benchmark::kMillisecond);

// The floor of the restore: copies are only brought back, not deleted, and the next reset clears
// them from the medium.
void BM_TIFFRestoreArchiveFileAlone_100(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f.archive_alone();
        state.ResumeTiming();
        for (int p = 1; p <= kPatients; ++p)
            for (int i = 0; i < kPerPatient; ++i)
                TIFFRestoreArchiveFile(
                    ("R:\\XRAY\\" + archive_name(p, i)).c_str(),
                    ("C:\\BIMG\\XRAY\\" + std::to_string(p) + "\\" + name_of(i)).c_str());
    }
}
BENCHMARK(BM_TIFFRestoreArchiveFileAlone_100)->Unit(benchmark::kMillisecond);

// The calls the restore run cannot do without, alone: each copy's record read
// for its list line, the copy back, and the copy deleted afterwards.
void BM_RestoreCallsWithDeleteAlone_100(benchmark::State& state) {
    const Fixture& f = fixture();
    // One block serves every read, which is why it is cleared before each of them.
    const HGLOBAL record = NewRadioInfo();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f.archive_alone();
        state.ResumeTiming();
        for (int p = 1; p <= kPatients; ++p)
            for (int i = 0; i < kPerPatient; ++i) {
                const std::string copy = "R:\\XRAY\\" + archive_name(p, i);
                ClearScratchRecord(record);
                TIFFGetInfoRadios(copy.c_str(), record);
                TIFFRestoreArchiveFile(
                    copy.c_str(),
                    ("C:\\BIMG\\XRAY\\" + std::to_string(p) + "\\" + name_of(i)).c_str());
                // Last of the three calls, since the restore reads from this copy. A delete that
                // fails shows up in the count below.
                DeleteFile(copy.c_str());
            }
        state.PauseTiming();
        if (f.copies() != 0) state.SkipWithError("not every copy deleted");
        state.ResumeTiming();
    }
    GlobalFree(record);
}
BENCHMARK(BM_RestoreCallsWithDeleteAlone_100)->Unit(benchmark::kMillisecond);

// Keeps each repetition's milliseconds by benchmark name (or the median
// the library reports when it reports aggregates only).
class Collector : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal; output sent to a file or a pipe stays plain.
    Collector() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    std::map<std::string, std::vector<double>> milliseconds;
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A failed run has no usable time; leaving it out also leaves out its ratio when no
            // other repetition succeeded.
            if (run.error_occurred) continue;
            // The reported time is in the run's own unit. The multipliers are units per second, so
            // 2500 us become 2500 * 1000 / 1000000 = 2.5 ms.
            const double ms = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The run name carries no "_median" suffix, so repetitions and aggregates are filed
            // under the same key, the one print_ratio asks for.
            if (run.run_type == Run::RT_Iteration)
                milliseconds[run.run_name.str()].push_back(ms);
            else if (run.aggregate_name == "median")
                medians[run.run_name.str()] = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> median(const std::string& name) const {
        // The library's own median wins; the repetitions are used only when none was reported.
        if (const auto m = medians.find(name); m != medians.end()) return m->second;
        const auto found = milliseconds.find(name);
        if (found == milliseconds.end() || found->second.empty()) return std::nullopt;
        // Sorted as a copy, so the kept times stay in order of arrival. Four values 10, 20, 30, 50
        // give (20 + 30) / 2 = 25; of five, the third is taken.
        std::vector<double> v = found->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    void print_ratio(const char* run, const char* floor, const char* goal) const {
        const auto a = median(run), b = median(floor);
        // No line is printed when a filter or an error left one side without a time, and a floor
        // of zero is never divided by.
        if (!a || !b || *b <= 0) return;
        std::printf("%-22s / %-36s %5.2f  (%.1f / %.1f ms)%s\n", run, floor, *a / *b, *a, *b, goal);
    }
};

} // namespace

int main(int argc, char** argv) {
    // Comes before any benchmark runs, as the fixture loads the language library and calls the
    // file libraries.
    zw::attach_linked_modules();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\nRatios of the medians:\n");
    // The goal is only printed text: a ratio above it does not change the exit code.
    collector.print_ratio("BM_ArchiveRun_100", "BM_TIFFArchiveFileAlone_100", "  goal 1.3");
    collector.print_ratio("BM_RestoreRun_100", "BM_TIFFRestoreArchiveFileAlone_100", "  goal 1.3");
    collector.print_ratio("BM_RestoreRun_100", "BM_RestoreCallsWithDeleteAlone_100", "");
    benchmark::Shutdown();
    return 0;
}

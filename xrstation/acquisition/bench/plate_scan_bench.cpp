// The phosphor-plate scanner's results in process on the real clock: from
// the scanner window's closing to the last of ten 8-bit results of 1,200 x
// 1,600 stored by the viewer's timer (300 ms). The time the link's waits
// spend blocked for a message is the wait for that timer ("waiting_ms");
// the rest is work ("work_ms").
//
// Beside it, in the same run, libtiff writes the same ten images with LZW,
// horizontal differencing and an 80 x 100 thumbnail directory, as the road
// benchmark's anchor does ("libtiff_ms"); "x_libtiff" is the work over that
// anchor (goal: 2 or less).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition.h"
#include "libtiff_anchor.h"
#include "panel_fixture.h"
#include "private_program_folder.h"
#include "vista_scan.h"
#include "win/profile.h"
#include "workstation_context.h"
#include "zw/clock.h"
#include "zw/paths.h"
#include "zwplatescan/plate_results.h"
#include "zwplatescan/plate_setup.h"
#include "zwsensorsim/radiograph.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1200;
constexpr int kHeight = 1600;
constexpr int kPlates = 10;
constexpr int kThumbWidth = 80;
constexpr int kThumbHeight = 100;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Plates : public acq_test::PanelTest {
  public:
    bool open() {
        SetUp();
        zw::clock::use_real();
        zwplatescan::InstallOptions o;
        o.program = "C:\\ACQPROG\\XRRESEN.DLL"; // present: no program is started here
        o.jobs = "C:\\VSB\\Jobs";
        o.images = "C:\\VSB\\Images";
        o.settings = "C:\\VSB\\VistaScan.ini";
        std::string error;
        return zwplatescan::Install(o, error) && ReadVistaScanSetup() == 1;
    }
    void close() {
        zwplatescan::Uninstall();
        TearDown();
    }
    void TestBody() override {}

    // A job and its ten results, as the scanner leaves them when its window closes.
    bool scanned() {
        VistaScanSetup.imageFolder = "C:\\VSB\\Images\\";
        if (!WriteVistaScanJob(NextVistaScanJobNumber())) return false;
        zwplatescan::ScanRequest request;
        request.count = kPlates;
        std::string error;
        return zwplatescan::WriteResults(request, VistaScanSetup.imageFolder,
                                         VistaScanSetup.jobIdentifier, error)
            .has_value();
    }
    int stored() const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(*zw::to_linux_path(Context->patientXrayFolder)))
            n += entry.path().extension() == ".TIF";
        return n;
    }
};

// Each image as the road benchmark's anchor writes it: LZW with horizontal
// differencing and an 80 x 100 thumbnail directory (the stored radiographs
// carry one too). Its read-back is left out: nothing here shows a thumbnail.
double libtiff_anchor(const std::vector<std::uint8_t>& pixels, const std::string& path) {
    const auto start = Clock::now();
    for (int n = 0; n < kPlates; ++n) WriteAnchorTiff(path, pixels, kWidth, kHeight, kThumbWidth, kThumbHeight);
    return ms_since(start);
}

void BM_ScannerClosedToTenStoredRadiographs(benchmark::State& state) {
    TIFFSetWarningHandler(nullptr);
    WritePrivateProfileString("PlateScan", "Width", std::to_string(kWidth).c_str(), "ZWPLATE.INI");
    WritePrivateProfileString("PlateScan", "Height", std::to_string(kHeight).c_str(), "ZWPLATE.INI");
    Plates plates;
    if (!plates.open()) {
        state.SkipWithError("the scanner's setup could not be made");
        return;
    }
    const zwsensorsim::PackedDib dib = zwsensorsim::SyntheticRadiograph(kWidth, kHeight, 40);
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y) * kWidth + x] = zwsensorsim::PixelAt(dib, x, y);
    const std::string anchor_file = (fs::temp_directory_path() / "plate_bench_anchor.tif").string();

    double total = 0, waiting = 0, anchor = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int before = plates.stored();
        const bool ready = plates.scanned();
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("the results could not be written");
            break;
        }
        VistaScanBlockedMs = 0;
        const auto start = Clock::now();
        CollectVistaScanResults();
        const double took = ms_since(start);
        if (plates.stored() != before + kPlates) {
            state.SkipWithError("the results were not all stored");
            break;
        }
        total += took;
        waiting += VistaScanBlockedMs;
        state.SetIterationTime(took / 1000.0);
        anchor += libtiff_anchor(pixels, anchor_file);
        ++runs;
    }
    fs::remove(anchor_file);
    plates.close();
    if (runs == 0) return;
    const double work = total - waiting;
    state.counters["total_ms"] = total / runs;
    state.counters["waiting_ms"] = waiting / runs;
    state.counters["work_ms"] = work / runs;
    state.counters["libtiff_ms"] = anchor / runs;
    state.counters["x_libtiff"] = anchor > 0 ? work / anchor : 0;
}

BENCHMARK(BM_ScannerClosedToTenStoredRadiographs)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    zw_rerun_from_private_folder(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

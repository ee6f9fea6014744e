// The acquisition road in process on the real clock: from the sensor's
// "image ready" (the simulator's read-out done) to the stored TIFF, and on
// to the new thumbnail painted in its tooth window, with the main window's
// poll and the viewer's timer (300 ms each) running as they are. The time
// the thread spends blocked for its next message is the wait for those
// timers ("waiting_ms"); the rest is work ("work_ms").
//
// Beside it, in the same run, libtiff writes the same 1,024 x 1,280 image
// with LZW, horizontal differencing and an 80 x 100 thumbnail directory,
// then reads that thumbnail back ("libtiff_ms"); "x_libtiff" is the work
// over that anchor (goal: 1.3 or less).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acquisition.h"
#include "libtiff_anchor.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "main_window.h"
#include "mouth_chart.h"
#include "panel_fixture.h"
#include "private_program_folder.h"
#include "program_state.h"
#include "win/modules.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/clock.h"
#include "zw/paths.h"
#include "zwsensorsim/radiograph.h"
#include "zwsensorsim/simulator_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024;
constexpr int kHeight = 1280;
constexpr int kThumbWidth = 80;
constexpr int kThumbHeight = 100;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void main_window_timer(HWND window, UINT, UINT_PTR id, DWORD) {
    MainWndProc(window, WM_TIMER, id, 0);
}

// The device tests' set-up outside a test: the program folder, a context, a
// main window, a current patient, the test sensor bound to a simulator of
// this process (read-out at once) and the main window's poll on its timer.
class Road : public acq_test::PanelTest {
  public:
    bool open() {
        SetUp();
        zw::clock::use_real();
        mouth = CreateWindow("Static", "mouth", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 560, 380,
                             main, HMENU(), Modules.program, nullptr);
        CreateWindow("Edit", "05/03/2024", WS_CHILD, 0, 0, 100, 20, mouth, HMENU(101),
                     Modules.program, nullptr);
        // The chart's place: the tooth windows open over it.
        CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, 20, 547, 319, mouth,
                     HMENU(kMouthChartId), Modules.program, nullptr);
        MainWindows.mouth = mouth;
        zwsensorsim::SimSettings settings;
        settings.readout_ms = 0;
        simulator = zwsensorsim::SensorSimulator::Create(GetModuleHandle(nullptr), settings);
        if (!simulator) return false;
        write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\n");
        LoadAcquisitionConfig();
        if (OpenAcquisitionSession() != 1) return false;
        SetTimer(main, kMainTimer, kMainTimerPeriod, main_window_timer);
        SelectedTooth = {0, 5};
        return true;
    }
    void close() {
        KillTimer(main, kMainTimer);
        CloseAcquisitionSession();
        simulator.reset();
        TearDown();
    }
    void TestBody() override {}

    // Exposes (the simulator makes its picture, read out at once), then
    // runs the message loop from `ready` until "<n>.TIF" is stored; the time
    // blocked for messages is added to `waiting`. False when nothing was
    // stored within 10 s.
    bool expose_and_store(int n, Clock::time_point& ready, double& waiting) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.TIF", n);
        const fs::path file = *zw::to_linux_path(xray_file(name));
        if (simulator->Run("sim expose") != 1) return false;
        ready = Clock::now();
        MSG message;
        while (ms_since(ready) < 10000) {
            const auto blocked = Clock::now();
            if (GetMessage(&message, HWND(), 0, 0) <= 0) return false;
            waiting += ms_since(blocked);
            TranslateMessage(&message);
            DispatchMessage(&message);
            if (!AcquiredImagePending && fs::exists(file)) return true;
        }
        return false;
    }

    // The selected tooth's window opened (as a press on the tooth opens it)
    // and painted with the newest thumbnail.
    void paint_tooth_window() {
        OpenToothImageWindow(SelectedTooth.quadrant, SelectedTooth.tooth, -1);
        if (HWND window = Context->toothXrayWindows[SelectedTooth.quadrant][SelectedTooth.tooth])
            UpdateWindow(window);
    }

    HWND mouth{};
    std::unique_ptr<zwsensorsim::SensorSimulator> simulator;
};

// The same image through libtiff: written with its thumbnail directory,
// then the thumbnail read back.
double libtiff_anchor(const std::vector<std::uint8_t>& pixels, const std::string& path) {
    const auto start = Clock::now();
    WriteAnchorTiff(path, pixels, kWidth, kHeight, kThumbWidth, kThumbHeight);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    TIFFSetDirectory(in, 1);
    std::vector<std::uint8_t> back(kThumbWidth * kThumbHeight);
    TIFFReadEncodedStrip(in, 0, back.data(), tmsize_t(back.size()));
    TIFFClose(in);
    benchmark::DoNotOptimize(back.data());
    return ms_since(start);
}

void BM_ImageReadyToStoredTiffAndThumbnail(benchmark::State& state) {
    TIFFSetWarningHandler(nullptr);
    Road road;
    if (!road.open()) {
        state.SkipWithError("the sensor could not be opened");
        return;
    }
    const zwsensorsim::PackedDib dib = zwsensorsim::SyntheticRadiograph(kWidth, kHeight, 20);
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y) * kWidth + x] = zwsensorsim::PixelAt(dib, x, y);
    const std::string anchor_file = (fs::temp_directory_path() / "road_bench_anchor.tif").string();

    double stored = 0, thumbnail = 0, waiting = 0, anchor = 0;
    int n = 0;
    for (auto _ : state) {
        Clock::time_point start;
        if (!road.expose_and_store(++n, start, waiting)) {
            state.SkipWithError("the exposure was not stored");
            break;
        }
        const double to_file = ms_since(start);
        road.paint_tooth_window();
        const double to_thumbnail = ms_since(start);
        stored += to_file;
        thumbnail += to_thumbnail;
        state.SetIterationTime(to_thumbnail / 1000.0);
        anchor += libtiff_anchor(pixels, anchor_file);
    }
    fs::remove(anchor_file);
    road.close();
    if (n == 0) return;
    const double work = thumbnail - waiting;
    state.counters["stored_ms"] = stored / n;
    state.counters["thumbnail_ms"] = thumbnail / n;
    state.counters["waiting_ms"] = waiting / n;
    state.counters["work_ms"] = work / n;
    state.counters["libtiff_ms"] = anchor / n;
    state.counters["x_libtiff"] = anchor > 0 ? work / anchor : 0;
}

BENCHMARK(BM_ImageReadyToStoredTiffAndThumbnail)
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    zw_rerun_from_private_folder(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

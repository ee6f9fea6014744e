// The radiograph export's own work (the image copied, its adjustments
// baked in, a record of its own) beside the file library's
// TIFFSaveMainRadio of the same pixels alone:
// - a processed export of a 1,024 x 1,280 radiograph to a TIFF file,
//   counter "x_save_main_radio";
// - a processed export of a 2,900 x 1,400 panoramic beside its stored file
//   ("007F.jpg", JPEG), counter "x_save_main_radio".
// Goal for both: 1.3 or less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "bench_scene.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "radiograph_export.h"
#include "synthetic_radiographs.h"
#include "win/files.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_of(auto&& work, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

struct Fixture {
    HGLOBAL intra{}, pano{};
    Fixture() {
        StartBenchWorkstation(32);
        const fs::path root = synthetic_radiographs::BenchFolder("EXBENCH");
        fs::remove_all(root);
        fs::create_directories(root);
        std::strcpy(Context->patientXrayFolder, "C:\\EXBENCH\\");
        intra = MakeWavyRadiograph(1024, 1280);
        pano = MakeWavyRadiograph(2900, 1400);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A record list of one radiograph with adjustments, showing `image`.
HGLOBAL adjusted_record(HGLOBAL image, std::uint8_t kind) {
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
    RadioInfo* r = radio_records::LockRecord(list, 0);
    radio_info::sign(*r);
    r->image_marker = radio_info::kBitmapMarker;
    r->kind = kind;
    std::memcpy(r->base_name, "007", 3);
    r->gamma = 140;
    r->contrast = 30;
    r->brightness = -15;
    r->display_flags = radio_info::kFlagNegative;
    r->working_image = static_cast<std::uint32_t>(image.value);
    GlobalUnlock(list);
    return list;
}

void save_plain(const char* path, HGLOBAL image) {
    HGLOBAL record = synthetic_radiographs::BitmapRadioRecord();
    TIFFSaveMainRadio(path, record, image);
    GlobalFree(record);
}

void report(benchmark::State& state, auto&& exported, auto&& plain) {
    const double mine = seconds_of(exported, 5);
    const double floor = seconds_of(plain, 5);
    state.counters["x_save_main_radio"] = mine / floor;
}

void BM_ExportIntraOralToTiff(benchmark::State& state) {
    Fixture& f = fixture();
    HGLOBAL list = adjusted_record(f.intra, radio_info::kKindIntraOral);
    RadioInfo* r = radio_records::LockRecord(list, 0);
    constexpr char kTarget[] = "C:\\EXBENCH\\export.tif";
    for (auto _ : state)
        if (!ExportRadiographTo(kTarget, *r, 1, 1)) state.SkipWithError("not written");
    report(state, [&] { ExportRadiographTo(kTarget, *r, 1, 1); },
           [&] { save_plain("C:\\EXBENCH\\plain.tif", f.intra); });
    GlobalUnlock(list);
    GlobalFree(list);
}
BENCHMARK(BM_ExportIntraOralToTiff)->Unit(benchmark::kMillisecond);

// Beside the stored file: the earlier copy removed first, as the user
// would have answered Yes to replacing it (the question is not timed).
void BM_ExportPanoramicBeside(benchmark::State& state) {
    Fixture& f = fixture();
    HGLOBAL list = adjusted_record(f.pano, radio_info::kKindPanoramic);
    RadioInfo* r = radio_records::LockRecord(list, 0);
    constexpr char kBeside[] = "C:\\EXBENCH\\007F.jpg";
    auto exported = [&] {
        DeleteFile(kBeside);
        ExportRadiographFile(HWND(), r, 1, 1, 1);
    };
    for (auto _ : state) {
        state.PauseTiming();
        DeleteFile(kBeside);
        state.ResumeTiming();
        ExportRadiographFile(HWND(), r, 1, 1, 1);
    }
    if (GetFileAttributes(kBeside) == INVALID_FILE_ATTRIBUTES) state.SkipWithError("not written");
    report(state, exported, [&] {
        DeleteFile("C:\\EXBENCH\\plain.jpg");
        save_plain("C:\\EXBENCH\\plain.jpg", f.pano);
    });
    GlobalUnlock(list);
    GlobalFree(list);
}
BENCHMARK(BM_ExportPanoramicBeside)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

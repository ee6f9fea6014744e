// The thumbnail browsers and the processed copy of the export:
// - every item of a tooth browser over a patient of 300 radiographs drawn
//   once as the browser's list draws them (each thumbnail read from its
//   file), beside the file library's TIFFGetSmallRadio of the same 300
//   files: counter "x_small_radio" (goal 1.3 or less);
// - a processed copy of a 1,600 x 1,200 radiograph with its adjustments
//   baked in, beside TIFFSaveMainRadio of the same image: counter
//   "x_save_main_radio" (goal 1.15 or less).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "dialog_items.h"
#include "image_export.h"
#include "radfiles/radfiles.h"
#include "radio_images.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "synthetic_radiographs.h"
#include "thumbnail_item.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"

namespace {

namespace fs = std::filesystem;

// Every count below hangs on kFiles: the record block, the references, the files and the total
// BM_SmallRadios expects. Base names are numbered from it with three digits, 001 to 300.
constexpr int kFiles = 300;
constexpr int kWidth = 640, kHeight = 480;
constexpr int kBigWidth = 1600, kBigHeight = 1200;

using Clock = std::chrono::steady_clock;

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty. An
// odd count gives the true middle (index 4 of 9); an even one gives the upper of the two middle
// values.
double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Returns the mean over the rounds, so one slow round raises it; rounds must be at least 1. With 1
// it is a single sample, which the caller can feed to median_of.
double seconds_of(auto&& work, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

// The steps of the constructor depend on each other: StartBenchWorkstation sets Context, the
// folder and extension are then written into it, and write_files builds its paths from that
// folder. The records, references and big image stay allocated for all the benchmarks that share
// the fixture.
struct Fixture {
    HGLOBAL records{};
    std::vector<HGLOBAL> refs;
    std::vector<std::string> files;
    HGLOBAL big{};
    HDC dc{};
    HBITMAP surface{};
    SIZE item{};

    Fixture() {
        StartBenchWorkstation(32);
        CreateSharedGdiObjects(HWND());
        const fs::path root = synthetic_radiographs::BenchFolder("BRBENCH");
        // Files of an earlier run are deleted first; creating OUT then brings back its parent
        // folder as well.
        fs::remove_all(root);
        fs::create_directories(root / "OUT");
        std::strcpy(Context->patientXrayFolder, "C:\\BRBENCH\\");
        // Five bytes: the four characters and the terminating null.
        std::memcpy(Context->fileExtension, ".TIF", 5);
        write_files();
        big = MakeWavyRadiograph(kBigWidth, kBigHeight);
        HDC screen = GetDC(HWND());
        dc = CreateCompatibleDC(screen);
        // The low word is the character width and the high word its height. An 8 x 16 font would
        // give an item of 8 * 8 + 84 = 148 by 16 + 104 = 120 pixels.
        const DWORD letter = GetDcCharSize(dc, SharedGdi.fonts[kDialogFont]);
        item = {8 * LOWORD(letter) + 84, HIWORD(letter) + 104};
        // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and a surface
        // compatible with it would be monochrome too.
        surface = CreateCompatibleBitmap(screen, item.cx, item.cy);
        ReleaseDC(HWND(), screen);
        SelectObject(dc, surface);
    }

    // 300 radiographs over the teeth, each with its thumbnail.
    void write_files() {
        std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight);
        // The ramp wraps at 256: the last pixel is (639 + 2 * 479) / 5 = 319, stored as 63.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[std::size_t(y) * kWidth + x] = std::uint8_t((x + 2 * y) / 5);
        HGLOBAL dib = synthetic_radiographs::GreyBitmapBlock(pixels, kWidth, kHeight);
        // Zeroed memory matters: forget_thumbnails takes a nonzero thumbnail field for a handle to
        // free.
        records = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::size_t(kFiles) * radio_info::kSize);
        for (int n = 0; n < kFiles; ++n) {
            RadioInfo* r = radio_records::LockRecord(records, n);
            radio_info::sign(*r);
            r->image_marker = radio_info::kBitmapMarker;
            r->gamma = 100;
            r->kind = radio_info::kKindIntraOral;
            // The second digit's cycle of 8 contains the first's cycle of 4, so eight pairs occur:
            // 11, 22, 33, 44, 15, 26, 37 and 48. For n = 5 the pair is 26.
            r->tooth[0] = char('1' + n % 4);
            r->tooth[1] = char('1' + n % 8);
            std::snprintf(r->base_name, sizeof r->base_name, "%03d", n + 1);
            std::memcpy(r->date, "02/03/2024", 10);
            // The save takes a handle to a single record, while r points into the middle of the
            // block of 300, so the record is copied into a block of its own.
            HGLOBAL copy = GlobalAlloc(GHND, radio_info::kSize);
            std::memcpy(GlobalLock(copy), r, radio_info::kSize);
            GlobalUnlock(copy);
            const std::string path = std::string(Context->patientXrayFolder) + r->base_name + ".TIF";
            GlobalUnlock(records);
            TIFFSaveMainRadio(path.c_str(), copy, dib);
            GlobalFree(copy);
            files.push_back(path);
            // The reference names the record by the list's handle and its index, not by address,
            // so it stays valid while the movable block is unlocked.
            HGLOBAL ref = GlobalAlloc(GHND, sizeof(RadioRef));
            *static_cast<RadioRef*>(GlobalLock(ref)) = {std::uint32_t(records.value), n};
            GlobalUnlock(ref);
            refs.push_back(ref);
        }
        GlobalFree(dib);
    }

    // Zeroing the field after the free keeps the next pass from freeing the same handle again and
    // lets it load the thumbnail anew.
    void forget_thumbnails() {
        for (int n = 0; n < kFiles; ++n) {
            RadioInfo* r = radio_records::LockRecord(records, n);
            if (r->thumbnail) GlobalFree(HGLOBAL(r->thumbnail));
            r->thumbnail = 0;
            GlobalUnlock(records);
        }
    }

    // Every item drawn once, its thumbnail read from its file.
    void draw_all_items() {
        // Inside the timed work, so each pass pays for all 300 file reads; the cost of freeing the
        // old thumbnails is counted too.
        forget_thumbnails();
        for (int n = 0; n < kFiles; ++n) {
            DRAWITEMSTRUCT d{};
            d.CtlType = ODT_LISTBOX;
            d.itemID = UINT(n);
            d.itemAction = ODA_DRAWENTIRE;
            d.hDC = dc;
            d.rcItem = {0, 0, item.cx, item.cy};
            // The item's data is the handle of its RadioRef block, through which the drawing finds
            // the record.
            d.itemData = ULONG_PTR(refs[std::size_t(n)].value);
            DrawThumbnailItem(&d);
        }
    }

    // Every thumbnail read as the items read it, nothing drawn.
    void read_all_thumbnails() {
        forget_thumbnails();
        for (int n = 0; n < kFiles; ++n) {
            RadioInfo* r = radio_records::LockRecord(records, n);
            LoadRadioThumbnail(r);
            GlobalUnlock(records);
        }
    }

    // Counts a file only when a block came back with both sizes nonzero, so a full pass returns
    // 300.
    int small_radios() const {
        int read = 0;
        for (const std::string& f : files) {
            WORD w = 0, h = 0;
            HGLOBAL raw = TIFFGetSmallRadio(f.c_str(), &w, &h);
            read += raw && w && h;
            if (raw) GlobalFree(raw);
        }
        return read;
    }
};

// Built on the first call and then shared. The library may call a benchmark function several times
// while it settles the iteration count, and the 300 files are not rewritten for each.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ToothBrowserItems(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.draw_all_items();
    // Rounds of the items and of their floor taken in turn, each going first
    // every other round, so that a load changing meanwhile and the caches
    // the one before leaves weigh on both; the ratio of the medians.
    std::vector<double> items, small;
    // Nine rounds, an odd number for the median: the items go first in five, the file reads in
    // four. They run after the state loop, so they add nothing to the benchmark's own reported
    // time.
    for (int round = 0; round < 9; ++round) {
        auto draw = [&] { items.push_back(seconds_of([&] { f.draw_all_items(); }, 1)); };
        auto read = [&] {
            small.push_back(seconds_of([&] { benchmark::DoNotOptimize(f.small_radios()); }, 1));
        };
        if (round % 2) {
            read();
            draw();
        } else {
            draw();
            read();
        }
    }
    state.counters["x_small_radio"] = median_of(items) / median_of(small);
}
BENCHMARK(BM_ToothBrowserItems)->Unit(benchmark::kMillisecond);

void BM_SmallRadios(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        if (f.small_radios() != kFiles) state.SkipWithError("not every thumbnail was read");
}
BENCHMARK(BM_SmallRadios)->Unit(benchmark::kMillisecond);

void BM_ThumbnailReads(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.read_all_thumbnails();
}
BENCHMARK(BM_ThumbnailReads)->Unit(benchmark::kMillisecond);

// The record under the right click: the big radiograph with adjustments.
HGLOBAL adjusted_record(HGLOBAL image) {
    // The record borrows the image: freeing the list leaves the working image to the fixture,
    // which uses it again.
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
    RadioInfo* r = radio_records::LockRecord(list, 0);
    radio_info::sign(*r);
    r->image_marker = radio_info::kBitmapMarker;
    r->kind = radio_info::kKindIntraOral;
    std::memcpy(r->base_name, "BIG", 3);
    // Gamma 100 is neutral, so 140, with contrast, brightness and the negative flag, gives the
    // export real adjustments to bake in.
    r->gamma = 140;
    r->contrast = 30;
    r->brightness = -15;
    r->display_flags = radio_info::kFlagNegative;
    r->working_image = image.value;
    GlobalUnlock(list);
    return list;
}

// Making and freeing the record falls within the timed baseline.
void save_plain(HGLOBAL image) {
    HGLOBAL record = synthetic_radiographs::BitmapRadioRecord();
    TIFFSaveMainRadio("C:\\BRBENCH\\OUT\\PLAIN.TIF", record, image);
    GlobalFree(record);
}

void BM_ProcessedCopy(benchmark::State& state) {
    Fixture& f = fixture();
    HGLOBAL list = adjusted_record(f.big);
    // WriteProcessedCopy takes only a path; the record to export reaches it through this global,
    // which must be set before the first call.
    ExportRecord = {list, 0};
    for (auto _ : state)
        if (!WriteProcessedCopy("C:\\BRBENCH\\OUT\\BIGPr.TIF")) state.SkipWithError("not written");
    const double copy = seconds_of([] { WriteProcessedCopy("C:\\BRBENCH\\OUT\\BIGPr.TIF"); }, 5);
    const double plain = seconds_of([&] { save_plain(f.big); }, 5);
    state.counters["x_save_main_radio"] = copy / plain;
    // Cleared before the list is freed, so the global does not keep a dead handle.
    ExportRecord = {};
    GlobalFree(list);
}
BENCHMARK(BM_ProcessedCopy)->Unit(benchmark::kMillisecond);

void BM_SaveMainRadio(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) save_plain(f.big);
}
BENCHMARK(BM_SaveMainRadio)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

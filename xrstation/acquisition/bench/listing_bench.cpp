// Listing a patient's folder of 500 radiographs (640 x 480, with their
// thumbnails, spread over the teeth) into the tooth index, beside a plain
// readdir of the same folder and a libtiff read of each file's first
// directory (open, width, height, Model and Make, close). The listing
// reports its time over libtiff's as the counter "x_libtiff" (goal: 2 or
// less).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <tiffio.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "patient_folders.h"
#include "radfiles/radfiles.h"
#include "radio_listing.h"
#include "radio_records.h"
#include "store_globals.h"
#include "synthetic_radiographs.h"
#include "tooth_index.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace {

namespace fs = std::filesystem;

// Times the loading of a patient's 500 radiographs into the tooth lists against a libtiff read of
// the same files' headers and a bare directory scan. One Fixture, made on first use, builds the
// folder and holds the context that the global Context points to; the loader fills the lists in
// that context. The lists must be released before each load, so the measured time includes freeing
// them.
constexpr int kFiles = 500;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr long kPatient = 7;

struct Fixture {
    fs::path folder;
    std::vector<std::string> files;
    std::unique_ptr<WorkstationContext> context = std::make_unique<WorkstationContext>();

    Fixture() {
        TIFFSetWarningHandler(nullptr);
        std::memset(context.get(), 0, sizeof(WorkstationContext));
        std::memcpy(context->fileExtension, ".TIF", 5);
        // Must come before the folder calls and write_files, which reads the patient's folder back
        // through Context.
        Context = context.get();
        const fs::path root = synthetic_radiographs::BenchFolder("LISTBENCH");
        fs::remove_all(root);
        fs::create_directories(root);
        std::strcpy(ImageRootFolders.xrays, "C:\\LISTBENCH\\");
        std::strcpy(ImageRootFolders.stills, "C:\\LISTBENCH\\");
        SetPatientXrayFolders(kPatient);
        SetPatientImageFolders(kPatient);
        folder = root / "XRAY" / std::to_string(kPatient);
        write_files();
    }
    // The context is freed with the fixture, so the global pointer is cleared first and does not
    // dangle.
    ~Fixture() { Context = nullptr; }

    // One radiograph per tooth and one without, copied under the 500 names.
    void write_files() {
        std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight);
        // A slanting ramp, so the compressor has real work to do. The value reaches 319 in the
        // last corner and wraps to 63 in a byte.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[std::size_t(y) * kWidth + x] = std::uint8_t((x + 2 * y) / 5);
        HGLOBAL dib = synthetic_radiographs::GreyBitmapBlock(pixels, kWidth, kHeight);
        std::vector<fs::path> teeth;
        for (int t = 0; t <= 32; ++t) {
            HGLOBAL record = synthetic_radiographs::BitmapRadioRecord();
            auto* r = static_cast<RadioInfo*>(GlobalLock(record));
            // t / 8 gives the first digit, 1 to 4, and t % 8 the second, 1 to 8: t = 0 is tooth
            // 11, 9 is 22 and 31 is 48. The last record, t = 32, gets two blanks and so belongs to
            // no tooth.
            r->tooth[0] = t < 32 ? char('1' + t / 8) : ' ';
            r->tooth[1] = t < 32 ? char('1' + t % 8) : ' ';
            GlobalUnlock(record);
            const std::string name = "T" + std::to_string(t) + ".TIF";
            TIFFSaveMainRadio((std::string(Context->patientXrayFolder) + name).c_str(), record,
                              dib);
            GlobalFree(record);
            teeth.push_back(folder / name);
        }
        // Freed after the loop, since all 33 saves use the same bitmap; each record is freed in
        // its own turn.
        GlobalFree(dib);
        for (int n = 1; n <= kFiles; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.TIF", n);
            // Copying spares 500 encodings. File 1 takes template 1, file 33 template 0, and so on
            // round: templates 1 to 5 are used 16 times, the others 15.
            fs::copy_file(teeth[std::size_t(n) % teeth.size()], folder / name);
            files.push_back((folder / name).string());
        }
        // The templates must go, as the folder may hold only the 500 numbered files for the counts
        // checked below.
        for (const fs::path& p : teeth) fs::remove(p);
    }

    // Frees the lists and then clears handles and counts, so a second call finds nothing to free
    // and the next load starts from an empty index.
    void release_index() {
        for (const RecordList& l : XrayLists(*context))
            if (l.list) GlobalFree(l.list);
        std::memset(context->xrayLists, 0, sizeof context->xrayLists);
        std::memset(context->xrayCounts, 0, sizeof context->xrayCounts);
        context->xrayUntoothedList = nullptr;
        context->xrayUntoothedCount = 0;
    }

    int libtiff_headers() const {
        int read = 0;
        for (const std::string& file : files) {
            TIFF* t = TIFFOpen(file.c_str(), "r");
            if (!t) continue;
            std::uint32_t width = 0, height = 0;
            char* model = nullptr;
            char* make = nullptr;
            TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
            TIFFGetField(t, TIFFTAG_MODEL, &model);
            TIFFGetField(t, TIFFTAG_MAKE, &make);
            // A file counts when its width is right, its height is set and it has a Model or a
            // Make. The two strings belong to the open TIFF, so they are tested before TIFFClose.
            read += width == kWidth && height > 0 && (model || make);
            TIFFClose(t);
        }
        return read;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

using Clock = std::chrono::steady_clock;

double seconds_of(auto&& work, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

void BM_LoadPatientRadiographs(benchmark::State& state) {
    Fixture& f = fixture();
    int listed = 0;
    for (auto _ : state) {
        f.release_index();
        LoadPatientRadiographs();
        // Starts again in each pass, so the check after the loop sees the last load alone and not
        // a running sum.
        listed = 0;
        for (const RecordList& l : XrayLists(*f.context)) listed += l.count;
    }
    if (listed != kFiles) state.SkipWithError("not every file was listed");
    const double listing = seconds_of(
        [&] {
            f.release_index();
            LoadPatientRadiographs();
        },
        5);
    const double libtiff = seconds_of([&] { benchmark::DoNotOptimize(f.libtiff_headers()); }, 5);
    state.counters["x_libtiff"] = listing / libtiff;
    // Leaves the shared fixture with an empty index and no list still allocated.
    f.release_index();
}
BENCHMARK(BM_LoadPatientRadiographs)->Unit(benchmark::kMillisecond);

void BM_Readdir(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        int n = 0;
        DIR* d = opendir(f.folder.c_str());
        while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
        if (n != kFiles) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_Readdir)->Unit(benchmark::kMillisecond);

void BM_LibtiffHeaders(benchmark::State& state) {
    Fixture& f = fixture();
    // The count is checked in each pass: files that failed to open would be skipped and make the
    // yardstick look faster than it is.
    for (auto _ : state)
        if (f.libtiff_headers() != kFiles) state.SkipWithError("not every header was read");
}
BENCHMARK(BM_LibtiffHeaders)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

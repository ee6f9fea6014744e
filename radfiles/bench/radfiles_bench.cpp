// The radiograph file library beside libtiff, doing the same work on the
// same image in the same folder: writing a 1,600 x 1,200 8-bit radiograph
// with LZW and horizontal differencing (and its thumbnail directory),
// reading its main image back, and reading its thumbnail.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "radfiles/radfiles.h"
#include "radio_tiff.h"
#include "synthetic_radiographs.h"

namespace {

// 1,600 is a multiple of 4, so a radiograph row padded to 4 bytes is still 1,600 bytes long, and
// both libraries handle rows of the same length.
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
// 16384 / 1600 gives 10 whole rows, so a strip holds 16,000 bytes and the 1,200 rows make 120
// strips. BM_Read_Libtiff places the strips of the radfiles file by this value too, so it must
// match what the library writes.
constexpr int kRowsPerStrip = 16384 / kWidth; // the library's strips above 480 rows

// A radiograph-like image: smooth shading, a few structures and sensor noise.
std::vector<std::uint8_t> radiograph_pixels() {
    std::normal_distribution<double> noise(0, 3);
    return synthetic_radiographs::SyntheticImage(kWidth, kHeight, 42, [&](int x, int y, auto& rng) {
        // Shading runs from 60 at the top left to just under 200 at the bottom right. The raised
        // ellipse also peaks near 200, which leaves room below 255 for the noise.
        double v = 60 + 100.0 * x / kWidth + 40.0 * y / kHeight;
        const double dx = x - 800, dy = y - 600;
        // An ellipse around the image centre with half-axes of 300 and 200 pixels. At row 600, x =
        // 1000 gives 40000 / 90000, about 0.44, and is raised; x = 1100 gives exactly 1 and is
        // not.
        if (dx * dx / 90000 + dy * dy / 40000 < 1) v += 50;
        return v + noise(rng);
    });
}

struct Fixture {
    // The same folder under two names: the radfiles exports take the Windows path, libtiff the
    // Linux one.
    std::string folder = "C:\\BENCH\\";
    std::filesystem::path linux_folder = synthetic_radiographs::BenchFolder("BENCH");
    // Must stay declared above the bitmap, which is built from it: members are initialised in
    // declaration order.
    std::vector<std::uint8_t> pixels = radiograph_pixels();
    // The packed bitmap the workstation hands over: rows bottom-up.
    HGLOBAL dib = synthetic_radiographs::GreyBitmapBlock(pixels, kWidth, kHeight);
    HGLOBAL record = synthetic_radiographs::BitmapRadioRecord();

    Fixture() { TIFFSetWarningHandler(nullptr); }
    std::string radfiles_path() const { return folder + "RADFILES.TIF"; }
    std::string libtiff_path() const { return (linux_folder / "LIBTIFF.TIF").string(); }
    // Our file, under its Linux name, for libtiff to read.
    std::string radfiles_linux_path() const { return (linux_folder / "RADFILES.TIF").string(); }
};

Fixture& fixture() {
    // Built on the first call, which every benchmark makes before its timed loop, so preparing the
    // image is never measured.
    static Fixture f;
    return f;
}

void BM_Write_Radfiles(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        if (TIFFSaveMainRadio(f.radfiles_path().c_str(), f.record, f.dib) != 1)
            state.SkipWithError("write failed");
}
BENCHMARK(BM_Write_Radfiles)->Unit(benchmark::kMillisecond);

void BM_Write_Libtiff(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<std::uint8_t> strip(std::size_t(kRowsPerStrip) * kWidth), thumb(100 * 80);
    // Made once before the loop, so the libtiff time covers writing the thumbnail but not reducing
    // the image to it.
    radfiles::MakeSmallRadio(f.pixels, kHeight, kWidth, thumb, {100, 80});
    for (auto _ : state) {
        TIFF* t = TIFFOpen(f.libtiff_path().c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // Has to follow the compression tag: libtiff knows the predictor field only once the LZW
        // codec is selected.
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        for (int s = 0, row = 0; row < kHeight; ++s, row += kRowsPerStrip) {
            const int rows = std::min(kRowsPerStrip, kHeight - row);
            // libtiff differences its input in place: hand it a copy.
            std::memcpy(strip.data(), f.pixels.data() + std::size_t(row) * kWidth,
                        std::size_t(rows) * kWidth);
            TIFFWriteEncodedStrip(t, s, strip.data(), tmsize_t(rows) * kWidth);
        }
        // Ends the main image's directory and starts an empty one, so the thumbnail's tags are all
        // set afresh below.
        TIFFWriteDirectory(t);
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 100);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 80);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // All 80 rows form one strip, so the single write to strip 0 stores the whole 8,000-byte
        // thumbnail.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 80);
        TIFFWriteEncodedStrip(t, 0, thumb.data(), tmsize_t(thumb.size()));
        // Closing also writes the pending thumbnail directory, so it belongs inside the timed
        // loop.
        TIFFClose(t);
    }
}
BENCHMARK(BM_Write_Libtiff)->Unit(benchmark::kMillisecond);

void BM_Read_Radfiles(benchmark::State& state) {
    Fixture& f = fixture();
    // Writes the file here so that this benchmark can run alone, without BM_Write_Radfiles before
    // it.
    TIFFSaveMainRadio(f.radfiles_path().c_str(), f.record, f.dib);
    for (auto _ : state) {
        WORD w, h;
        HGLOBAL px = TIFFGetMainRadio(f.radfiles_path().c_str(), &w, &h);
        if (!px) state.SkipWithError("read failed");
        // The returned block belongs to the caller; without this, each iteration would leave
        // another whole image allocated.
        GlobalFree(px);
    }
}
BENCHMARK(BM_Read_Radfiles)->Unit(benchmark::kMillisecond);

// libtiff reading the very same file into one block.
void BM_Read_Libtiff(benchmark::State& state) {
    Fixture& f = fixture();
    TIFFSaveMainRadio(f.radfiles_path().c_str(), f.record, f.dib);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(f.radfiles_linux_path().c_str(), "r");
        if (!t) {
            state.SkipWithError("open failed");
            break;
        }
        // Allocated in each iteration, as TIFFGetMainRadio also returns a new block per call.
        std::vector<std::uint8_t> px(std::size_t(kWidth) * (kHeight + 1));
        const tstrip_t strips = TIFFNumberOfStrips(t);
        // Strip s starts at row s * 10: strip 119 begins at byte 1,904,000 and ends at 1,920,000.
        // The size -1 asks for the whole strip.
        for (tstrip_t s = 0; s < strips; ++s)
            TIFFReadEncodedStrip(t, s, px.data() + std::size_t(s) * kRowsPerStrip * kWidth, -1);
        benchmark::DoNotOptimize(px.data());
        TIFFClose(t);
    }
}
BENCHMARK(BM_Read_Libtiff)->Unit(benchmark::kMillisecond);

void BM_Thumbnail_Radfiles(benchmark::State& state) {
    Fixture& f = fixture();
    TIFFSaveMainRadio(f.radfiles_path().c_str(), f.record, f.dib);
    for (auto _ : state) {
        WORD w, h;
        HGLOBAL px = TIFFGetSmallRadio(f.radfiles_path().c_str(), &w, &h);
        if (!px) state.SkipWithError("read failed");
        GlobalFree(px);
    }
}
BENCHMARK(BM_Thumbnail_Radfiles)->Unit(benchmark::kMicrosecond);

void BM_Thumbnail_Libtiff(benchmark::State& state) {
    Fixture& f = fixture();
    TIFFSaveMainRadio(f.radfiles_path().c_str(), f.record, f.dib);
    std::vector<std::uint8_t> thumb(100 * 80);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(f.radfiles_linux_path().c_str(), "r");
        // Directories count from 0, so 1 is the thumbnail behind the main image.
        if (!t || !TIFFSetDirectory(t, 1)) {
            state.SkipWithError("open failed");
            break;
        }
        // The size passed caps the read at the 8,000 bytes the buffer holds.
        TIFFReadEncodedStrip(t, 0, thumb.data(), tmsize_t(thumb.size()));
        benchmark::DoNotOptimize(thumb.data());
        TIFFClose(t);
    }
}
BENCHMARK(BM_Thumbnail_Libtiff)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

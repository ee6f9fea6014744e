// A patient photo imported from a 4,000 x 3,000 24-bit JPEG: ImportPhotoFile
// (decode, reduce by the whole factor 14, write the BMP through its
// temporary file, record it) beside ImageMagick reading the same file,
// reducing it to the same size and writing the same BMP in the same run.
// The time is the import's; the counters give ImageMagick's and the ratio.
#include <benchmark/benchmark.h>

#include <Magick++.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "photo_import.h"
#include "program_state.h"
#include "store_globals.h"
#include "win/files.h"
#include "win/modules.h"
#include "zw/paths.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFolder[] = "C:\\BENCH_PHOTO\\";
constexpr int kWidth = 4000, kHeight = 3000;

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The source photo, a colour gradient with fine stripes as a camera's
// picture has detail everywhere.
bool make_source(const fs::path& file) {
    try {
        Magick::Image image;
        image.size(Magick::Geometry(kWidth, kHeight));
        image.read("gradient:#3060C0-#E0A040");
        image.addNoise(Magick::GaussianNoise);
        image.quality(90);
        image.magick("JPEG");
        image.write(file.string());
        return true;
    } catch (const Magick::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
}

void ImportBesideImageMagick(benchmark::State& state) {
    Magick::InitializeMagick(nullptr);
    LoadLibrary("XRRESEN.DLL");
    CreateDirectory("C:\\BENCH_PHOTO", nullptr);
    std::strcpy(DataFolder, kFolder);
    std::strcpy(ImageRootFolders.stills, kFolder);
    const std::string source = std::string(kFolder) + "SOURCE.JPG";
    const fs::path linux_source = *zw::to_linux_path(source);
    const fs::path magick_target = *zw::to_linux_path(std::string(kFolder) + "MAGICK.BMP");
    if (!make_source(linux_source)) {
        state.SkipWithError("the source JPEG cannot be made");
        return;
    }
    const PhotoSize size = PhotoReduction(kWidth, kHeight);
    double import_ms = 0, magick_ms = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        const int imported = ImportPhotoFile(42, source.c_str());
        const double ms = ms_since(t);
        t = std::chrono::steady_clock::now();
        Magick::Image image;
        image.read(linux_source.string());
        Magick::Geometry exact(std::size_t(size.width), std::size_t(size.height));
        exact.aspect(true);
        image.resize(exact);
        image.magick("BMP3");
        image.write(magick_target.string());
        magick_ms += ms_since(t);
        if (!imported) {
            state.SkipWithError("the import failed");
            break;
        }
        import_ms += ms;
        state.SetIterationTime(ms / 1000);
    }
    const auto count = static_cast<double>(state.iterations());
    state.counters["import_ms"] = import_ms / count;
    state.counters["magick_ms"] = magick_ms / count;
    state.counters["ratio"] = magick_ms > 0 ? import_ms / magick_ms : 0;
}
BENCHMARK(ImportBesideImageMagick)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

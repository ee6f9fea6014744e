// The JPEG library's encoding and decoding of a 2,900 x 1,400 panoramic
// radiograph, as the workstation asks for them through the radiograph file
// library (ordinals 4 and 6), beside the TurboJPEG API doing the same work
// (same image, quality and folder, file written and read) in the same
// process. Ends with the ratios: our time / TurboJPEG's.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "jpeg_codec.h"
#include "radfiles/radfiles.h"
#include "synthetic_radiographs.h"

namespace {

constexpr int kWidth = 2900; // a multiple of 4: the file is exactly the image
constexpr int kHeight = 1400;

// A panoramic-like image: the arch's shading, teeth as bright bands, noise.
std::vector<std::uint8_t> panoramic_pixels() {
    std::normal_distribution<double> noise(0, 4);
    return synthetic_radiographs::SyntheticImage(kWidth, kHeight, 7, [&](int x, int y, auto& rng) {
        const double arch = 700 + 300 * std::cos((x - 1450) / 900.0);
        double v = 50 + 60 * std::exp(-std::pow((y - arch) / 250.0, 2));
        if (std::fabs(y - arch) < 180 && (x / 60) % 2 == 0) v += 70;
        return v + noise(rng);
    });
}

struct Fixture {
    std::vector<std::uint8_t> pixels = panoramic_pixels();
    std::filesystem::path folder = synthetic_radiographs::BenchFolder("PANOBENCH");
    HGLOBAL dib = synthetic_radiographs::GreyBitmapBlock(pixels, kWidth, kHeight);
    HGLOBAL record = synthetic_radiographs::BitmapRadioRecord();
    tjhandle compressor = tjInitCompress();
    tjhandle decompressor = tjInitDecompress();

    static std::string ours() { return "C:\\PANOBENCH\\OURS.JPG"; }
    std::string turbo() const { return (folder / "TURBO.JPG").string(); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Encode_Zwjpeg32(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        if (TIFFSaveMainRadio(Fixture::ours().c_str(), f.record, f.dib) != 1)
            state.SkipWithError("write failed");
}
BENCHMARK(BM_Encode_Zwjpeg32)->Unit(benchmark::kMillisecond);

// TurboJPEG at its fastest: into one buffer of its worst-case size, made
// once and reused, then written to the file.
void BM_Encode_TurboJpeg(benchmark::State& state) {
    Fixture& f = fixture();
    const unsigned long capacity = tjBufSize(kWidth, kHeight, TJSAMP_GRAY);
    unsigned char* jpeg = tjAlloc(static_cast<int>(capacity));
    for (auto _ : state) {
        unsigned long size = capacity;
        if (tjCompress2(f.compressor, f.pixels.data(), kWidth, kWidth, kHeight, TJPF_GRAY, &jpeg,
                        &size, TJSAMP_GRAY, zwjpeg::kQuality, TJFLAG_NOREALLOC) != 0) {
            state.SkipWithError("tjCompress2 failed");
            break;
        }
        std::FILE* out = std::fopen(f.turbo().c_str(), "wb");
        std::fwrite(jpeg, 1, size, out);
        std::fclose(out);
    }
    tjFree(jpeg);
}
BENCHMARK(BM_Encode_TurboJpeg)->Unit(benchmark::kMillisecond);

void BM_Decode_Zwjpeg32(benchmark::State& state) {
    Fixture& f = fixture();
    TIFFSaveMainRadio(Fixture::ours().c_str(), f.record, f.dib);
    for (auto _ : state) {
        WORD w, h;
        HGLOBAL px = TIFFGetMainRadio(Fixture::ours().c_str(), &w, &h);
        if (!px) state.SkipWithError("read failed");
        GlobalFree(px);
    }
}
BENCHMARK(BM_Decode_Zwjpeg32)->Unit(benchmark::kMillisecond);

// The same file, read and decoded into rows of the same length.
void BM_Decode_TurboJpeg(benchmark::State& state) {
    Fixture& f = fixture();
    TIFFSaveMainRadio(Fixture::ours().c_str(), f.record, f.dib);
    const auto path = f.folder / "OURS.JPG";
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        std::vector<unsigned char> jpeg(static_cast<std::size_t>(std::ftell(in)));
        std::fseek(in, 0, SEEK_SET);
        const std::size_t got = std::fread(jpeg.data(), 1, jpeg.size(), in);
        std::fclose(in);
        std::unique_ptr<unsigned char[]> rows(new unsigned char[std::size_t(kWidth) * kHeight]);
        if (got != jpeg.size() ||
            tjDecompress2(f.decompressor, jpeg.data(), jpeg.size(), rows.get(), kWidth, kWidth,
                          kHeight, TJPF_GRAY, 0) != 0)
            state.SkipWithError("tjDecompress2 failed");
        benchmark::DoNotOptimize(rows.get());
    }
}
BENCHMARK(BM_Decode_TurboJpeg)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratios() const {
        std::printf("\nOur layer beside TurboJPEG (time ratio, below 1.10 is the goal):\n");
        for (const char* task : {"Encode", "Decode"}) {
            const auto ours = times_.find(std::string("BM_") + task + "_Zwjpeg32");
            const auto turbo = times_.find(std::string("BM_") + task + "_TurboJpeg");
            if (ours == times_.end() || turbo == times_.end() || turbo->second <= 0) continue;
            std::printf("  %-7s %8.2f ms  vs %8.2f ms  ratio %.3f\n", task, ours->second,
                        turbo->second, ours->second / turbo->second);
        }
    }

  private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}

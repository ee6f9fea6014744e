// Archiving 100 radiographs of 1,024 x 1,280 with their stubs
// (TIFFArchiveFile with reduce on: copy to the archive drive, then the
// stub in place of each radiograph), beside a plain copy of the same 100
// files with the standard library, in the same process and folders.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "radfiles/radfiles.h"
#include "synthetic_radiographs.h"
#include "zw/drive_control.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100;
constexpr int kWidth = 1024;
constexpr int kHeight = 1280;

struct Fixture {
    fs::path local, archive, originals;

    Fixture() {
        const fs::path c = synthetic_radiographs::DriveC();
        local = c / "XRAY" / "00001";
        originals = c / "ORIGINALS";
        archive = c / "ARCHIVE_MEDIUM";
        for (const auto& d : {local, originals, archive}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        zw::drives::DriveSettings r;
        r.folder = archive;
        r.type = 2; // removable
        zw::drives::set('R', r);

        const auto pixels =
            synthetic_radiographs::SyntheticImage(kWidth, kHeight, 5, [](int x, int y, auto& rng) {
                return 60 + (x + y) / 20 + rng() % 8;
            });
        HGLOBAL dib = synthetic_radiographs::GreyBitmapBlock(pixels, kWidth, kHeight);
        HGLOBAL record = synthetic_radiographs::BitmapRadioRecord();
        for (int i = 0; i < kFiles; ++i)
            TIFFSaveMainRadio(("C:\\ORIGINALS\\" + name(i)).c_str(), record, dib);
        GlobalFree(dib);
        GlobalFree(record);
    }
    static std::string name(int i) {
        char n[16];
        std::snprintf(n, sizeof n, "%03d.TIF", i + 1);
        return n;
    }
    // The radiographs in place, and the archive medium empty.
    void reset() const {
        for (int i = 0; i < kFiles; ++i)
            fs::copy_file(originals / name(i), local / name(i),
                          fs::copy_options::overwrite_existing);
        for (const auto& e : fs::directory_iterator(archive)) fs::remove(e.path());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ArchiveWithStubs_100(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        for (int i = 0; i < kFiles; ++i) {
            const std::string from = "C:\\XRAY\\00001\\" + Fixture::name(i);
            const std::string to = "R:\\" + Fixture::name(i);
            if (TIFFArchiveFile(from.c_str(), to.c_str(), 1, 0) != 1) {
                state.SkipWithError("archive failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_ArchiveWithStubs_100)->Unit(benchmark::kMillisecond);

// The floor: the same files copied to the same medium folder, no stubs.
void BM_PlainCopy_100(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        for (int i = 0; i < kFiles; ++i)
            fs::copy_file(f.local / Fixture::name(i), f.archive / Fixture::name(i),
                          fs::copy_options::overwrite_existing);
    }
}
BENCHMARK(BM_PlainCopy_100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

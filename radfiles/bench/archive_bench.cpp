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

#include "packed_dib.h"
#include "radfiles/radfiles.h"
#include "radio_info.h"
#include "win/memory.h"
#include "zw/drive_control.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100;
constexpr int kWidth = 1024;
constexpr int kHeight = 1280;

struct Fixture {
    fs::path local, archive, originals;

    Fixture() {
        zw::attach_linked_modules();
        const fs::path c = *zw::to_linux_path("C:\\");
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

        BITMAPINFOHEADER hdr = packed_dib::make_header(kWidth, kHeight, 8);
        HGLOBAL dib = GlobalAlloc(GHND, packed_dib::total_size(hdr));
        auto* p = static_cast<std::uint8_t*>(GlobalLock(dib));
        std::memcpy(p, &hdr, sizeof hdr);
        std::mt19937 rng(5);
        std::uint8_t* bits = p + packed_dib::bits_offset(hdr);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                bits[std::size_t(y) * kWidth + x] =
                    static_cast<std::uint8_t>(60 + (x + y) / 20 + rng() % 8);
        GlobalUnlock(dib);
        HGLOBAL record = GlobalAlloc(GHND, radio_info::kSize);
        RadioInfo info{};
        radio_info::sign(info);
        info.image_marker = radio_info::kBitmapMarker;
        info.gamma = 100;
        std::memcpy(GlobalLock(record), &info, sizeof info);
        GlobalUnlock(record);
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

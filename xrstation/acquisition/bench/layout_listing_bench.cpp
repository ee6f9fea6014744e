// Listing 999 layout templates into an owner-drawn list box, beside a plain
// opendir/readdir with a read of one record per file and a stable sort by
// upper-cased name. The listing reports its time over the plain one as the
// counter "x_readdir" (goal: 4 or less).
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout_files.h"
#include "layout_lists.h"
#include "program_state.h"
#include "win/list_box.h"
#include "win/messages.h"
#include "win/window.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace {

namespace fs = std::filesystem;

// Times the filling of a list box with 999 layout templates against a plain directory scan that
// reads and sorts the same records without a window. Both benchmarks share one Fixture, made on
// first use, which writes the records into an emptied folder, owns the list box and removes both
// at exit. The ratio comes from five separate rounds of each, run after the benchmark's own loop.
constexpr int kFiles = 999;

struct Fixture {
    fs::path folder;
    HWND list{};

    Fixture() {
        zw::attach_linked_modules();
        std::strcpy(DataFolder, "C:\\LAYBENCH\\");
        folder = *zw::to_linux_path("C:\\LAYBENCH\\STATUS");
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int i = 1; i <= kFiles; ++i) {
            // 37 and 500 have no common factor, so a number comes back only after 500 files: 1 and
            // 501 are both "Layout 037", while 2 is "LAYOUT 074". Such ties make the sort's
            // stability matter.
            StatusLayoutRecord r{};
            // Names out of file order, some equal in upper case.
            std::snprintf(r.name, sizeof r.name, "%s %03d", i % 2 ? "Layout" : "LAYOUT", (i * 37) % 500);
            r.fileNumber = std::uint16_t(i);
            r.tileCount = 4;
            char name[16];
            std::snprintf(name, sizeof name, "%03dstd.sta", i);
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        list = CreateWindow("LISTBOX", "", LBS_OWNERDRAWFIXED, 0, 0, 100, 100, HWND(), HMENU(),
                            nullptr, nullptr);
    }
    ~Fixture() {
        // Goes before DestroyWindow, as it needs a list box that still exists.
        ReleaseLayoutList(list);
        DestroyWindow(list);
        fs::remove_all(folder);
    }

    int plain() const {
        struct Item {
            std::string key;
            std::vector<char> record;
        };
        std::vector<Item> items;
        DIR* dir = opendir(folder.c_str());
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            // The length is tested first, since size() - 4 would wrap round for a shorter name
            // such as "..".
            if (name.size() < 4 || name.substr(name.size() - 4) != ".sta") continue;
            std::vector<char> record(kLayoutRecordSize);
            std::FILE* f = std::fopen((folder / name).c_str(), "rb");
            if (!f) continue;
            const bool whole = std::fread(record.data(), 1, record.size(), f) == record.size();
            std::fclose(f);
            if (!whole) continue;
            // The name field starts at byte 256 of the record. strnlen stops at 30 bytes, so a
            // name without a terminator does not run into the next field.
            std::string key(record.data() + 256, strnlen(record.data() + 256, 30));
            for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
            items.push_back({std::move(key), std::move(record)});
        }
        closedir(dir);
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.key < b.key; });
        return int(items.size());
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

void BM_ListLayoutTemplates(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) ListLayoutTemplates(f.list);
    // The list has been filled many times by now, so a count of exactly 999 also shows that each
    // call replaces the entries and does not add to them.
    if (SendMessage(f.list, LB_GETCOUNT, 0, 0) != kFiles) state.SkipWithError("not every file was listed");
    const double listing = seconds_of([&] { ListLayoutTemplates(f.list); }, 5);
    const double plain = seconds_of([&] { benchmark::DoNotOptimize(f.plain()); }, 5);
    state.counters["x_readdir"] = listing / plain;
}
BENCHMARK(BM_ListLayoutTemplates)->Unit(benchmark::kMillisecond);

void BM_ReaddirAndSort(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.plain());
}
BENCHMARK(BM_ReaddirAndSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Preparing an emulated 64 MB removable card from one 256 KB master file
// (erase, fill with numbered hidden copies, list updates and one message
// dispatched between steps), beside `cp` of the same number of files into
// an empty folder of the same file system in the same run. The ratio tells
// what the preparation's own work costs beside the copies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "card_access.h"
#include "card_preparation.h"
#include "win/files.h"
#include "win/user.h"
#include "zw/drive_control.h"
#include "zw/paths.h"

namespace {

namespace card = camcapture::card;

constexpr std::uint64_t kCard = 64ull << 20;
constexpr std::size_t kMaster = 256 * 1024;

std::filesystem::path g_root;
std::filesystem::path g_master;

void BM_PrepareCard(benchmark::State& state) {
    std::uint64_t copies = 0;
    for (auto _ : state) {
        auto drive = card::open_card('F' - 'A');
        card::PreparationView view;
        std::vector<std::string> list;
        view.pump = [] {
            MSG msg;
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        };
        view.add_image = [&](const std::string& line) { list.push_back(line); };
        view.show_time = [](const std::string&) {};
        view.ticks = [] { return std::uint64_t{0}; };
        // Erased first each time: a prepared card would only be listed.
        drive->erase({});
        const auto result =
            card::prepare_card(*drive, "C:\\MASTER\\one", "C:\\MASTER\\several", view);
        if (result != card::Preparation::Prepared) state.SkipWithError("not prepared");
        copies = list.size();
    }
    state.counters["copies"] = static_cast<double>(copies);
}

void BM_CpSameFiles(benchmark::State& state) {
    const auto target = g_root / "cp-target";
    const int copies = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target);
        state.ResumeTiming();
        // One cp for all the copies, so that the process start is paid once.
        std::string command = "cd '" + target.string() + "' && for k in $(seq -w 1 " +
                              std::to_string(copies) + "); do cp '" + g_master.string() +
                              "' I0$k.cam; done";
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
}

} // namespace

BENCHMARK(BM_PrepareCard)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    g_root = std::filesystem::temp_directory_path() / "camcapture_card_bench";
    std::filesystem::remove_all(g_root);
    std::filesystem::create_directories(g_root / "card");
    setenv("ZENLA_ROOT", g_root.c_str(), 1);
    setenv("ZENLA_DISPLAY", "headless", 1);
    zw::drives::DriveSettings d;
    d.folder = g_root / "card";
    d.type = DRIVE_REMOVABLE;
    d.total_bytes = kCard;
    zw::drives::set('F', d);
    CreateDirectory("C:\\MASTER", nullptr);
    CreateDirectory("C:\\MASTER\\one", nullptr);
    CreateDirectory("C:\\MASTER\\several", nullptr);
    g_master = *zw::to_linux_path("C:\\MASTER\\several\\I.cam");
    std::ofstream(g_master, std::ios::binary) << std::string(kMaster, 'c');
    // The same number of copies as the preparation writes: 64 MB over
    // 256 KB plus one 32 KB cluster.
    const auto copies =
        static_cast<long>(card::copy_count(kCard, 32768, std::vector<std::uint64_t>{kMaster}));
    benchmark::RegisterBenchmark("BM_CpSameFiles", BM_CpSameFiles)
        ->Arg(copies)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_root);
    return 0;
}

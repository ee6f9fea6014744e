// The full-mouth Status window in process, for a patient with one stored
// 640 x 480 radiograph per slot's tooth, no remembered slots and no
// thumbnail read yet: opening it through its first paint, the 20 slots
// filled from the teeth, beside
// reading the same 20 thumbnails with the file library's TIFFGetSmallRadio
// and StretchDIBits of them into a memory context; counter
// "x_small_radios" (goal: 3 or less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "../tests/store_fixture.h"
#include "acquisition.h"
#include "app_palette.h"
#include "new_radiograph.h"
#include "patient_folders.h"
#include "patient_store.h"
#include "private_program_folder.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "small_radio_anchor.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "status_slots.h"
#include "status_window.h"
#include "store_globals.h"
#include "tooth_index.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/test_input.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
// Each slot's first tooth (FDI), slots 101 to 120.
constexpr int kSlotTeeth[kStatusSlots] = {18, 17, 16, 14, 12, 21, 23, 25, 27, 28,
                                          48, 47, 46, 44, 42, 31, 33, 35, 37, 38};

class StatusBench : public store_test::StoreTest {
  public:
    void TestBody() override {}
    void open() {
        SetUp();
        SetPatientXrayFolders(42);
        LoadLibrary("uikit32.dll");
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Modules.program;
        wc.lpszClassName = "StatusBenchMain";
        RegisterClass(&wc);
        WNDCLASS slot{};
        slot.style = CS_DBLCLKS;
        slot.lpfnWndProc = StatusSlotProc;
        slot.hInstance = Modules.program;
        slot.lpszClassName = "XSTATUSLOT";
        RegisterClass(&slot);
        main_ = CreateWindow("StatusBenchMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, HWND(), HMENU(),
                             Modules.program, nullptr);
        CreateSharedGdiObjects(main_);
        BuildAppPalette();
        for (int fdi : kSlotTeeth) {
            SelectedTooth = {fdi / 10 - 1, fdi % 10 - 1};
            hand_over(store_test::grey_dib(kWidth, kHeight));
            SaveNewRadiograph(radio_info::kKindIntraOral);
        }
        SelectedTooth = {-1, 0};
        hand_over(nullptr);
    }
    // The records' thumbnails dropped, so that the window reads them from
    // their files as its peer does.
    static void drop_thumbnails() {
        for (const RecordList& l : XrayLists(*Context))
            for (int i = 0; i < l.count; ++i)
                if (RadioInfo* r = radio_records::LockRecord(l.list, i)) {
                    if (r->thumbnail) GlobalFree(HGLOBAL(r->thumbnail));
                    r->thumbnail = 0;
                    GlobalUnlock(l.list);
                }
    }
    // Closed, with no remembered slots and no thumbnail in memory: what
    // comes before an opening, left out of its time.
    void close() {
        if (HWND(Context->statusWindow)) OpenStatusWindow(0, HWND());
        drop_thumbnails();
        std::memset(reinterpret_cast<char*>(&CurrentPatient.full_mouth), 0, sizeof CurrentPatient.full_mouth);
    }
    // Opened through its first paint; the slots that show a radiograph.
    int open_window() {
        OpenStatusWindow(1, main_);
        zw::test::paint_all();
        int shown = 0;
        for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id) shown += StatusThumbnail(id) ? 1 : 0;
        return shown;
    }
    // The anchor: the 20 thumbnails read from their files and stretched to
    // a slot's size into a memory context.
    int small_radios(HDC memory) {
        if (files_.empty()) {
            char name[16];
            for (int i = 0; i < kStatusSlots; ++i) {
                std::snprintf(name, sizeof name, "%03d.TIF", i + 1);
                files_.push_back(windows_xray_file(name));
            }
        }
        return small_radio_anchor::StretchSmallRadios(
            memory, files_, [](int i) { return RECT{(i % 10) * 60, (i / 10) * 120, (i % 10) * 60 + 56, (i / 10) * 120 + 80}; });
    }
    HWND main_{};
    std::vector<std::string> files_;
};

StatusBench& bench() {
    static StatusBench* b = [] {
        auto* made = new StatusBench;
        made->open();
        return made;
    }();
    return *b;
}

using Clock = std::chrono::steady_clock;

// The mean time of `work`, `prepare` run before each round outside the time.
double seconds_of(auto&& prepare, auto&& work, int rounds) {
    Clock::duration total{};
    for (int i = 0; i < rounds; ++i) {
        prepare();
        const auto start = Clock::now();
        work();
        total += Clock::now() - start;
    }
    return std::chrono::duration<double>(total).count() / rounds;
}

void BM_OpenStatusWindow(benchmark::State& state) {
    StatusBench& b = bench();
    b.close();
    if (b.open_window() != kStatusSlots) {
        state.SkipWithError("a slot shows no radiograph");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        b.close();
        state.ResumeTiming();
        b.open_window();
    }
    small_radio_anchor::MemoryCanvas canvas(1024, 768);
    HDC memory = canvas.dc();
    if (b.small_radios(memory) != kStatusSlots) state.SkipWithError("a thumbnail could not be read");
    const double window = seconds_of([&] { b.close(); }, [&] { b.open_window(); }, 5);
    const double plain = seconds_of([] {}, [&] { b.small_radios(memory); }, 5);
    state.counters["x_small_radios"] = window / plain;
}
BENCHMARK(BM_OpenStatusWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    zw_rerun_from_private_folder(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// One A4 page at 600 dpi with a 1,600 x 1,200 radiograph: drawn on the
// printer DC and written as a PDF document (the whole job), the PDF writer
// alone on the finished page, and beside them img2pdf writing a PDF of the
// same raster (from a PNG of it) in the same run. The counter "vs_img2pdf"
// is the job's time over img2pdf's; the job is to stay under one second.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "../src/byte_sink.h"
#include "../src/pdf_writer.h"
#include "packed_dib.h"
#include "win/files.h"
#include "win/print.h"
#include "win/profile.h"
#include "win/user_draw.h"
#include "zw/folders.h"
#include "zw/paths.h"
#include "zw/printing.h"

// Three benchmarks share one synthetic radiograph, one output folder and one kept page raster,
// each built on first use and then held for the life of the process. print_page draws the page on
// whichever printer it is given: "Bench" is the one being timed, while "Keeper" keeps a copy of
// its page. That copy feeds the PDF writer on its own and, saved as a PNG, img2pdf. Printers are
// WIN.INI entries, so out_folder or page_raster has to run before the first print.
extern char** environ;

namespace {

constexpr int kWidth = 1600, kHeight = 1200;

// A packed DIB in one buffer: header, 256 grey palette entries, then the pixels. info() and bits()
// point into that buffer, so they are valid only while the object lives.
struct Radiograph {
    std::vector<std::uint8_t> block;
    Radiograph() {
        BITMAPINFOHEADER h = packed_dib::make_header(kWidth, kHeight, 8, 256);
        block.resize(packed_dib::total_size(h));
        std::memcpy(block.data(), &h, sizeof(h));
        auto* colours = reinterpret_cast<RGBQUAD*>(block.data() + sizeof(h));
        for (int i = 0; i < 256; ++i)
            colours[i] =
                RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        std::uint8_t* bits = packed_dib::bits(reinterpret_cast<BITMAPINFOHEADER*>(block.data()));
        // The fixed seed gives the same pixels on every run, so timings and PDF sizes stay
        // comparable; the unsigned arithmetic wraps without harm.
        std::uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1103515245u + 12345u;
                // Brightness grows with the squared distance from the centre, plus noise of 0 to
                // 15. At (800, 600) the pixel is 40 to 55; at (0, 0) it would be 40 + 333 or more,
                // which the clamp holds at 255 instead of letting the byte wrap.
                int v = ((x - 800) * (x - 800) + (y - 600) * (y - 600)) / 3000 +
                        static_cast<int>((noise >> 16) & 15);
                bits[static_cast<std::size_t>(y) * packed_dib::row_stride(kWidth, 8) +
                     static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(std::min(255, 40 + v));
            }
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(block.data()); }
    const std::uint8_t* bits() const {
        return block.data() + packed_dib::bits_offset(info()->bmiHeader);
    }
};

const Radiograph& radiograph() {
    static const Radiograph r;
    return r;
}

const std::filesystem::path& out_folder() {
    // The static initialiser registers the "Bench" printer and makes its folder once only.
    // CreateDirectory's result is ignored, so a folder left by an earlier run does no harm.
    static const std::filesystem::path folder = [] {
        WriteProfileString("devices", "Bench", "PDF,C:\\BENCH");
        CreateDirectory("C:\\BENCH", nullptr);
        return *zw::to_linux_path("C:\\BENCH");
    }();
    return folder;
}

void clear_out_folder() {
    // With the error code, a folder that cannot be opened gives an empty loop, and a file that
    // cannot be removed is passed over.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(out_folder(), ec))
        std::filesystem::remove(e.path(), ec);
}

// The page: a caption line and the radiograph at twice its size.
bool print_page(const char* device) {
    HDC dc = CreateDC(nullptr, device, nullptr, nullptr);
    if (!dc) return false;
    DOCINFOA info{sizeof(DOCINFOA), "RAD:012", nullptr, nullptr, 0};
    bool ok = StartDoc(dc, &info) > 0 && StartPage(dc) > 0;
    if (ok) {
        RECT caption{0, 0, GetDeviceCaps(dc, HORZRES), 80};
        DrawText(dc, "Dupont Jean - 12/03/2024 - 36", -1, &caption, DT_CENTER | DT_SINGLELINE);
        SetStretchBltMode(dc, COLORONCOLOR);
        // The 3200 pixel wide image starts at 780, which centres it on 4760 pixels: a 4960 pixel
        // sheet less 100 at each side.
        StretchDIBits(dc, 780, 200, 2 * kWidth, 2 * kHeight, 0, 0, kWidth, kHeight,
                      radiograph().bits(), radiograph().info(), DIB_RGB_COLORS, SRCCOPY);
        ok = EndPage(dc) > 0 && EndDoc(dc) > 0;
    }
    DeleteDC(dc);
    return ok;
}

// The page as the device drew it, kept once.
const zw::gdi::Surface& page_raster() {
    static const zw::gdi::Surface page = [] {
        WriteProfileString("devices", "Keeper", "PDF,C:\\BENCH");
        zw::printing::testing::Behaviour keep;
        keep.keep_pages = true;
        zw::printing::testing::set_behaviour("Keeper", keep);
        // Called for its side effect: the port folder must exist before the page is printed to it.
        out_folder();
        print_page("Keeper");
        clear_out_folder();
        // at(0) throws if no page was kept, so a failed print stops here rather than handing out
        // an empty raster.
        return zw::printing::testing::pages("Keeper").at(0);
    }();
    return page;
}

void BM_PrintPageAt600Dpi(benchmark::State& state) {
    // Done ahead of the loop so that registering the printer is not timed.
    out_folder();
    for (auto _ : state) {
        if (!print_page("Bench")) state.SkipWithError("the page was not printed");
        // Deleting the finished PDF is left out of the timing, and doing it each round keeps
        // documents from piling up.
        state.PauseTiming();
        clear_out_folder();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrintPageAt600Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfWriterAlone(benchmark::State& state) {
    const zw::gdi::Surface& raster = page_raster();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new sink each round makes every document start from empty; declared before the writer,
        // it also outlives it.
        zw::printing::MemorySink sink;
        zw::printing::PdfWriter writer(sink, "RAD:012");
        zw::printing::PdfPage page;
        page.dpi = 600;
        // A4 is 210 x 297 mm, about 4960.6 x 7015.7 pixels at 600 dpi.
        page.physical_width = 4960;
        page.physical_height = 7016;
        page.offset_x = page.offset_y = 100;
        page.raster = &raster;
        writer.add_page(page);
        writer.finish();
        bytes = sink.data.size();
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PdfWriterAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Returns the wall time of one whole img2pdf process, start-up included, or -1 when it cannot be
// started or does not exit with 0.
double seconds_of_img2pdf(const std::filesystem::path& png, const std::filesystem::path& pdf) {
    std::vector<std::string> args{"img2pdf", "--imgsize", "600dpi",     "--pagesize",
                                  "A4",      "-o",        pdf.string(), png.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change or go away until the spawn
    // is done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "img2pdf", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Img2pdfSamePage(benchmark::State& state) {
    const zw::gdi::Surface& raster = page_raster();
    const auto png = zw::user_root() / "bench_page.png";
    const auto pdf = zw::user_root() / "bench_page.pdf";
    zw::gdi::write_png(raster, png);
    // Our whole job, timed in the same run for the ratio.
    auto start = std::chrono::steady_clock::now();
    // page_raster has already built the radiograph and registered "Bench", so this times the job
    // alone.
    print_page("Bench");
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    clear_out_folder();
    double theirs = 0;
    for (auto _ : state) {
        double s = seconds_of_img2pdf(png, pdf);
        if (s < 0) {
            state.SkipWithError("img2pdf is not installed (apt-get install img2pdf)");
            break;
        }
        state.SetIterationTime(s);
        theirs = s;
    }
    // theirs holds the last successful run and stays 0 if there was none, which avoids a division
    // by zero. A job of 0.5 s against 2 s gives 0.25.
    if (theirs > 0) state.counters["vs_img2pdf"] = ours / theirs;
    state.counters["ours_ms"] = ours * 1000;
}
// Manual time makes the figure passed to SetIterationTime the one reported.
BENCHMARK(BM_Img2pdfSamePage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// PrintImage of a 1,600 x 1,200 radiograph and a 2,900 x 1,400 panoramic on
// the PDF printer, A4 portrait at 600 dpi, into the default box (120 mm
// across) and into one across the printable width: the whole job to the
// finished PDF. Each iteration also times, on the same image and the same
// rectangle, the floor the device sets (the platform's own job with one
// StretchDIBits) and ImageMagick (Magick++) putting the image at that size
// on a white A4 page at 600 dpi and writing the page (as a grey PNG: the
// system's ImageMagick policy forbids its PDF coder). The counters vs_floor and
// vs_magick are the job's time over theirs (goal: at most 1.5, below 1).
// Also the 20-image Status sheet and the four bitewings of 1,600 x 1,200
// radiographs in the default box, beside the platform's own job drawing the
// same images into the same rectangles with StretchDIBits (vs_floor).
// And the print command in the single mode on a 1,600 x 1,200 radiograph
// with equalisation on (the options dialog confirmed by script) beside
// PrintImage of the same image and table into the same rectangle:
// vs_print_image is the command's time, without the dialog's wait for its
// scripted answer, over the job's (goal: at most 1.1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app_palette.h"
#include "bench_scene.h"
#include "command_bar.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "pane_props.h"
#include "dibkit/dib_toolkit.h"
#include "page_geometry.h"
#include "print_image.h"
#include "print_sheets.h"
#include "workstation_context.h"
#include "private_program_folder.h"
#include "program_state.h"
#include "settings_store.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/print.h"
#include "win/profile.h"
#include "win/dialog.h"
#include "win/window.h"
#include "zw/paths.h"
#include "zw/test_input.h"

#ifdef VIEWER_PRINT_BENCH_MAGICK
#include <Magick++.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDpi = 600;
constexpr int kPrintableWidth = 4760;
constexpr int kDefaultBoxWidth = 120 * kDpi * 10 / 254; // 120 mm
// Two caption lines of 9 points above the image.
constexpr int kCaptionBand = 2 * (9 * kDpi / 72 + 1);

const std::filesystem::path& out_folder() {
    static const std::filesystem::path folder = [] {
        WriteProfileSection("devices", "\0");
        WriteProfileString("devices", "Bench", "PDF,C:\\BENCH");
        WriteProfileString("windows", "device", "Bench,PDF,C:\\BENCH");
        CreateDirectory("C:\\BENCH", nullptr);
        WriteSetting("RVG", "Imprimante", "Bench, C:\\BENCH");
        return *zw::to_linux_path("C:\\BENCH");
    }();
    return folder;
}

void clear_out_folder() {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(out_folder(), ec)) std::filesystem::remove(e.path(), ec);
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The platform's own job: the same image into the same rectangle with one
// StretchDIBits.
bool floor_job(HGLOBAL image, const RECT& r) {
    HDC dc = CreateDC(nullptr, "Bench", nullptr, nullptr);
    if (!dc) return false;
    DOCINFOA info{sizeof(DOCINFOA), "RAD:bench", nullptr, nullptr, 0};
    bool ok = StartDoc(dc, &info) > 0 && StartPage(dc) > 0;
    if (ok) {
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
        const BYTE* bits = reinterpret_cast<const BYTE*>(h) + h->biSize + DibColorTableBytes(h);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, h->biWidth, h->biHeight, bits,
                      reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS, SRCCOPY);
        GlobalUnlock(image);
        ok = EndPage(dc) > 0 && EndDoc(dc) > 0;
    }
    DeleteDC(dc);
    return ok;
}

#ifdef VIEWER_PRINT_BENCH_MAGICK
void magick_job(HGLOBAL image, const RECT& r) {
    const LONG w = GetDibWidth(image), h = GetDibHeight(image);
    BYTE* bits = LockDibBits(image);
    const int stride = (w + 3) & ~3;
    std::vector<BYTE> top_down(static_cast<std::size_t>(w) * h);
    for (LONG y = 0; y < h; ++y)
        std::memcpy(&top_down[static_cast<std::size_t>(y) * w], bits + static_cast<std::size_t>(h - 1 - y) * stride,
                    static_cast<std::size_t>(w));
    UnlockDib(image);
    Magick::Image picture(static_cast<std::size_t>(w), static_cast<std::size_t>(h), "I", Magick::CharPixel,
                          top_down.data());
    Magick::Geometry size(static_cast<std::size_t>(r.right - r.left), static_cast<std::size_t>(r.bottom - r.top));
    size.aspect(true);
    picture.resize(size);
    Magick::Image page(Magick::Geometry(4960, 7016), Magick::Color("white"));
    page.type(Magick::GrayscaleType);
    page.density(Magick::Geometry(kDpi, kDpi));
    page.composite(picture, r.left + 100, r.top + 100, Magick::OverCompositeOp);
    // Debian's ImageMagick policy forbids the PDF coder; the page is
    // written as a grey PNG instead, Flate-compressed like the PDF's image.
    page.depth(8);
    page.write("PNG8:" + (out_folder() / "magick.png").string());
}
#endif

HGLOBAL make_image(int width, int height) {
    HGLOBAL dib = NewGreyDib(width, height, nullptr);
    BYTE* bits = LockDibBits(dib);
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t n = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
            n ^= n >> 13;
            bits[y * stride + x] =
                BYTE(100 + 80 * std::sin(x / 50.0) * std::cos(y / 70.0) + double((n >> 24) & 15) - 7.5);
        }
    UnlockDib(dib);
    return dib;
}

void print_image(benchmark::State& state, int image_width, int image_height, int box_width) {
    out_folder();
    HGLOBAL image = make_image(image_width, image_height);
    const int box_height = static_cast<int>(static_cast<long long>(box_width) * image_height / image_width);
    const RECT image_rect{0, kCaptionBand, box_width, kCaptionBand + box_height};
    BYTE lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = static_cast<BYTE>(255 - i);
    double job = 0, floor = 0, magick = 0;
    for (auto _ : state) {
        RECT page{0, 0, box_width, kCaptionBand + box_height};
        auto start = Clock::now();
        const int status = PrintImage(image, lut, &page, PackAdjustments(10, -5, 120), 0, "RAD:bench", "Bench Jean",
                                      "12/03/2024", "36", nullptr, nullptr, nullptr);
        const double t = seconds_since(start);
        if (status) state.SkipWithError("the image was not printed");
        if (page.top != image_rect.top) state.SkipWithError("the captions took another height");
        state.SetIterationTime(t);
        job += t;
        clear_out_folder();
        start = Clock::now();
        if (!floor_job(image, image_rect)) state.SkipWithError("the floor job failed");
        floor += seconds_since(start);
        clear_out_folder();
#ifdef VIEWER_PRINT_BENCH_MAGICK
        start = Clock::now();
        magick_job(image, image_rect);
        magick += seconds_since(start);
        clear_out_folder();
#endif
    }
    state.counters["vs_floor"] = floor > 0 ? job / floor : 0;
    state.counters["vs_magick"] = magick > 0 ? job / magick : 0;
    state.counters["floor_ms"] = floor * 1000 / static_cast<double>(state.iterations());
    state.counters["magick_ms"] = magick * 1000 / static_cast<double>(state.iterations());
    GlobalFree(image);
}

// The page rectangles the print options dialog gives the kind's default box
// on an A4 page at 600 dpi.
std::vector<RECT> sheet_rectangles(PrintPageKind kind, int count) {
    PrintPage& p = Context->printPage;
    p = {};
    p.pageWidth = PixelsToTenthsMm(kPrintableWidth, kDpi);
    p.pageHeight = PixelsToTenthsMm(6816, kDpi);
    p.resolutionAcross = p.resolutionDown = kDpi;
    p.captionLine = 9 * kDpi / 72;
    p.captionBand = PixelsToTenthsMm(2 * p.captionLine, kDpi);
    p.imageCount = count;
    for (int i = 0; i < count; ++i) p.imageRects[i] = {0, 0, 1600, 1200};
    SetContentSize(kind, nullptr);
    SetDefaultPrintBox(kind);
    ComputePageRectangles(kind, nullptr, HWND());
    return {p.imageRects, p.imageRects + count};
}

// The floor: every image into its rectangle (moved down one caption line,
// as the jobs print it) with one StretchDIBits each.
bool floor_sheet(const std::vector<HGLOBAL>& images, std::vector<RECT> rects) {
    HDC dc = CreateDC(nullptr, "Bench", nullptr, nullptr);
    if (!dc) return false;
    DOCINFOA info{sizeof(DOCINFOA), "RAD:bench", nullptr, nullptr, 0};
    bool ok = StartDoc(dc, &info) > 0 && StartPage(dc) > 0;
    const int p = 9 * kDpi / 72;
    for (std::size_t i = 0; ok && i < images.size(); ++i) {
        if (!images[i]) continue;
        const RECT& r = rects[i];
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(images[i]));
        const BYTE* bits = reinterpret_cast<const BYTE*>(h) + h->biSize + DibColorTableBytes(h);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, r.left, r.top + p, r.right - r.left, r.bottom - r.top, 0, 0, h->biWidth, h->biHeight, bits,
                      reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS, SRCCOPY);
        GlobalUnlock(images[i]);
    }
    ok = ok && EndPage(dc) > 0 && EndDoc(dc) > 0;
    DeleteDC(dc);
    return ok;
}

void print_sheet(benchmark::State& state, bool bitewings) {
    out_folder();
    const int count = bitewings ? 4 : kStatusSheetImages;
    const std::vector<RECT> rects = sheet_rectangles(bitewings ? PrintPageKind::Four : PrintPageKind::Twenty, count);
    std::vector<HGLOBAL> images;
    for (int i = 0; i < count; ++i) images.push_back(make_image(1600, 1200));
    BYTE lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = static_cast<BYTE>(255 - i);
    const BYTE* luts[4] = {lut, lut, lut, lut};
    const std::uint32_t adjustments[4] = {};
    double job = 0, floor = 0;
    for (auto _ : state) {
        std::vector<RECT> page = rects;
        auto start = Clock::now();
        const int status = bitewings ? PrintFourImages(images.data(), luts, page.data(), adjustments, nullptr,
                                                       nullptr, nullptr, "RAD:BiteWing")
                                     : PrintStatusSheet(images.data(), page.data(), "12/03/2024", "RAD:Status");
        const double t = seconds_since(start);
        if (status) state.SkipWithError("the sheet was not printed");
        state.SetIterationTime(t);
        job += t;
        clear_out_folder();
        start = Clock::now();
        if (!floor_sheet(images, rects)) state.SkipWithError("the floor job failed");
        floor += seconds_since(start);
        clear_out_folder();
    }
    state.counters["vs_floor"] = floor > 0 ? job / floor : 0;
    state.counters["floor_ms"] = floor * 1000 / static_cast<double>(state.iterations());
    for (HGLOBAL image : images) GlobalFree(image);
}

// Wall time and the calling thread's processor time. Everything the print
// does runs on the calling thread; its processor time leaves out the other
// programs of a shared machine taking the processors meanwhile.
struct Instant {
    Clock::time_point wall = Clock::now();
    double cpu = thread_cpu_seconds();

    static double thread_cpu_seconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

struct Spent {
    double wall = 0, cpu = 0;

    void add_since(const Instant& start) {
        const Instant now;
        wall += std::chrono::duration<double>(now.wall - start.wall).count();
        cpu += now.cpu - start.cpu;
    }
    Spent operator-(const Spent& o) const { return {wall - o.wall, cpu - o.cpu}; }
    Spent& operator+=(const Spent& o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

// The options dialog's time on the screen waiting for its scripted answer:
// from being shown (and drawn) to its OK arriving. A user spends it reading
// the dialog, not waiting for the print, so the view's time leaves it out.
Instant dialog_shown;
Spent dialog_wait;
WNDPROC dialog_proc = nullptr;

LRESULT CALLBACK time_the_answer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) dialog_wait.add_since(dialog_shown);
    return CallWindowProc(dialog_proc, dialog, message, wParam, lParam);
}

// The viewer's single pane (item 200 of the viewer) showing an equalised
// 1,600 x 1,200 radiograph.
void print_current_view(benchmark::State& state) {
    out_folder();
    WriteSetting("RVG", "ImpWin", "1");
    WriteSetting("RVG", "Pos Imp", nullptr);
    HWND viewer = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 420, 320, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND pane = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 400, 300, viewer, HMENU(200), HINSTANCE(), nullptr);
    Context->viewerWindow = viewer;
    Context->displayMode = 0;
    HGLOBAL image = make_image(1600, 1200);
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
    RadioInfo* r = radio_records::LockRecord(list, 0);
    radio_info::sign(*r);
    r->image_marker = radio_info::kBitmapMarker;
    r->gamma = 120;
    r->contrast = 10;
    r->brightness = -5;
    r->display_flags = radio_info::kFlagEqualised;
    r->working_image = image.value;
    r->width = 1600;
    r->height = 1200;
    std::memcpy(r->base_name, "001      ", 9);
    std::memcpy(r->date, "12/03/2024", 10);
    GlobalUnlock(list);
    SetPaneProp(pane, pane_props::kList, list.value);
    SetPaneProp(pane, pane_props::kIndex, 0);
    zw::test::on_dialog_shown([](HWND dialog) {
        // Drawn first: the user waits for the dialog to show before reading it.
        UpdateWindow(dialog);
        dialog_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(time_the_answer)));
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        dialog_shown = Instant();
        return true;
    });
    // The table the command makes, for the job alone.
    BYTE lut[256];
    ApplyGammaToLut(lut, 120);
    EqualizeLut(image, lut);
    AdjustLut(lut, FALSE, FALSE, 10, -5);
    Spent view, job, answer;
    RECT printed{};
    auto print_view = [&] {
        dialog_wait = {};
        Spent spent;
        spent.add_since([&] {
            Instant start;
            PrintCurrentView(viewer);
            return start;
        }());
        view += spent - dialog_wait;
        answer += dialog_wait;
        std::memcpy(&printed, reinterpret_cast<const char*>(&Context->printPage.imageRects), sizeof printed);
        if (std::distance(std::filesystem::directory_iterator(out_folder()), {}) != 1)
            state.SkipWithError("the view was not printed");
        clear_out_folder();
    };
    auto print_job = [&] {
        RECT into = printed; // the job moves its top below the captions
        const Instant start;
        if (PrintImage(image, lut, &into, PackAdjustments(10, -5, 120), 0, "RAD:001", "12/03/2024", "", " ",
                       nullptr, nullptr, nullptr))
            state.SkipWithError("the image was not printed");
        job.add_since(start);
        clear_out_folder();
    };
    // The job needs the rectangle the view printed into.
    print_view();
    view = answer = {};
    // Each side goes first in turn, so that neither always follows the
    // other's freed page.
    bool view_first = true;
    for (auto _ : state) {
        const double before = view.wall;
        if (view_first) {
            print_view();
            print_job();
        } else {
            print_job();
            print_view();
        }
        view_first = !view_first;
        state.SetIterationTime(view.wall - before);
    }
    const double n = static_cast<double>(state.iterations());
    // The work, in the thread's processor time; the same in wall time.
    state.counters["vs_print_image"] = job.cpu > 0 ? view.cpu / job.cpu : 0;
    state.counters["vs_print_image_wall"] = job.wall > 0 ? view.wall / job.wall : 0;
    state.counters["print_image_ms"] = job.wall * 1000 / n;
    state.counters["dialog_answer_ms"] = answer.wall * 1000 / n;
    zw::test::on_dialog_shown(nullptr);
    DestroyWindow(viewer);
    Context->viewerWindow = HWND();
    GlobalFree(list);
    GlobalFree(image);
}

} // namespace

int main(int argc, char** argv) {
    zw_rerun_from_private_folder(argv);
    benchmark::Initialize(&argc, argv);
#ifdef VIEWER_PRINT_BENCH_MAGICK
    Magick::InitializeMagick(argv[0]);
#endif
    StartBenchWorkstation(32);
    Modules.language = LoadLibrary("XRRESEN.DLL");
    const struct {
        const char* name;
        int width, height, box;
    } cases[] = {
        {"radiograph_1600x1200/default_box", 1600, 1200, kDefaultBoxWidth},
        {"radiograph_1600x1200/printable_width", 1600, 1200, kPrintableWidth},
        {"panoramic_2900x1400/default_box", 2900, 1400, kDefaultBoxWidth},
        {"panoramic_2900x1400/printable_width", 2900, 1400, kPrintableWidth},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark((std::string("print_image/") + c.name).c_str(),
                                     [c](benchmark::State& s) { print_image(s, c.width, c.height, c.box); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    for (const bool bitewings : {false, true})
        benchmark::RegisterBenchmark(bitewings ? "print_sheet/bitewings_1600x1200" : "print_sheet/status_20x1600x1200",
                                     [bitewings](benchmark::State& s) { print_sheet(s, bitewings); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    benchmark::RegisterBenchmark("print_current_view/single_1600x1200_equalised", print_current_view)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(4);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// plugprobe: loads a sensor plug-in by file name, lists the ordinals that
// resolve, or calls entries in turn and prints their results; an image an
// entry returns can be written as a BMP file.
//
//   plugprobe [--bmp FILE] LIBRARY             prints "ordinals: 2 3 4 ..."
//   plugprobe --printer [--image BMP] [--image2 BMP] [--table FILE]
//             [--overlay BMP] LIBRARY STEP...  the video printer's entries:
//     11:M  one image (M negative: whole page)   12  the page's size
//     15    the sheet, the image in every cell   16:P  the port
//     17    four bitewings of the image          19  the image beside image2
//     20    a colour still                       21  two pages (image, image2)
//   (--table: 256 bytes; --overlay: a one-bit page, set pixels white)
//   plugprobe [--bmp FILE] LIBRARY STEP...     runs the steps in order
//     N[:A[,B...]]       calls ordinal N with those numbers (0x for hex)
//     settext:CLASS:TEXT sends TEXT to the top-level window of CLASS
//
// Exit codes: 0 done, 1 bad command line, 2 the library cannot be loaded,
// 3 a step failed (an ordinal that does not resolve or cannot be called
// from here, no such window, an image that cannot be written).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "packed_dib.h"
#include "sensor_driver.h"
#include "video_printer.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/bmp_file.h"
#include "zw/codepage.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace {

namespace sd = sensor_driver;

// Bounds the listing of ordinals alone; a step may name an ordinal up to 0xFFFF.
constexpr int kHighestOrdinal = 1024;

// One parsed step, in one of two shapes: ordinal set, with args holding its numbers, or ordinal
// empty, with window_class and text filled in. main chooses the runner by ordinal, so the run
// functions for calls dereference it without a test. Both strings are already in Windows-1252.
struct Step {
    std::optional<std::uint16_t> ordinal; // a call, or else a text to send
    std::vector<DWORD> args;
    std::string window_class, text;
};

// Accepts decimal, 0x hexadecimal and 0-prefixed octal, and refuses trailing characters or a value
// above 32 bits. A signed argument is therefore written as its 32-bit pattern, such as 0xFFFFFFFF
// for -1.
std::optional<DWORD> parse_number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (*end || v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<DWORD>(v);
}

std::optional<Step> parse_step(const std::string& s) {
    Step step;
    if (s.rfind("settext:", 0) == 0) {
        // The prefix is 8 characters long, so the class starts at index 8 and must not be empty.
        // Only the first colon after it separates: settext:Edit:a:b sends "a:b" to class Edit. The
        // text itself may be empty.
        const auto colon = s.find(':', 8);
        if (colon == std::string::npos || colon == 8) return std::nullopt;
        step.window_class = zw::utf8_to_cp1252(s.substr(8, colon - 8));
        step.text = zw::utf8_to_cp1252(s.substr(colon + 1));
        return step;
    }
    const auto colon = s.find(':');
    const auto ordinal = parse_number(s.substr(0, colon));
    // The ordinal must fit the 16 bits that MAKEINTRESOURCE carries; 0 is refused as well.
    if (!ordinal || *ordinal == 0 || *ordinal > 0xFFFF) return std::nullopt;
    step.ordinal = static_cast<std::uint16_t>(*ordinal);
    // at stands on the separator before the next number: first the colon, then each comma. For
    // 16:1,0x10 it goes from 2 to 4 to npos and collects 1 and 16. Without a colon the loop does
    // not run, and an empty number, as in 16:, makes the whole step invalid.
    for (std::size_t at = colon; at != std::string::npos;) {
        const auto next = s.find(',', at + 1);
        const auto arg =
            parse_number(s.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        if (!arg) return std::nullopt;
        step.args.push_back(*arg);
        at = next;
    }
    return step;
}

// A number left out of the step counts as 0, so trailing arguments may be omitted.
DWORD arg(const Step& step, std::size_t i) {
    return i < step.args.size() ? step.args[i] : 0;
}

bool write_image(HGLOBAL image, const char* path) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(image));
    // The BMP is built while the block is locked, because p may be used only until GlobalUnlock.
    const auto bmp = zw::gdi::bmp::write_bmp(std::span(p, GlobalSize(image)));
    GlobalUnlock(image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    // An image that cannot be converted still leaves an empty file behind, but is reported as a
    // failure, as is a path that cannot be opened.
    return !bmp.empty() && out.good();
}

// Calls the entry with the signature its ordinal has in the interface;
// nullopt for an ordinal this tool cannot call.
std::optional<DWORD> call(FARPROC entry, const Step& step, BYTE& level, HGLOBAL& image) {
    // The first number doubles as the window handle for the entries that take one; if it is
    // missing the handle is null.
    const HWND window(arg(step, 0));
    switch (*step.ordinal) {
    case sd::kInitRVGMemory:
        return reinterpret_cast<sd::InitRVGMemoryProc>(entry)(window);
    case sd::kFreeRVGMemory:
    case sd::kStartRVGAcquiry:
    case sd::kTestRVGAcquiry:
    case sd::kGetRVGBufferLinearAdress:
    case sd::kStopRVGAcquiry:
    case sd::kPrepareModePlanche:
    case sd::kRefreshPlanche:
        // The ordinals listed above are all called without arguments and share this one procedure
        // type. An ordinal whose signature takes arguments needs its own case, since the cast
        // hides a mismatch from the type checker.
        return reinterpret_cast<sd::FreeRVGMemoryProc>(entry)();
    case sd::kInitRVGAcquiry:
        return reinterpret_cast<sd::InitRVGAcquiryProc>(entry)(arg(step, 0));
    case sd::kSetMonitorSource:
        return reinterpret_cast<sd::SetMonitorSourceProc>(entry)(arg(step, 0));
    case sd::kGetRVGBufferHandle:
        // The handle goes back twice: through image, for run_call to describe, save and free, and
        // as the plain number that is printed.
        image = reinterpret_cast<sd::GetRVGBufferHandleProc>(entry)();
        return image.value;
    case sd::kGrabRVGPCIImage:
        return reinterpret_cast<sd::GrabRVGPCIImageProc>(entry)(window);
    case sd::kSetRvgConfig:
        return reinterpret_cast<sd::SetRvgConfigProc>(entry)(
            arg(step, 0), arg(step, 1), arg(step, 2), arg(step, 3), arg(step, 4), arg(step, 5));
    case sd::kConfigDialog:
        return reinterpret_cast<sd::ConfigDialogProc>(entry)(window);
    case sd::kGetImageLevel:
        return reinterpret_cast<sd::GetImageLevelProc>(entry)(&level);
    default:
        return std::nullopt;
    }
}

// Resolves the ordinal, calls it and prints one line. The returned 0 or 3 tells whether the step
// could be carried out; the entry's own result is printed and does not affect it.
int run_call(HMODULE library, const Step& step, const char* bmp_path) {
    const std::uint16_t n = *step.ordinal;
    FARPROC entry = GetProcAddress(library, MAKEINTRESOURCE(n));
    if (!entry) {
        std::printf("%u -> not exported\n", n);
        return 3;
    }
    // Set before the call so that an entry which leaves the byte alone shows this preset in the
    // output.
    BYTE level = sd::kLevelPreset;
    HGLOBAL image{};
    const auto result = call(entry, step, level, image);
    if (!result) {
        std::printf("%u -> not callable from plugprobe\n", n);
        return 3;
    }
    std::printf("%u -> 0x%08X", n, *result);
    if (sd::result_kind(n) == sd::ReadsAs::Signed16) std::printf(" (i16 %d)", sd::as_i16(*result));
    if (n == sd::kGetImageLevel) std::printf(" (level byte %u)", level);
    int code = 0;
    // Set when the entry returned an image block. The header is read under the lock, and the block
    // is freed here after the optional write, so it must not be used by a later step. When several
    // steps return images, each overwrites the same BMP file and the last one stays.
    if (image) {
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
        std::printf(" (image %dx%d, %u bits, %zu bytes)", h->biWidth, h->biHeight, h->biBitCount,
                    static_cast<std::size_t>(GlobalSize(image)));
        GlobalUnlock(image);
        if (bmp_path && !write_image(image, bmp_path)) code = 3;
        GlobalFree(image);
    }
    std::printf("\n");
    return code;
}

// What the printer's entries print, read from files.
struct PrinterInputs {
    // A null handle stands for an input that was not supplied, and is passed to the entries as it
    // is.
    HGLOBAL image{}, image2{};
    std::vector<BYTE> table; // empty: none
    HBITMAP overlay{};
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies the picture's DIB into a movable global block, the form in which the entries take images.
// The result is null when the file is not a readable BMP or the allocation fails; otherwise the
// caller owns the block.
HGLOBAL image_block(const std::string& path) {
    const auto read = zw::gdi::bmp::read_bmp(read_file(path));
    if (!read.ok()) return HGLOBAL();
    HGLOBAL block = GlobalAlloc(GHND, read.dib.size());
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, read.dib.data(), read.dib.size());
        GlobalUnlock(block);
    }
    return block;
}

// A one-bit picture as a monochrome bitmap: pixels of a non-black colour set.
HBITMAP overlay_bitmap(const std::string& path) {
    const auto read = zw::gdi::bmp::read_bmp(read_file(path));
    // 40 bytes of header and two palette entries of 4 bytes each are the least a one-bit DIB
    // holds.
    if (!read.ok() || read.dib.size() < 40 + 8) return HBITMAP();
    BITMAPINFOHEADER h;
    std::memcpy(&h, read.dib.data(), sizeof h);
    if (h.biBitCount != 1 || h.biWidth <= 0 || h.biHeight == 0) return HBITMAP();
    const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const std::uint8_t* colours = read.dib.data() + h.biSize;
    // Tells for each of the two palette entries whether it is something other than black; the
    // fourth byte of an entry is ignored. The picture therefore comes out the same whichever entry
    // holds the black.
    const bool set[2] = {(colours[0] | colours[1] | colours[2]) != 0,
                         (colours[4] | colours[5] | colours[6]) != 0};
    // DIB rows are padded to 4 bytes, while CreateBitmap takes rows padded to 2. A width of 10
    // gives an in_stride of 4 and an out_stride of 2, so rows cannot be copied as one block.
    const std::size_t in_stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t out_stride = (static_cast<std::size_t>(width) + 15) / 16 * 2;
    const std::uint8_t* rows = colours + 8;
    // The loop below reads in_stride * height bytes from rows, so a picture with fewer is turned
    // away first.
    if (rows + in_stride * height > read.dib.data() + read.dib.size()) return HBITMAP();
    std::vector<std::uint8_t> bits(out_stride * height, 0);
    for (int y = 0; y < height; ++y) {
        // A positive biHeight means the bottom row is stored first, so row 0 of the output is read
        // from the last stored row. With a negative height the order is already top-down.
        const std::uint8_t* row = rows + in_stride * (h.biHeight > 0 ? height - 1 - y : y);
        // The leftmost pixel is the highest bit. Pixel 10 is read from byte 1 with a shift of 5
        // and written with the mask 0x20. bits starts out as zeros, so black pixels need no write.
        for (int x = 0; x < width; ++x)
            if (set[(row[x / 8] >> (7 - x % 8)) & 1]) bits[out_stride * y + x / 8] |= 0x80 >> (x % 8);
    }
    return CreateBitmap(width, height, 1, 1, bits.data());
}

std::optional<DWORD> call_printer(FARPROC entry, const Step& step, const PrinterInputs& in) {
    namespace vp = video_printer;
    // A table of fewer than 256 bytes, the empty one included, is passed as null.
    const BYTE* table = in.table.size() >= 256 ? in.table.data() : nullptr;
    switch (*step.ordinal) {
    case vp::kPrintRVGImage:
        // The step's single number fills both parameters that follow the image.
        return reinterpret_cast<vp::PrintRVGImageProc>(entry)(in.image, arg(step, 0), arg(step, 0),
                                                              table, in.overlay);
    // The page size is printed without a line end, so the result that run_printer_call prints next
    // lands on the same line. The width also serves as the result.
    case vp::kGetRVGPrinterPageDimension: {
        std::uint16_t w = 0, h = 0;
        reinterpret_cast<vp::GetRVGPrinterPageDimensionProc>(entry)(&w, &h);
        std::printf("page %ux%u: ", w, h);
        return w;
    }
    case vp::kImprimePlanche: {
        // The same handle goes into all twenty cells, so one input image is enough to try a full
        // sheet.
        HGLOBAL cells[20];
        for (HGLOBAL& c : cells) c = in.image;
        return reinterpret_cast<vp::ImprimePlancheProc>(entry)(cells, in.overlay);
    }
    case vp::kSelectRVGPrinterPort:
        return reinterpret_cast<vp::SelectRVGPrinterPortProc>(entry)(arg(step, 0));
    case vp::kPrintByTwing: {
        // One image is used four times, in rectangles that divide a 200 by 200 square into
        // quarters.
        const HGLOBAL images[4] = {in.image, in.image, in.image, in.image};
        const RECT places[4] = {{0, 0, 100, 100}, {100, 0, 200, 100}, {0, 100, 100, 200},
                                {100, 100, 200, 200}};
        return reinterpret_cast<vp::PrintByTwingProc>(entry)(images, places, in.overlay);
    }
    case vp::kPrintRVGCompImage:
        return reinterpret_cast<vp::PrintRVGCompImageProc>(entry)(in.image, 0, 0, table, in.image2,
                                                                  0, 0, table, in.overlay);
    case vp::kPrintSTVImage:
        return reinterpret_cast<vp::PrintSTVImageProc>(entry)(in.image, 0, 0, table, in.overlay);
    case vp::kPrintRVGAFNORImage:
        // Each page has its own image, while the table and the overlay are shared by both.
        return reinterpret_cast<vp::PrintRVGAFNORImageProc>(entry)(
            in.image, 0, 0, table, in.overlay, in.image2, 0, 0, table, in.overlay);
    default:
        return std::nullopt;
    }
}

// The printer counterpart of run_call. The entries return no image block to save or free, so one
// line of output and the status 0 or 3 are all there is.
int run_printer_call(HMODULE library, const Step& step, const PrinterInputs& in) {
    const std::uint16_t n = *step.ordinal;
    FARPROC entry = GetProcAddress(library, MAKEINTRESOURCE(n));
    if (!entry) {
        std::printf("%u -> not exported\n", n);
        return 3;
    }
    const auto result = call_printer(entry, step, in);
    if (!result) {
        std::printf("%u -> not callable from plugprobe\n", n);
        return 3;
    }
    std::printf("%u -> 0x%08X\n", n, *result);
    return 0;
}

int run_settext(const Step& step) {
    HWND window = FindWindow(step.window_class.c_str(), nullptr);
    if (!window) {
        std::printf("settext %s -> no such window\n",
                    zw::cp1252_to_utf8(step.window_class).c_str());
        return 3;
    }
    // SendMessage returns after the window has handled the message, so the text needs to live just
    // for this call. Whatever the window answers is printed, and the step counts as done.
    const LRESULT answer =
        SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.text.c_str()));
    std::printf("settext %s -> %ld\n", zw::cp1252_to_utf8(step.window_class).c_str(),
                static_cast<long>(answer));
    return 0;
}

// A Linux path of an existing file becomes its Windows path; anything else
// is a Windows name, looked up as LoadLibrary looks names up.
std::string library_name(const std::string& argument) {
    std::error_code error;
    // The slash is required: a bare name such as sensor.dll is left to LoadLibrary even if a file
    // of that name is in the current directory. The error argument keeps exists from throwing. A
    // path that has no Windows form falls through to the plain conversion below.
    if (argument.find('/') != std::string::npos && std::filesystem::exists(argument, error))
        if (auto windows = zw::to_windows_path(std::filesystem::absolute(argument)))
            return *windows;
    return zw::utf8_to_cp1252(argument);
}

int usage() {
    std::fprintf(stderr,
                 "usage: plugprobe [--bmp FILE] LIBRARY [N[:A,B...] | settext:CLASS:TEXT]...\n"
                 "       plugprobe --printer [--image BMP] [--image2 BMP] [--table FILE]\n"
                 "                 [--overlay BMP] LIBRARY N[:A]...\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const char* bmp_path = nullptr;
    bool printer = false;
    std::string bmp_file, image, image2, table, overlay;
    // Options are taken from the front until the first argument without a leading --, which is the
    // library. An option placed after it would be parsed as a step and rejected.
    while (!args.empty() && args[0].rfind("--", 0) == 0) {
        if (args[0] == "--printer") {
            printer = true;
            args.erase(args.begin());
            continue;
        }
        if (args.size() < 2) return usage();
        if (args[0] == "--bmp")
            bmp_file = args[1];
        else if (args[0] == "--image")
            image = args[1];
        else if (args[0] == "--image2")
            image2 = args[1];
        else if (args[0] == "--table")
            table = args[1];
        else if (args[0] == "--overlay")
            overlay = args[1];
        else
            return usage();
        args.erase(args.begin(), args.begin() + 2);
    }
    // Taken after the loop, since the pointer refers into bmp_file and a repeated --bmp would
    // change that string.
    if (!bmp_file.empty()) bmp_path = bmp_file.c_str();
    if (args.empty()) return usage();
    std::vector<Step> steps;
    // All steps are parsed before the library is loaded, so a mistake in the last one is reported
    // before the first call is made.
    for (std::size_t i = 1; i < args.size(); ++i) {
        auto step = parse_step(args[i]);
        if (!step) return usage();
        steps.push_back(std::move(*step));
    }
    zw::attach_linked_modules();
    HMODULE library = LoadLibrary(library_name(args[0]).c_str());
    if (!library) {
        std::fprintf(stderr, "plugprobe: cannot load %s (error %u)\n", args[0].c_str(),
                     GetLastError());
        return 2;
    }
    PrinterInputs inputs;
    if (printer) {
        if (!image.empty() && !(inputs.image = image_block(image))) {
            std::fprintf(stderr, "plugprobe: cannot read %s\n", image.c_str());
            return 1;
        }
        if (!image2.empty()) inputs.image2 = image_block(image2);
        if (!table.empty()) inputs.table = read_file(table);
        if (!overlay.empty()) inputs.overlay = overlay_bitmap(overlay);
    }
    int code = 0;
    if (steps.empty()) {
        std::printf("ordinals:");
        for (int n = 1; n <= kHighestOrdinal; ++n)
            if (GetProcAddress(library, MAKEINTRESOURCE(n))) std::printf(" %d", n);
        std::printf("\n");
    }
    for (const Step& step : steps) {
        // Steps go on after a failure, and the highest code is kept: results of 0, 3 and 0 make
        // the tool exit with 3.
        code = std::max(code, !step.ordinal ? run_settext(step)
                              : printer     ? run_printer_call(library, step, inputs)
                                            : run_call(library, step, bmp_path));
        // The next entry may hang or bring the process down; flushing here keeps the lines of the
        // finished steps.
        std::fflush(stdout);
    }
    FreeLibrary(library);
    return code;
}

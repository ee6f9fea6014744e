// plugprobe: loads a sensor plug-in by file name, lists the ordinals that
// resolve, or calls entries in turn and prints their results; an image an
// entry returns can be written as a BMP file.
//
//   plugprobe [--bmp FILE] LIBRARY             prints "ordinals: 2 3 4 ..."
//   plugprobe [--bmp FILE] LIBRARY STEP...     runs the steps in order
//     N[:A[,B...]]       calls ordinal N with those numbers (0x for hex)
//     settext:CLASS:TEXT sends TEXT to the top-level window of CLASS
//
// Exit codes: 0 done, 1 bad command line, 2 the library cannot be loaded,
// 3 a step failed (an ordinal that does not resolve or cannot be called
// from here, no such window, an image that cannot be written).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "packed_dib.h"
#include "sensor_driver.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/bmp_file.h"
#include "zw/codepage.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace {

namespace sd = sensor_driver;

constexpr int kHighestOrdinal = 1024;

struct Step {
    std::optional<std::uint16_t> ordinal; // a call, or else a text to send
    std::vector<DWORD> args;
    std::string window_class, text;
};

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
        const auto colon = s.find(':', 8);
        if (colon == std::string::npos || colon == 8) return std::nullopt;
        step.window_class = zw::utf8_to_cp1252(s.substr(8, colon - 8));
        step.text = zw::utf8_to_cp1252(s.substr(colon + 1));
        return step;
    }
    const auto colon = s.find(':');
    const auto ordinal = parse_number(s.substr(0, colon));
    if (!ordinal || *ordinal == 0 || *ordinal > 0xFFFF) return std::nullopt;
    step.ordinal = static_cast<std::uint16_t>(*ordinal);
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

DWORD arg(const Step& step, std::size_t i) {
    return i < step.args.size() ? step.args[i] : 0;
}

bool write_image(HGLOBAL image, const char* path) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(image));
    const auto bmp = zw::gdi::bmp::write_bmp(std::span(p, GlobalSize(image)));
    GlobalUnlock(image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    return !bmp.empty() && out.good();
}

// Calls the entry with the signature its ordinal has in the interface;
// nullopt for an ordinal this tool cannot call.
std::optional<DWORD> call(FARPROC entry, const Step& step, BYTE& level, HGLOBAL& image) {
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
        return reinterpret_cast<sd::FreeRVGMemoryProc>(entry)();
    case sd::kInitRVGAcquiry:
        return reinterpret_cast<sd::InitRVGAcquiryProc>(entry)(arg(step, 0));
    case sd::kSetMonitorSource:
        return reinterpret_cast<sd::SetMonitorSourceProc>(entry)(arg(step, 0));
    case sd::kGetRVGBufferHandle:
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

int run_call(HMODULE library, const Step& step, const char* bmp_path) {
    const std::uint16_t n = *step.ordinal;
    FARPROC entry = GetProcAddress(library, MAKEINTRESOURCE(n));
    if (!entry) {
        std::printf("%u -> not exported\n", n);
        return 3;
    }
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

int run_settext(const Step& step) {
    HWND window = FindWindow(step.window_class.c_str(), nullptr);
    if (!window) {
        std::printf("settext %s -> no such window\n",
                    zw::cp1252_to_utf8(step.window_class).c_str());
        return 3;
    }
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
    if (argument.find('/') != std::string::npos && std::filesystem::exists(argument, error))
        if (auto windows = zw::to_windows_path(std::filesystem::absolute(argument)))
            return *windows;
    return zw::utf8_to_cp1252(argument);
}

int usage() {
    std::fprintf(stderr,
                 "usage: plugprobe [--bmp FILE] LIBRARY [N[:A,B...] | settext:CLASS:TEXT]...\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const char* bmp_path = nullptr;
    if (args.size() >= 2 && args[0] == "--bmp") {
        bmp_path = argv[2];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usage();
    std::vector<Step> steps;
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
    int code = 0;
    if (steps.empty()) {
        std::printf("ordinals:");
        for (int n = 1; n <= kHighestOrdinal; ++n)
            if (GetProcAddress(library, MAKEINTRESOURCE(n))) std::printf(" %d", n);
        std::printf("\n");
    }
    for (const Step& step : steps) {
        code = std::max(code, step.ordinal ? run_call(library, step, bmp_path) : run_settext(step));
        std::fflush(stdout);
    }
    FreeLibrary(library);
    return code;
}

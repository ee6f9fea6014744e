// Stand-in for the panoramic unit's library "KVEX32.DLL". Ordinal 104
// (owner, owner, first offset, second offset in millimetres) answers a
// synthetic 8-bit panoramic image, 1200 x 600, whose grey level at the
// left is the first offset and at the right the second; ordinal 101 (area,
// size) copies at most that much of the 104 bytes of layout B that came
// with the last image (zeros before any; program 11, the implant program,
// after 104); before any image it copies nothing and answers 0. KVEX32_ANSWER
// chooses what 104 answers: unset or "image", "none" (no image) or "rgb"
// (a 24-bit image). Each call appends a line to the file named by
// KVEX32_LOG.
//
// Ordinal 100 (owner) runs a modal exposure window of class "Kvex32Expose"
// with the buttons "Exposer" (1) and "Annuler" (2); the text "expose" or
// "cancel" sent to it (WM_SETTEXT, answer 1) does the same from outside;
// "expose P M C S A KV MA MS OFF" chooses the exposure data as the Digipan
// server's simulator does (default "0 P 0 1 1 70 8 14200 0"). An exposure
// answers a synthetic panoramic (include/synthetic_panoramic.h), grey 40 at
// the left to 200 at the right with a row of teeth; a cancel none. Ordinal 102 takes the patient's image folder.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "packed_dib.h"
#include "pano_exposure_words.h"
#include "synthetic_panoramic.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/controls.h"
#include "win/user.h"
#include "win/window.h"
#include "zw/module.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 600;

// The exposure data of the last image, handed over by 101.
pano_driver::PanoExpoData g_exposure{};
pano_driver::PanoExpoData g_pending{};

void log_line(const std::string& line) {
    const char* path = std::getenv("KVEX32_LOG");
    if (!path || !*path) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string answer_kind() {
    const char* kind = std::getenv("KVEX32_ANSWER");
    return kind && *kind ? kind : "image";
}

HGLOBAL image(int bits, int left, int right) {
    const BITMAPINFOHEADER header =
        packed_dib::make_header(kWidth, kHeight, static_cast<unsigned>(bits));
    HGLOBAL dib = GlobalAlloc(GHND, packed_dib::total_size(header));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!h) return dib;
    std::memcpy(h, &header, sizeof header);
    if (bits == 8)
        for (int i = 0; i < 256; ++i) {
            RGBQUAD& c = packed_dib::colors(h)[i];
            c.rgbRed = c.rgbGreen = c.rgbBlue = static_cast<BYTE>(i);
        }
    std::uint8_t* rows = packed_dib::bits(h);
    const auto stride =
        static_cast<int>(packed_dib::row_stride(kWidth, static_cast<unsigned>(bits)));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * bits / 8; ++x)
            rows[y * stride + x] =
                static_cast<std::uint8_t>((left + (right - left) * x / (kWidth * bits / 8)) & 255);
    GlobalUnlock(dib);
    return dib;
}

[[maybe_unused]] HGLOBAL WINAPI MakePanoramic(HWND, HWND, DWORD first_value, DWORD second_value) {
    // The record's two values are signed offsets.
    const int first = static_cast<int>(first_value), second = static_cast<int>(second_value);
    const std::string kind = answer_kind();
    log_line("104 " + std::to_string(first) + " " + std::to_string(second) + " " + kind);
    if (kind == "none") return HGLOBAL();
    g_exposure = *pano_driver::LayoutBFromWords({"11", "P", "0", "1", "1", "70", "8", "14200", "0"});
    return image(kind == "rgb" ? 24 : 8, first, second);
}

constexpr char kExposeClass[] = "Kvex32Expose";
enum class Outcome { Waiting, Exposed, Cancelled };
Outcome g_outcome = Outcome::Waiting;

LRESULT CALLBACK ExposeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == 1 || LOWORD(wParam) == 2) {
            g_outcome = LOWORD(wParam) == 1 ? Outcome::Exposed : Outcome::Cancelled;
            return 0;
        }
        break;
    case WM_SETTEXT: {
        const std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty() || (words[0] != "expose" && words[0] != "cancel")) return 0;
        if (words[0] == "expose") {
            const auto data = pano_driver::LayoutBFromWords({words.begin() + 1, words.end()});
            if (!data) return 0;
            g_pending = *data;
        }
        log_line("command " + text);
        g_outcome = words[0] == "expose" ? Outcome::Exposed : Outcome::Cancelled;
        return 1;
    }
    case WM_CLOSE:
        g_outcome = Outcome::Cancelled;
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

[[maybe_unused]] HGLOBAL WINAPI Acquire(HWND owner) {
    log_line("100");
    WNDCLASS wc{};
    wc.lpfnWndProc = ExposeProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = kExposeClass;
    RegisterClass(&wc);
    HWND window = CreateWindow(kExposeClass, "KVEX32", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                               100, 100, 240, 110, owner, HMENU(), wc.hInstance, nullptr);
    if (!window) return HGLOBAL();
    CreateWindow("BUTTON", "Exposer", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 40, 100, 24,
                 window, HMENU(1), wc.hInstance, nullptr);
    CreateWindow("BUTTON", "Annuler", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 120, 40, 100, 24,
                 window, HMENU(2), wc.hInstance, nullptr);
    if (owner) EnableWindow(owner, FALSE);
    g_outcome = Outcome::Waiting;
    g_pending = *pano_driver::LayoutBFromWords({});
    MSG msg;
    bool quit = false;
    while (g_outcome == Outcome::Waiting) {
        if (GetMessage(&msg, HWND(), 0, 0) <= 0) {
            quit = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (owner) EnableWindow(owner, TRUE);
    DestroyWindow(window);
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
    const bool exposed = g_outcome == Outcome::Exposed;
    log_line(exposed ? "100 exposed" : "100 cancelled");
    if (!exposed) return HGLOBAL();
    g_exposure = g_pending;
    return synthetic_radiographs::SyntheticPanoramicBlock(
        {.width = kWidth, .height = kHeight, .left = 40, .right = 200, .marker = 0});
}

[[maybe_unused]] DWORD WINAPI ImageFolder(const char* folder) {
    log_line(std::string("102 ") + (folder ? folder : ""));
    return 0;
}

DWORD WINAPI CopyExposureData(void* area, DWORD size) {
    log_line("101 " + std::to_string(size));
    if (!area || size == 0 || g_exposure.b.program_plus_one == 0) return 0; // no image yet
    std::memcpy(area, g_exposure.bytes, std::min<std::size_t>(size, sizeof g_exposure.bytes));
    return 1;
}

BOOL WINAPI Kvex32Main(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

} // namespace

#ifdef KVEX32_WITHOUT_IMAGE
ZW_MODULE_EXPORTS({101, "CopyExposureData", (void*)&CopyExposureData}, )
#elif defined(KVEX32_PANOVEL)
ZW_MODULE_EXPORTS({100, "Acquire", (void*)&Acquire},
                  {101, "CopyExposureData", (void*)&CopyExposureData},
                  {102, "ImageFolder", (void*)&ImageFolder}, )
#else
ZW_MODULE_EXPORTS({100, "Acquire", (void*)&Acquire},
                  {101, "CopyExposureData", (void*)&CopyExposureData},
                  {102, "ImageFolder", (void*)&ImageFolder},
                  {104, "MakePanoramic", (void*)&MakePanoramic}, )
#endif
ZW_MODULE_ENTRY(Kvex32Main)

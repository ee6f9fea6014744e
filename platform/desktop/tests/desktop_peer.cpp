// A small program of the desktop that the multi-process tests start:
//
//   desktop_peer serve <class> [title]   a top-level window; prints "ready <handle>"
//   desktop_peer find <class>            prints the handle FindWindow gives
//   desktop_peer clip-put-dib <w> <h>    an 8-bit grey DIB on the clipboard, then ends
//   desktop_peer clip-put-format <name> <size>   a registered format of that size
//   desktop_peer clip-hold <ms>          holds the clipboard open for a while
//   desktop_peer register <name>         prints RegisterWindowMessage's number
//
// The served window answers WM_SETTEXT commands (see on_command), sums the
// bytes of a WM_COPYDATA, and writes the posted messages it gets into its
// title ("got <message> <wParam> <lParam>").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "packed_dib.h"
#include "win/clipboard.h"
#include "win/core.h"
#include "win/user.h"
#include "zw/desktop.h"

namespace {

long number(const std::string& s) {
    return std::strtol(s.c_str(), nullptr, 0);
}

// The fields of "a:b:c..." after the command word.
std::string field(const std::string& text, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = text.find(':', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    std::size_t end = text.find(':', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string rest_after(const std::string& text, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = text.find(':', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return text.substr(start);
}

// WM_SETTEXT commands:
//   return:<n>                 answers n
//   callback:<hwnd>:<text>     sends <text> back to <hwnd> inside the handler, answers its answer +
//   1 post:<hwnd>:<msg>:<w>:<l>  posts to <hwnd>, answers 1 when posted sleep:<ms> busy without
//   looking at messages, answers 7 modal:<ms>                 looks at messages all along (as a
//   modal dialog does), answers 8 exit                       ends the process inside the handler
//   owned-dialog:<hwnd>        a popup owned by <hwnd>; answers its handle
//   popup                      another top-level window of this thread; answers its handle
//   setprop:<hwnd>:<atom>:<v>  sets a property of one of its windows; getprop:<hwnd>:<atom> reads
//   it paints:<hwnd>, erases:<hwnd>  how many WM_PAINT and WM_ERASEBKGND that window got anything
//   else              kept as the title; answers its length
LRESULT on_command(HWND hwnd, const std::string& text) {
    std::string word = text.substr(0, text.find(':'));
    if (word == "return") return number(field(text, 1));
    if (word == "callback") {
        HWND back(static_cast<std::uint32_t>(number(field(text, 1))));
        std::string payload = rest_after(text, 2);
        return SendMessage(back, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(payload.c_str())) + 1;
    }
    if (word == "post") {
        HWND to(static_cast<std::uint32_t>(number(field(text, 1))));
        return PostMessage(to, static_cast<UINT>(number(field(text, 2))),
                           static_cast<WPARAM>(number(field(text, 3))),
                           static_cast<LPARAM>(number(field(text, 4))));
    }
    if (word == "sleep") {
        usleep(static_cast<useconds_t>(number(field(text, 1)) * 1000));
        return 7;
    }
    if (word == "modal") {
        DWORD end = GetTickCount() + static_cast<DWORD>(number(field(text, 1)));
        while (GetTickCount() < end) {
            MSG m;
            while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
            usleep(2000);
        }
        return 8;
    }
    if (word == "exit") _exit(3);
    if (word == "popup") {
        HWND popup = CreateWindowEx(0, "PeerPopup", "popup", WS_POPUP | WS_VISIBLE, 40, 40, 60, 40,
                                    HWND(), HMENU(), HINSTANCE(), nullptr);
        return static_cast<LRESULT>(popup.value);
    }
    if (word == "setprop" || word == "getprop") {
        HWND target(static_cast<std::uint32_t>(number(field(text, 1))));
        LPCSTR atom = MAKEINTATOM(static_cast<WORD>(number(field(text, 2))));
        if (word == "getprop") return static_cast<LRESULT>(GetProp(target, atom).value);
        return SetProp(target, atom, number(field(text, 3)));
    }
    if (word == "paints" || word == "erases") {
        HWND target(static_cast<std::uint32_t>(number(field(text, 1))));
        return static_cast<LRESULT>(
            GetProp(target, word == "paints" ? "PeerPaints" : "PeerErases").value);
    }
    if (word == "owned-dialog") {
        HWND owner(static_cast<std::uint32_t>(number(field(text, 1))));
        HWND popup = CreateWindowEx(0, "PeerPopup", "owned", WS_POPUP, 10, 10, 50, 50, owner,
                                    HMENU(), HINSTANCE(), nullptr);
        return static_cast<LRESULT>(popup.value);
    }
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return static_cast<LRESULT>(text.size());
}

// Counts the paints and erases of a window in its properties.
LRESULT count_paint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT || message == WM_ERASEBKGND) {
        const char* name = message == WM_PAINT ? "PeerPaints" : "PeerErases";
        SetProp(hwnd, name, static_cast<ULONG_PTR>(GetProp(hwnd, name).value) + 1);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK peer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
        return count_paint(hwnd, message, wParam, lParam);
    case WM_SETTEXT:
        return on_command(hwnd, reinterpret_cast<const char*>(lParam));
    case WM_COPYDATA: {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // FNV-1a over the bytes, mixed with dwData: the test computes the same.
        std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(cds->dwData);
        const auto* p = static_cast<const std::uint8_t*>(cds->lpData);
        for (DWORD i = 0; i < cds->cbData; ++i) h = (h ^ p[i]) * 16777619u;
        return static_cast<LRESULT>(h & 0x7FFFFFFF);
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        if (message >= WM_USER) {
            char title[96];
            std::snprintf(title, sizeof title, "got %u %ld %ld", message, static_cast<long>(wParam),
                          static_cast<long>(lParam));
            DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int serve(const char* class_name, const char* title) {
    WNDCLASS wc{};
    wc.lpfnWndProc = peer_proc;
    wc.lpszClassName = class_name;
    RegisterClass(&wc);
    WNDCLASS popup{};
    popup.lpfnWndProc = count_paint;
    popup.lpszClassName = "PeerPopup";
    RegisterClass(&popup);
    HWND hwnd = CreateWindowEx(0, class_name, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
    if (!hwnd) return 2;
    ShowWindow(hwnd, SW_SHOW);
    std::printf("ready %u\n", hwnd.value);
    std::fflush(stdout);
    MSG m;
    while (GetMessage(&m, HWND(), 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return 0;
}

int put_dib(int width, int height) {
    BITMAPINFOHEADER h = packed_dib::make_header(width, height, 8);
    std::size_t size = packed_dib::total_size(h);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
    std::memcpy(p, &h, sizeof h);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(p);
    for (int i = 0; i < 256; ++i)
        packed_dib::colors(header)[i] =
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    std::uint8_t* bits = packed_dib::bits(header);
    for (std::size_t i = 0; i < packed_dib::image_size(h); ++i)
        bits[i] = static_cast<std::uint8_t>(i * 7 + 3);
    GlobalUnlock(block);
    if (!OpenClipboard(HWND())) return 2;
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
    std::printf("size %zu\n", size);
    return 0;
}

int put_format(const char* name, std::size_t size) {
    UINT format = RegisterClipboardFormat(name);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
    for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    GlobalUnlock(block);
    if (!OpenClipboard(HWND())) return 2;
    EmptyClipboard();
    SetClipboardData(format, block);
    CloseClipboard();
    std::printf("format %u\n", format);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!zw::desktop::attached()) return 9;
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc > 2) return serve(argv[2], argc > 3 ? argv[3] : "peer");
    if (mode == "find" && argc > 2) {
        std::printf("%u\n", FindWindow(argv[2], nullptr).value);
        return 0;
    }
    if (mode == "clip-put-dib" && argc > 3) return put_dib(std::atoi(argv[2]), std::atoi(argv[3]));
    if (mode == "clip-put-format" && argc > 3)
        return put_format(argv[2], static_cast<std::size_t>(std::atol(argv[3])));
    if (mode == "clip-hold" && argc > 2) {
        if (!OpenClipboard(HWND())) return 2;
        std::printf("holding\n");
        std::fflush(stdout);
        usleep(static_cast<useconds_t>(std::atoi(argv[2]) * 1000));
        CloseClipboard();
        return 0;
    }
    if (mode == "register" && argc > 2) {
        std::printf("%u\n", RegisterWindowMessage(argv[2]));
        return 0;
    }
    std::fprintf(stderr, "desktop_peer: unknown mode\n");
    return 1;
}

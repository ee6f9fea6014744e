/*
 * Plays the Digipan unit behind a hidden window. ServerProc hands the text of a WM_SETTEXT to
 * command, whose answer travels back as the message result; control texts go on to simulate. An
 * acquisition opens in start_acquisition, and its buttons, its closing or a control text lead to
 * end_acquisition, which leaves the result in the shared g. put_image and put_exposure publish
 * that result on the clipboard, so both answer 0 until an exposure has ended the latest
 * acquisition.
 */
#include "digipan_server.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

#include "devkit/clipboard_dib.h"
#include "pano_driver.h"
#include "pano_exposure_words.h"
#include "simcontrol/sim_control.h"
#include "synthetic_panoramic.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/wow_handles.h"

namespace zwdgp16 {
namespace {

struct State {
    HINSTANCE instance{};
    HWND server{};
    HWND acquisition{};
    // Cleared by the XrayOpen it refuses, while noImage, emptyImage and noExposure stay set once a
    // control text has set them.
    bool refuseOpen = false;
    bool noImage = false;
    bool emptyImage = false;
    bool noExposure = false;
    bool exposed = false;
    std::vector<std::uint8_t> exposure;
} g;

void log_text(const std::string& text) {
    HANDLE f = CreateFile(kLogFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    SetFilePointer(f, 0, nullptr, FILE_END);
    const std::string line = text + "\r\n";
    DWORD written = 0;
    WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(f);
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Stores the result first, then clears g.acquisition before DestroyWindow, so that messages sent
// during the destruction find no current acquisition. Without an open window only the result
// changes.
void end_acquisition(bool exposed, std::vector<std::uint8_t> exposure) {
    g.exposed = exposed;
    g.exposure = std::move(exposure);
    if (g.acquisition) {
        HWND window = g.acquisition;
        g.acquisition = HWND();
        DestroyWindow(window);
    }
}

LRESULT CALLBACK AcquisitionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        end_acquisition(LOWORD(wParam) == IDOK,
                        LOWORD(wParam) == IDOK ? ExposureBlock({}) : std::vector<std::uint8_t>{});
        return 0;
    }
    if (message == WM_CLOSE) {
        // DefWindowProc would destroy the window by itself and leave a stale handle in
        // g.acquisition.
        end_acquisition(false, {});
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A repeated start keeps the open window but drops the previous result, so an old exposure can no
// longer be fetched. The handle goes back in its 16-bit form.
LRESULT start_acquisition() {
    if (!g.acquisition) {
        g.acquisition = CreateWindow(kAcquisitionClass, "Digipan", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                     120, 120, 260, 110, HWND(), HMENU(), g.instance, nullptr);
        CreateWindow("BUTTON", "Exposition", WS_CHILD | WS_VISIBLE, 10, 40, 110, 24, g.acquisition,
                     HMENU(IDOK), g.instance, nullptr);
        CreateWindow("BUTTON", "Annuler", WS_CHILD | WS_VISIBLE, 130, 40, 110, 24, g.acquisition,
                     HMENU(IDCANCEL), g.instance, nullptr);
    }
    g.exposed = false;
    g.exposure.clear();
    return WOWHandle16(HANDLE(g.acquisition.value), WOW_TYPE_HWND);
}

LRESULT put_image() {
    if (!g.exposed || g.noImage) return 0;
    HGLOBAL block = g.emptyImage ? GlobalAlloc(GMEM_MOVEABLE, 0) : PanoramicImage();
    if (!block) return 0;
    if (!OpenClipboard(g.server)) {
        // SetClipboardData passes the block to the system, so it is freed here only while it is
        // still ours.
        GlobalFree(block);
        return 0;
    }
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
    return 1;
}

// Follows the same steps as put_image. EmptyClipboard also removes an image put there before, so a
// client has to take the image before it asks for the exposure. g.exposure is kept, so the
// question can be repeated.
LRESULT put_exposure() {
    if (!g.exposed || g.noExposure || g.exposure.empty()) return 0;
    const UINT format = RegisterClipboardFormat(pano_driver::kClipboardFormat);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, g.exposure.size());
    if (!block) return 0;
    std::memcpy(GlobalLock(block), g.exposure.data(), g.exposure.size());
    GlobalUnlock(block);
    if (!OpenClipboard(g.server)) {
        GlobalFree(block);
        return 0;
    }
    EmptyClipboard();
    SetClipboardData(format, block);
    CloseClipboard();
    return 1;
}

// The words start after the control prefix. "expose" and "cancel" need an open acquisition window;
// the switches work at any time, and their assignments yield true, hence the answer 1.
LRESULT simulate(const std::vector<std::string>& w) {
    if (w.empty()) return 0;
    const std::string& what = w[0];
    if (what == "expose") {
        if (!g.acquisition) return 0;
        std::vector<std::uint8_t> block =
            ExposureBlock(std::vector<std::string>(w.begin() + 1, w.end()));
        // Unusable words answer 0 and leave the acquisition open for another try.
        if (block.empty()) return 0;
        end_acquisition(true, std::move(block));
        return 1;
    }
    if (what == "cancel") {
        if (!g.acquisition) return 0;
        end_acquisition(false, {});
        return 1;
    }
    if (what == "refuse") return g.refuseOpen = true;
    if (what == "noimage") return g.noImage = true;
    if (what == "emptyimage") return g.emptyImage = true;
    if (what == "noexpo") return g.noExposure = true;
    return 0;
}

// Logs before parsing, so blank and unknown texts are recorded too. Control texts are tried first;
// otherwise the first word alone decides and further words are ignored.
LRESULT command(const std::string& text) {
    log_text(text);
    const std::vector<std::string> w = words_of(text);
    if (w.empty()) return 0;
    if (const auto control = simcontrol::ControlWords(text)) return simulate(*control);
    if (w[0] == "XrayOpen") {
        if (g.refuseOpen) {
            g.refuseOpen = false;
            return 0;
        }
        return 1;
    }
    if (w[0] == "XrayStartAcqPano") return start_acquisition();
    if (w[0] == "GetPanoImage") return put_image();
    if (w[0] == "GetPanoExpoData") return put_exposure();
    if (w[0] == "XrayClose") return 1;
    return 0;
}

LRESULT CALLBACK ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        // The text is not passed on to DefWindowProc, so the window keeps its title.
        return command(lParam ? reinterpret_cast<const char*>(lParam) : "");
    case WM_CLOSE:
        log_text("WM_CLOSE");
        // The acquisition window has no owner, so destroying the server window would not take it
        // along.
        if (g.acquisition) DestroyWindow(g.acquisition);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

std::vector<std::uint8_t> ExposureBlock(const std::vector<std::string>& words) {
    const std::optional<pano_driver::PanoExpoData> d = pano_driver::LayoutBFromWords(words);
    if (!d) return {};
    return {d->bytes, d->bytes + pano_driver::kPluginExposureSize};
}

HGLOBAL PanoramicImage() {
    return synthetic_radiographs::SyntheticPanoramicBlock({.width = kImageWidth, .height = kImageHeight});
}

bool CreateServerWindow(HINSTANCE instance) {
    // start_acquisition needs the instance later, when a command arrives.
    g.instance = instance;
    WNDCLASS wc{};
    wc.lpfnWndProc = ServerProc;
    wc.hInstance = instance;
    wc.lpszClassName = kServerClass;
    RegisterClass(&wc);
    WNDCLASS acq{};
    acq.lpfnWndProc = AcquisitionProc;
    acq.hInstance = instance;
    acq.lpszClassName = kAcquisitionClass;
    RegisterClass(&acq);
    g.server = CreateWindow(kServerClass, "Digipan", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                            instance, nullptr);
    return g.server != HWND();
}

} // namespace zwdgp16

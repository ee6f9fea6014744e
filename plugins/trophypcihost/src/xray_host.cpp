/*
 * Serves text commands sent to a hidden window by driving XRAY.DLL, which is loaded on demand.
 * HostWndProc hands WM_SETTEXT to HostCommandAnswer, which opens, prepares or closes the library,
 * or reads and writes the registry modes. The library is given the host window when it is opened;
 * an image arriving there as WM_USER goes through ForwardXrayImage to the clipboard, and then the
 * client is notified. The steps share the one state g, so preparing has an effect only after an
 * open that answered 2.
 */
#include "xray_host.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "devkit/clipboard_dib.h"
#include "devkit/server_notices.h"
#include "host_command.h"
#include "win/bitmap_types.h"
#include "win/clipboard.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/registry.h"
#include "win/message_box.h"
#include "win/user.h"
#include "win/version.h"
#include "win/wow_handles.h"
#include "xray_api.h"

namespace trophypcihost {
namespace {

// The state of the one session. The function pointers lead into module and are valid only while it
// stays loaded, so they are cleared together with it.
struct Library {
    HMODULE module{};
    xray_api::XRAYOpenProc open{};
    xray_api::XRAYCloseProc close{};
    xray_api::XRAYPrepareAcquisitionProc prepare{};
    xray_api::XRAYResolutionProc resolution{};
    xray_api::XRAYSizeProc size{};
    int open_answer = 0; // 0 closed; 1 or 2 open (2: prepare each exposure)
    HWND client{};
} g;

// The system folder is current only during the first attempt. The old folder is put back before
// the second one, so the process keeps its current folder whichever attempt succeeds.
HMODULE load_xray_library() {
    char current[MAX_PATH] = {};
    char system[MAX_PATH] = {};
    GetCurrentDirectory(sizeof current, current);
    GetSystemDirectory(system, sizeof system);
    SetCurrentDirectory(system);
    HMODULE module = LoadLibrary("XRAY.DLL");
    SetCurrentDirectory(current);
    if (!module) module = LoadLibrary("XRAY.DLL");
    return module;
}

// XRAYClose must run before FreeLibrary, because its code lies in the module. Resetting g drops
// the pointers that no longer lead anywhere, while the client is kept: on a reopen
// HostCommandAnswer has already stored the new one.
void CloseXrayDll() {
    if (g.close) g.close();
    if (g.module) FreeLibrary(g.module);
    const HWND client = g.client;
    g = {};
    g.client = client;
}

// Opens the library for the host window: 0 when it is missing, of version 2
// or later, or refuses to open; else its open answer.
int OpenXrayDll(HWND host) {
    g.module = load_xray_library();
    if (!g.module) return 0;
    char path[MAX_PATH] = {};
    GetModuleFileName(g.module, path, sizeof path);
    // Only the first character is compared: "1.5" passes and "2.0" is turned away. A file without
    // a version text is accepted.
    if (const auto version = GetFileVersionText(path); version && !version->empty() && (*version)[0] >= '2') {
        FreeLibrary(g.module);
        g.module = HMODULE();
        return 0;
    }
    g.open = reinterpret_cast<xray_api::XRAYOpenProc>(GetProcAddress(g.module, "XRAYOpen"));
    g.close = reinterpret_cast<xray_api::XRAYCloseProc>(GetProcAddress(g.module, "XRAYClose"));
    g.prepare = reinterpret_cast<xray_api::XRAYPrepareAcquisitionProc>(GetProcAddress(g.module, "XRAYPrepareAcquisition"));
    g.resolution = reinterpret_cast<xray_api::XRAYResolutionProc>(GetProcAddress(g.module, "XRAYResolution"));
    g.size = reinterpret_cast<xray_api::XRAYSizeProc>(GetProcAddress(g.module, "XRAYSize"));
    // The module stays in g here, as it does when XRAYOpen refuses, and is released by the next
    // close or open command or when the window is destroyed.
    if (!g.open) return 0;
    return g.open(host, "TROPHY", -1);
}

LRESULT PrepareXray() {
    // An open answer of 1, or a negative one, ends here with 0. A 0 from the library's prepare
    // call means success and becomes the answer 1.
    if (g.open_answer != 2 || !g.prepare) return 0;
    if (g.prepare() != 0) return 0;
    MessageBeep(0xFFFFFFFF);
    return 1;
}

// 1 with the value written, 0 when the key cannot be opened.
LRESULT write_mode(const char* value_name, std::uint32_t mode) {
    HKEY key{};
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, kRegistryKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return 0;
    char text[16];
    // The number arrives in hexadecimal but is stored as decimal text: "XraySetAEC 10" writes
    // "16". The longest result, a negative number of ten digits, fits with its ending zero.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(mode));
    const LONG set = RegSetValueEx(key, value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                   static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
    return set == ERROR_SUCCESS ? 1 : 0;
}

// Answers 1 when the key or the value cannot be read.
LRESULT read_cable_mode() {
    HKEY key{};
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, kRegistryKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return 1;
    char text[16] = {};
    // One byte is held back, so the zeroed buffer still ends the text when the stored value has no
    // ending zero.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const bool read = RegQueryValueEx(key, "Synchro", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                      ERROR_SUCCESS;
    RegCloseKey(key);
    return read ? std::atoi(text) : 1;
}

// The library's block copied to the clipboard (the library's freed), with
// the pixel size when the library knows it; then the client is told.
void ForwardXrayImage(HWND host, HGLOBAL block) {
    // This function owns the library's block and frees it whether or not the copy succeeded; from
    // here on only the copy is handled.
    HGLOBAL copy = devkit::CopyDib(block);
    GlobalFree(block);
    if (!copy) return;
    double x = 0, y = 0;
    // The size check covers the header fields written below. Taking x and y as millimetres per
    // pixel, 0.04 becomes 25000 pixels per metre; an axis at 0 keeps the value the library put
    // there.
    if (g.resolution && g.resolution(&x, &y) && GlobalSize(copy) >= sizeof(BITMAPINFOHEADER)) {
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(copy));
        if (x > 0) header->biXPelsPerMeter = static_cast<LONG>(1000.0 / x);
        if (y > 0) header->biYPelsPerMeter = static_cast<LONG>(1000.0 / y);
        GlobalUnlock(copy);
    }
    if (!OpenClipboard(host)) {
        // The clipboard becomes the owner only through SetClipboardData, so a copy that never gets
        // there has to be freed here.
        GlobalFree(copy);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_DIB, copy);
    CloseClipboard();
    // Posted only after CloseClipboard, so the client does not find the clipboard still held by
    // the host when the notice arrives.
    if (g.client) PostMessage(g.client, WM_USER, devkit::kNoticeImageOnClipboard, 1);
}

} // namespace

std::optional<std::string> GetFileVersionText(const char* file) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(file, &handle);
    if (!size) return std::nullopt;
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfo(file, handle, size, info.data())) return std::nullopt;
    char query[64] = "\\StringFileInfo\\040904E4\\FileVersion";
    void* translation = nullptr;
    UINT length = 0;
    // The first entry is a pair of words, language then code page, and the query needs them as
    // eight hexadecimal digits in that order: 0x0409 and 0x04E4 give "040904E4".
    if (VerQueryValue(info.data(), "\\VarFileInfo\\Translation", &translation, &length) && length >= 4) {
        WORD pair[2];
        std::memcpy(pair, translation, sizeof pair);
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%08lX\\FileVersion",
                      static_cast<unsigned long>(pair[0]) * 65536ul + pair[1]);
    }
    void* text = nullptr;
    if (!VerQueryValue(info.data(), query, &text, &length) &&
        !VerQueryValue(info.data(), "\\StringFileInfo\\040904E4\\FileVersion", &text, &length))
        return std::nullopt;
    // The text lies inside info, so it is copied before that buffer goes away.
    return std::string(static_cast<const char*>(text));
}

LRESULT HostCommandAnswer(HWND host, const char* text) {
    const HostCommand c = ReadHostCommand(text ? text : "");
    if (c.word == "XrayOpen") {
        // The client sends its window handle as a 16-bit number, which WOWHandle32 turns into a
        // full handle; higher bits are dropped.
        g.client = HWND(WOWHandle32(static_cast<WORD>(c.number(0) & 0xFFFF), WOW_TYPE_HWND));
        // A session opened again closes the library first, so it is never
        // loaded twice nor left open behind the new state.
        if (g.module) CloseXrayDll();
        g.open_answer = OpenXrayDll(host);
        return g.open_answer;
    }
    if (c.word == "XrayPrepareAcquisition") return g.open_answer ? PrepareXray() : 0;
    if (c.word == "XrayClose") {
        // After a refused open the answer is 0 but the module is still loaded, so both are
        // checked.
        if (g.open_answer || g.module) CloseXrayDll();
        return 1;
    }
    if (c.word == "XrayAbort") return 1;
    if (c.word == "XraySetCCX") return write_mode("Synchro", c.number(0));
    if (c.word == "XraySetAEC") return write_mode("WithAEC", c.number(0));
    if (c.word == "XrayGetCCX") return read_cable_mode();
    return 0;
}

LRESULT CALLBACK HostWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT:
        // The text is not passed on to DefWindowProc, so the window title stays as created and the
        // sender gets the command's answer as the result of its SendMessage.
        return HostCommandAnswer(window, reinterpret_cast<const char*>(lparam));
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (g.module) CloseXrayDll();
        PostQuitMessage(0);
        return 0;
    case WM_USER:
        // Other WM_USER messages, and an image notice without a block, fall through to
        // DefWindowProc.
        if (wparam == xray_api::kImageNotice && lparam) {
            ForwardXrayImage(window, HGLOBAL(static_cast<std::uint32_t>(lparam)));
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

} // namespace trophypcihost

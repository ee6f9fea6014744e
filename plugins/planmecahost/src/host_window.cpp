/*
 * Runs the host's window: command texts arrive as WM_SETTEXT and are answered by the message
 * result, while a timer polls the intra-oral device. Images pass from the held block in Host() to
 * the clipboard as a copy. An intra-oral client learns of its image by a posted message, a
 * panoramic caller by the size its command returns. The client count in Host() decides which
 * commands act and whether the window may close.
 */
#include "host_window.h"

#include <algorithm>
#include <cstring>

#include "didapi_host.h"
#include "host_command.h"
#include "pano_acquisition.h"
#include "pano_driver.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/wow_handles.h"

namespace planmecahost {

namespace {

int g_busy = 0;
HCURSOR g_previous_cursor{};
// A panoramic exposure runs inside a command and dispatches messages, so
// commands can arrive meanwhile: a second exposure is refused and the
// closes are counted and applied once it has ended, so the library is
// never unloaded under the exposure.
bool g_acquiring = false;
int g_deferred_closes = 0;

// Calls nest: only the first "on" saves the cursor and only the matching last "off" restores it.
void SetBusyCursor(bool on) {
    if (on) {
        if (g_busy++ == 0) g_previous_cursor = SetCursor(LoadCursor(HINSTANCE{}, IDC_WAIT));
    } else if (g_busy > 0 && --g_busy == 0) {
        SetCursor(g_previous_cursor);
    }
}

// Takes over the block: it is freed here when the clipboard cannot be opened, and belongs to the
// system once SetClipboardData has accepted it. Callers must not use it afterwards.
bool put_block(HWND host, UINT format, HGLOBAL block) {
    if (!OpenClipboard(host)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(format, block);
    CloseClipboard();
    return true;
}

DWORD PutPanoExpoData(HWND host, DWORD size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size ? size : 1);
    auto* p = block ? static_cast<std::uint8_t*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return 0;
    }
    const auto& e = Host().exposure;
    // A size above 60 leaves the tail zeroed by the allocation, and a smaller one cuts the
    // exposure bytes short. Each change below is made only when the block reaches that far; p[17]
    // needs 18 bytes.
    std::memcpy(p, e.data(), std::min<std::size_t>(size, e.size()));
    if (size >= 1) p[0] = 'M';
    if (size >= 2) p[1] = ' ';
    if (size >= 18) {
        p[14] = 1;
        p[15] = p[16] = p[17] = 0;
    }
    GlobalUnlock(block);
    put_block(host, RegisterClipboardFormat(pano_driver::kClipboardFormat), block);
    return 1;
}

// Only the low 16 bits count: they are a 16-bit window handle, widened to the 32-bit one.
HWND window_of(std::uint32_t number) {
    return HWND(WOWHandle32(static_cast<WORD>(number & 0xFFFF), WOW_TYPE_HWND));
}

} // namespace

DWORD PutImageOnClipboard(HWND host) {
    auto& h = Host();
    if (!h.held) return 0;
    const SIZE_T size = GlobalSize(h.held);
    // The clipboard takes ownership of what it is given, so it gets a copy and the held block
    // remains the host's.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    void* to = copy ? GlobalLock(copy) : nullptr;
    const void* from = GlobalLock(h.held);
    if (!to || !from) {
        if (from) GlobalUnlock(h.held);
        if (copy) GlobalFree(copy);
        return 0;
    }
    std::memcpy(to, from, size);
    GlobalUnlock(h.held);
    GlobalUnlock(copy);
    return put_block(host, CF_DIB, copy) ? static_cast<DWORD>(size) : 0;
}

void PollIntraOral() {
    auto& h = Host();
    if (h.count == 0 || !h.intra.armed) return;
    std::int16_t status = 0;
    // Any answer but kOk leaves the device armed, and the next timer tick asks again.
    if (CallGetDeviceStatus(&status) != didapi::kOk) return;
    SetBusyCursor(true);
    while (CallFinishGrabbing() == didapi::kFinishAgain) {
    }
    SetBusyCursor(false);
    // Cleared before the checks below, so a vanished client or a missing image leaves the device
    // unarmed.
    h.intra.armed = false;
    h.intra.status = 0;
    if (!h.client || !IsWindow(h.client)) return;
    SetBusyCursor(true);
    HGLOBAL image = GrabDidapiImage(h.intra);
    SetBusyCursor(false);
    if (!image) return;
    // The image is on the clipboard before the notice is posted, so the client can fetch it as
    // soon as it is told.
    const DWORD size = PutImageOnClipboard(h.host);
    PostMessage(h.client, WM_USER, kImageNotice, static_cast<LPARAM>(size));
    h.intra.armed = PrepareDidapiImage(true, h.intra) == 1;
}

LRESULT HostCommand(HWND host, std::string_view text) {
    auto& h = Host();
    const HostCommandText command = ParseHostCommand(text);
    switch (command.word) {
    case CommandWord::XrayOpen: {
        const int loaded = LoadDidapi(host);
        HWND client = window_of(command.first);
        // Without a valid window the library still counts as opened, and the client registered
        // earlier stays.
        if (!client || !IsWindow(client)) return loaded;
        h.client = client;
        if ((command.second & 0xFFFF) == 0) return 1;
        h.intra.armed = h.count > 0 && PrepareDidapiImage(true, h.intra) == 1;
        return h.intra.armed ? 1 : 0;
    }
    case CommandWord::XrayStartAcqPano: {
        if (h.count <= 0 || g_acquiring) return 0;
        g_acquiring = true;
        const bool taken = AcquirePano(window_of(command.first)) != HGLOBAL{};
        g_acquiring = false;
        // The copy is made before the deferred closes run, so it does not depend on what
        // UnloadDidapi does with the held image.
        const LRESULT size = taken ? static_cast<LRESULT>(PutImageOnClipboard(host)) : 0;
        for (; g_deferred_closes > 0; --g_deferred_closes)
            if (h.count > 0) UnloadDidapi();
        return size;
    }
    case CommandWord::GetPanoExpoData: return PutPanoExpoData(host, command.second);
    case CommandWord::XrayAbort:
        if (h.count != 0) StopGrabbing(h.intra);
        return 1;
    case CommandWord::XrayClose:
        if (g_acquiring)
            ++g_deferred_closes;
        else if (h.count > 0)
            UnloadDidapi();
        return 1;
    case CommandWord::None: return 0;
    }
    return 0;
}

LRESULT CALLBACK HostWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto& h = Host();
    switch (message) {
    case WM_CREATE:
        h.host = window;
        SetTimer(window, kPollTimer, kPollMs, nullptr);
        return DefWindowProc(window, message, wparam, lparam);
    // DefWindowProc is not called, so a command does not change the window's title.
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        return HostCommand(window, text ? text : "");
    }
    case WM_TIMER: PollIntraOral(); return 0;
    case WM_CLOSE:
        // While clients hold the library the close request is swallowed and the window stays.
        if (h.count <= 0) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        KillTimer(window, kPollTimer);
        UnloadDidapi();
        if (h.count <= 0) {
            PostQuitMessage(0);
            h.host = HWND{};
            h.client = HWND{};
        }
        return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

} // namespace planmecahost

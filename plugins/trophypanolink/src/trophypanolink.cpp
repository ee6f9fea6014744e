/*
 * Runs one panoramic exposure through a server process, driving it with text commands and taking
 * the results from the clipboard. Acquire connects, opens, waits while the server's window exists,
 * then fetches the image and after it the exposure data. Those stay in a module-wide buffer for a
 * later CopyExposureData. Attach has to come before the first Acquire.
 */
#include "trophypanolink.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "devkit/clipboard_dib.h"
#include "devkit/server_link.h"
#include "pano_driver.h"
#include "win/clipboard.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/wow_handles.h"

namespace trophypanolink {
namespace {

devkit::BridgeRow g_row{
    .program = "zwdgp16.exe",
    .window_class = "DigipanSvrClass",
    .separator = ' ',
    .launch_error = "Erreur lancement serveur Digipan",
    .close_command = "XrayClose",
    .launch_form = devkit::LaunchForm::StartAndPollModule,
    .sixteen_bit_server = true,
};
devkit::DeviceServerLink g_link{g_row};
// Zeros until the first exposure. A cancelled acquisition, or one without data, leaves the
// previous contents.
std::array<std::uint8_t, pano_driver::kPluginExposureSize> g_exposure{};

// Runs this thread's messages while the server's acquisition window exists.
// A quit fetched meanwhile ends the wait; it is posted again once the owner
// has been given back, so the program's own loop still sees it.
void wait_for_acquisition(HWND owner, HWND acquisition) {
    EnableWindow(owner, FALSE);
    bool quit = false;
    WPARAM quitCode = 0;
    while (IsWindow(acquisition)) {
        MSG msg;
        const BOOL got = GetMessage(&msg, HWND(), 0, 0);
        if (got == 0) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (got < 0) break;
        // True means the message has already been handled as dialog input and must not be
        // dispatched again.
        if (IsDialogMessage(acquisition, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Comes before SetFocus, because a disabled window cannot take the focus.
    EnableWindow(owner, TRUE);
    BringWindowToTop(owner);
    SetFocus(owner);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

void take_exposure_data() {
    if (!SendServerCommand(g_link, "GetPanoExpoData")) return;
    const UINT format = RegisterClipboardFormat(pano_driver::kClipboardFormat);
    if (!OpenClipboard(g_link.server)) return;
    if (HGLOBAL block = HGLOBAL(GetClipboardData(format))) {
        const std::size_t size = std::min<std::size_t>(GlobalSize(block), g_exposure.size());
        if (const void* bytes = GlobalLock(block)) {
            // Cleared first, so a block shorter than the buffer leaves zeros behind it and not the
            // rest of an older exposure.
            g_exposure.fill(0);
            std::memcpy(g_exposure.data(), bytes, size);
            GlobalUnlock(block);
        }
    }
    EmptyClipboard();
    CloseClipboard();
}

HINSTANCE g_module{};

} // namespace

void Attach(HINSTANCE module) {
    g_module = module;
    g_link.module = module;
}

void Detach() {
    devkit::CloseDeviceServer(g_link);
}

HINSTANCE ModuleInstance() {
    return g_module;
}

HGLOBAL Acquire(HWND owner) {
    if (!devkit::ServerAlive(g_link) && !devkit::ConnectDeviceServer(g_link)) return HGLOBAL();
    if (!SendServerCommand(g_link, "XrayOpen %lx %lx",
                           static_cast<unsigned long>(owner.value), 0ul))
        return HGLOBAL();
    // The answer is a 16-bit window handle in the low word; it is widened below so that the wait
    // can test it.
    const auto handle16 = static_cast<WORD>(SendServerCommand(
        g_link, "XrayStartAcqPano %lx",
        static_cast<unsigned long>(devkit::HandleForServer(g_row, owner))));
    const HWND acquisition = HWND(WOWHandle32(handle16, WOW_TYPE_HWND));
    wait_for_acquisition(owner, acquisition);
    // The wait does not tell how it ended; this answer does, and is 0 when there is no image.
    if (!SendServerCommand(g_link, "GetPanoImage")) return HGLOBAL();
    HGLOBAL image = devkit::CopyClipboardDib(g_link.server, devkit::AfterCopy::Empty);
    if (!image) return HGLOBAL();
    // Comes after the image has been copied, since both travel over the clipboard. Its failure
    // does not cost the caller the image.
    take_exposure_data();
    return image;
}

DWORD CopyExposureData(void* destination, DWORD size) {
    if (!destination) return 0;
    std::memcpy(destination, g_exposure.data(), std::min<std::size_t>(size, g_exposure.size()));
    return 1;
}

} // namespace trophypanolink

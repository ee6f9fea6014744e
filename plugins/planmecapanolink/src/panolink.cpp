/*
 * Runs a panoramic acquisition through a separate host program that takes text commands and hands
 * its results back on the clipboard. Attach stores the module handle in the one link, AcquirePano
 * connects it when needed and closes it after the exposure, and Detach asks a host that is still
 * alive to close. The exposure data are fetched right after the image, and CopyExposureData later
 * serves them from memory without the host.
 */
#include "panolink.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "devkit/clipboard_dib.h"
#include "devkit/server_link.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/user.h"

namespace planmecapanolink {

namespace {

devkit::BridgeRow g_row{
    .program = "planmecahost.exe",
    .window_class = "DidApiSvrClass",
    .separator = ' ',
    .launch_error = "Erreur lancement serveur PlanMeca",
    .close_command = "XrayClose",
    .launch_form = devkit::LaunchForm::StartAndPollModule,
};
devkit::DeviceServerLink g_link{g_row};

// The host ends when the link is closed, before the workstation asks for
// the exposure data: they are fetched while the link is open and kept.
std::optional<std::array<std::uint8_t, pano_driver::kPluginExposureSize>> g_exposure;

void fetch_exposure(HWND owner) {
    // Dropped first, so that a fetch failing below leaves nothing kept instead of older data.
    g_exposure.reset();
    constexpr DWORD size = pano_driver::kPluginExposureSize;
    if (!devkit::SendServerCommand(g_link, "GetPanoExpoData %lx %lx", 0ul, static_cast<unsigned long>(size)))
        return;
    if (!OpenClipboard(owner)) return;
    const UINT format = RegisterClipboardFormat(pano_driver::kClipboardFormat);
    if (HGLOBAL block = HGLOBAL(GetClipboardData(format))) {
        const auto* from = static_cast<const std::uint8_t*>(GlobalLock(block));
        if (from) {
            std::array<std::uint8_t, size> kept{};
            // A clipboard block shorter than the array leaves the remaining bytes zero; a longer
            // one is cut.
            std::memcpy(kept.data(), from, std::min<SIZE_T>(size, GlobalSize(block)));
            g_exposure = kept;
            GlobalUnlock(block);
        }
    }
    EmptyClipboard();
    CloseClipboard();
}

} // namespace

HINSTANCE ModuleInstance() {
    return g_link.module;
}

void Attach(HINSTANCE module) {
    g_link.module = module;
}

void Detach() {
    // The message is posted, not sent, so unloading does not wait for the host to handle it.
    if (devkit::ServerAlive(g_link)) PostMessage(g_link.server, WM_CLOSE, 0, 0);
}

HGLOBAL AcquirePano(HWND owner) {
    if (!devkit::ServerAlive(g_link) && !devkit::ConnectDeviceServer(g_link)) return HGLOBAL{};
    const unsigned long window = static_cast<unsigned long>(owner.value);
    if (!devkit::SendServerCommand(g_link, "XrayOpen %lx %lx", window, 0ul)) return HGLOBAL{};
    HGLOBAL image{};
    if (devkit::SendServerCommand(g_link, "XrayStartAcqPano %lx", window)) {
        image = devkit::CopyClipboardDib(owner, devkit::AfterCopy::Empty);
        if (image) fetch_exposure(owner);
    }
    devkit::CloseDeviceServer(g_link);
    return image;
}

DWORD CopyExposureData(void* destination, DWORD size) {
    if (!g_exposure || !destination) return 0;
    // Only the low 16 bits count as the size: 0x1003C asks for 60 bytes.
    const std::size_t n = size & 0xFFFF;
    auto* out = static_cast<std::uint8_t*>(destination);
    const std::size_t kept = std::min(n, g_exposure->size());
    std::memcpy(out, g_exposure->data(), kept);
    std::memset(out + kept, 0, n - kept);
    return 1;
}

} // namespace planmecapanolink

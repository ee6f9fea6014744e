#include "sidexispanolink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pano_driver.h"
#include "sdx_config_dialog.h"
#include "sdx_link.h"
#include "win/clipboard.h"
#include "win/memory.h"
#include "win/user.h"

namespace sidexispanolink {

void Attach(HINSTANCE module) {
    sidexis::Link().server.module = module;
    sidexis::SetConfigModule(module);
}

// The host is closed at every unload, whether this plug-in found it or
// started it: it ignores WM_CLOSE while another client holds a reference,
// and a host started here does not stay behind.
void Detach() {
    auto& link = sidexis::Link();
    if (devkit::ServerAlive(link.server)) PostMessage(link.server.server, WM_CLOSE, 0, 0);
}

HGLOBAL AcquirePano(HWND owner) {
    auto& link = sidexis::Link();
    if (!sidexis::SdxInitialize(link)) return HGLOBAL{};
    HGLOBAL image = sidexis::SdxGrabPano(link, owner);
    sidexis::SdxUninitialize(link);
    return image;
}

DWORD CopyExposureData(void* destination, DWORD size) {
    auto& link = sidexis::Link();
    const long signed_size = static_cast<std::int16_t>(size & 0xFFFF);
    if (!devkit::SendServerCommand(link.server, "ZWSDX_GetPanoExpoData %lx %lx",
                                   static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(destination)),
                                   static_cast<unsigned long>(signed_size)))
        return 0;
    // A host that gives exposure data puts them under "ZwPanoExpoData".
    if (!destination || signed_size <= 0 || !OpenClipboard(link.server.server)) return 0;
    DWORD copied = 0;
    if (HGLOBAL block = HGLOBAL(GetClipboardData(RegisterClipboardFormat(pano_driver::kClipboardFormat)))) {
        if (const auto* from = static_cast<const std::uint8_t*>(GlobalLock(block))) {
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(signed_size), GlobalSize(block));
            std::memcpy(destination, from, n);
            GlobalUnlock(block);
            copied = 1;
        }
    }
    EmptyClipboard();
    CloseClipboard();
    return copied;
}

} // namespace sidexispanolink

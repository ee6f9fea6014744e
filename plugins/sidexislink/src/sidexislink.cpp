#include "sidexislink.h"

#include "sdx_config_dialog.h"
#include "sdx_link.h"
#include "win/memory.h"
#include "win/user.h"

namespace sidexislink {

namespace {

// The image of the last grab, the plug-in's until ordinal 10 hands it over.
HGLOBAL g_image{};

void free_image() {
    if (g_image) GlobalFree(g_image);
    g_image = HGLOBAL{};
}

} // namespace

void Attach(HINSTANCE module) {
    sidexis::Link().server.module = module;
    sidexis::SetConfigModule(module);
}

void Detach() {
    auto& link = sidexis::Link();
    if (devkit::ServerAlive(link.server)) {
        sidexis::SdxUninitialize(link);
        PostMessage(link.server.server, WM_CLOSE, 0, 0);
    }
    free_image();
}

DWORD InitRVGMemory(HWND) {
    sidexis::SdxInitialize(sidexis::Link());
    return 1;
}

DWORD FreeRVGMemory() {
    sidexis::SdxUninitialize(sidexis::Link());
    return 1;
}

DWORD InitRVGAcquiry(DWORD) {
    return 1;
}

DWORD StartRVGAcquiry() {
    return 0;
}

// Images never wait for the poll: they come through the grab.
DWORD TestRVGAcquiry() {
    return 0;
}

HGLOBAL GetRVGBufferHandle() {
    HGLOBAL image = g_image;
    g_image = HGLOBAL{};
    return image;
}

DWORD GrabRVGPCIImage(HWND view) {
    free_image();
    g_image = sidexis::SdxGrabIntra(sidexis::Link(), view);
    return g_image ? 1 : 0;
}

} // namespace sidexislink

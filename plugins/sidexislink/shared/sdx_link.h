// What the two Sidexis plug-ins share: the link to the host program
// "sidexishost.exe" (found by its window class, started when missing), the
// initialise and release commands and the grab, whose image comes back
// through the clipboard.
#pragma once

#include "devkit/server_link.h"
#include "win/types.h"

namespace sidexis {

inline constexpr char kHostProgram[] = "sidexishost.exe";
inline constexpr char kHostClass[] = "sidexishostClass";
inline constexpr char kLaunchError[] = "Erreur lancement serveur Sidexis";

struct SdxLink {
    devkit::DeviceServerLink server;
    // Set when the last connection found the host already running.
    bool host_found = false;
};

SdxLink& Link();

// Finds the host, or starts it and waits for it; 0 after the launch
// message when it cannot be had.
int ConnectDeviceServer(SdxLink& link);

// Connects, then "ZWSDX_Initialize": the host's answer, 0 when there is no host.
LRESULT SdxInitialize(SdxLink& link);
// "ZWSDX_Uninitialize" when the host window exists; the host's answer.
LRESULT SdxUninitialize(SdxLink& link);

// The acquisition command ("ZWSDX_AcquireXI" or "ZWSDX_AcquireXP") with the
// owner, then "ZWSDX_GetLastImage 0" and a copy of the clipboard's CF_DIB
// block (the clipboard keeps its own). 0 when any step gives nothing.
HGLOBAL SdxGrab(SdxLink& link, const char* command, HWND owner);
inline HGLOBAL SdxGrabIntra(SdxLink& link, HWND owner) {
    return SdxGrab(link, "ZWSDX_AcquireXI", owner);
}
inline HGLOBAL SdxGrabPano(SdxLink& link, HWND owner) {
    return SdxGrab(link, "ZWSDX_AcquireXP", owner);
}

} // namespace sidexis

/*
 * Connects a plug-in to the host process and fetches images from it. Commands go as text to the
 * host's window; after a successful acquisition the bitmap is copied from the clipboard. The one
 * SdxLink behind Link() keeps the window found by ConnectDeviceServer, and a grab uses it without
 * connecting again, so SdxInitialize comes first.
 */
#include "sdx_link.h"

#include "devkit/clipboard_dib.h"
#include "win/user.h"

namespace sidexis {

namespace {

const devkit::BridgeRow kRow{
    .program = kHostProgram,
    .window_class = kHostClass,
    .separator = ' ',
    .launch_error = kLaunchError,
    .close_command = nullptr,
    .launch_form = devkit::LaunchForm::StartAndPollModule,
    .sixteen_bit_server = false,
    .dispatch_while_polling = true,
};

} // namespace

SdxLink& Link() {
    static SdxLink link{devkit::DeviceServerLink{kRow}};
    return link;
}

int ConnectDeviceServer(SdxLink& link) {
    // A host that is already running is used as it is; otherwise the devkit connection takes over.
    HWND found = FindWindow(kHostClass, nullptr);
    link.host_found = found && IsWindow(found);
    if (link.host_found) {
        link.server.server = found;
        return 1;
    }
    return devkit::ConnectDeviceServer(link.server);
}

LRESULT SdxInitialize(SdxLink& link) {
    ConnectDeviceServer(link);
    return devkit::SendServerCommand(link.server, "ZWSDX_Initialize");
}

LRESULT SdxUninitialize(SdxLink& link) {
    return devkit::SendServerCommand(link.server, "ZWSDX_Uninitialize");
}

HGLOBAL SdxGrab(SdxLink& link, const char* command, HWND owner) {
    // The host answers with the packed size, so 0 means no usable image and the clipboard is left
    // alone.
    if (!devkit::SendServerCommand(link.server, "%s %lx", command, static_cast<unsigned long>(owner.value)))
        return HGLOBAL{};
    if (!devkit::SendServerCommand(link.server, "ZWSDX_GetLastImage %lx", 0ul)) return HGLOBAL{};
    return devkit::CopyClipboardDib(link.server.server, devkit::AfterCopy::Keep);
}

} // namespace sidexis

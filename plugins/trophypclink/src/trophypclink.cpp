/*
 * Passes sensor calls on as text commands to a 16-bit server's window and returns its answers.
 * InitRVGMemory is the one entry that connects, so it has to come first; the others use the shared
 * link as it stands. Images travel over the clipboard, and the manual grab polls the server from
 * inside the wait dialog.
 */
#include "trophypclink.h"

#include <cstdint>
#include <cstdio>

#include "devkit/clipboard_dib.h"
#include "devkit/server_link.h"
#include "devkit/wait_xray.h"
#include "win/system_info.h"
#include "win/user.h"

namespace trophypclink {
namespace {

const devkit::BridgeRow g_row{
    .program = "RvgPcSvr.exe",
    .window_class = "RvgPcSvrClass",
    .separator = ' ',
    .launch_error = "Erreur lancement serveur RvgPC.",
    .close_command = nullptr,
    .launch_form = devkit::LaunchForm::CreateAndWait,
    .sixteen_bit_server = true,
};
devkit::DeviceServerLink g_link{g_row};
HINSTANCE g_module{};

enum GrabStep : unsigned long { kGrabStart = 1, kGrabPoll = 2, kGrabEnd = 3 };

DWORD send(const char* word) {
    return static_cast<DWORD>(SendServerCommand(g_link, "%s", word));
}

} // namespace

void Attach(HINSTANCE module) {
    g_module = module;
    g_link.module = module;
}

DWORD InitRVGMemory(HWND owner) {
    if (!devkit::ConnectDeviceServer(g_link)) return 0;
    // The server is 16-bit, so the owner's handle goes in the form HandleForServer makes for it.
    return static_cast<DWORD>(SendServerCommand(
        g_link, "InitRVGMemory %lx", static_cast<unsigned long>(devkit::HandleForServer(g_row, owner))));
}

DWORD FreeRVGMemory() {
    return send("FreeRVGMemory");
}

DWORD InitRVGAcquiry(DWORD configuration_word) {
    // The low 16 bits go out in hex: 0xABCD2123 is sent as 2123.
    return static_cast<DWORD>(
        SendServerCommand(g_link, "InitRVGAcquiry %lx", static_cast<unsigned long>(configuration_word & 0xFFFF)));
}

DWORD StartRVGAcquiry() {
    return send("StartRVGAcquiry");
}

DWORD TestRVGAcquiry() {
    return send("TestRVGAcquiry");
}

HGLOBAL GetRVGBufferHandle() {
    const LRESULT answer = SendServerCommand(g_link, "GetRVGBufferHandle");
    // Only the low 16 bits of the answer count, and -1 in them means the image is on the
    // clipboard.
    if (static_cast<std::int16_t>(answer) != -1) return HGLOBAL();
    return devkit::CopyClipboardDib(GetFocus(), devkit::AfterCopy::Keep);
}

DWORD StopRVGAcquiry() {
    return send("StopRVGAcquiry");
}

DWORD GrabRVGPCIImage(HWND view) {
    if (!devkit::ServerAlive(g_link)) return 0;
    bool started = false;
    bool taken = false;
    const auto poll = [&] {
        // The start step goes out once, with the first poll of the wait.
        if (!started) {
            started = true;
            SendServerCommand(g_link, "TestAndGrabRVGPCImage %lx", static_cast<unsigned long>(kGrabStart));
        }
        const auto answer = static_cast<std::int16_t>(
            SendServerCommand(g_link, "TestAndGrabRVGPCImage %lx", static_cast<unsigned long>(kGrabPoll)));
        if (answer == 1) return taken = true;
        // An error answer is traced but does not end the wait.
        if (answer != 0) {
            char trace[32];
            std::snprintf(trace, sizeof trace, "Error: %d\n", answer);
            OutputDebugString(trace);
        }
        return false;
    };
    devkit::GrabWithWaitDialog(g_module, view, poll, {.button_face_background = true});
    // Sent whether or not an image was taken, to match the start step.
    SendServerCommand(g_link, "TestAndGrabRVGPCImage %lx", static_cast<unsigned long>(kGrabEnd));
    return taken ? 1 : 0;
}

} // namespace trophypclink

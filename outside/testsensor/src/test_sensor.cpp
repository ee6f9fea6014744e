/*
 * Turns the sensor entries into text commands for the simulator and its numeric answers back into
 * the results callers expect. Attach comes first, because strings and dialogs are loaded from the
 * module it stores. InitRVGMemory then opens the link, and a successful InitRVGAcquiry sets
 * g_armed, without which TestRVGAcquiry and GrabRVGPCIImage answer 0 without asking the simulator.
 * Once an image is reported, GetRVGBufferHandle fetches it as a packed DIB.
 */
#include "test_sensor.h"

#include <string>

#include "devkit/clipboard_dib.h"
#include "devkit/server_link.h"
#include "devkit/wait_xray.h"
#include "test_sensor_ids.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/resources.h"

namespace testsensor {

namespace {

using sensor_driver::as_i16;

std::string g_launch_error = "Erreur lancement simulateur de capteur.";

// Must stay below g_launch_error: globals of one file are initialised in order, and the row takes
// a pointer into that string.
devkit::BridgeRow g_row{
    .program = "zwsensorsim.exe",
    .window_class = "ZwSensorSimClass",
    .separator = '|',
    .launch_error = g_launch_error.c_str(),
    .close_command = "XrayClose",
};

devkit::DeviceServerLink g_link{g_row};
// From a successful ordinal 4 until ordinal 14 (or the end of the session).
bool g_armed = false;

std::string load_text(int id) {
    char text[256] = {};
    LoadString(g_link.module, static_cast<UINT>(id), text, sizeof text);
    return text;
}

void show_error(int id) {
    MessageBox(nullptr, load_text(id).c_str(), nullptr, MB_OK | MB_ICONERROR);
}

bool image_waits() {
    return as_i16(static_cast<DWORD>(SendServerCommand(g_link, "TestRVGAcquiry"))) == -1;
}

} // namespace

void Attach(HINSTANCE module) {
    g_link.module = module;
    if (std::string text = load_text(IDS_LAUNCH_ERROR); !text.empty()) g_launch_error = text;
    // Assigning the string may move its buffer, so the pointer in the row has to be taken again.
    g_row.launch_error = g_launch_error.c_str();
}

void Detach() {
    devkit::CloseDeviceServer(g_link);
    g_armed = false;
}

DWORD InitRVGMemory(HWND owner) {
    if (!devkit::ServerAlive(g_link) && !devkit::ConnectDeviceServer(g_link)) return 0;
    return static_cast<DWORD>(SendServerCommand(g_link, "InitRVGMemory|%x", devkit::HandleForServer(g_row, owner)));
}

DWORD FreeRVGMemory() {
    // Cleared before the liveness check, so the session counts as disarmed even when the simulator
    // is already gone.
    g_armed = false;
    if (!devkit::ServerAlive(g_link)) {
        devkit::CloseDeviceServer(g_link);
        return 0;
    }
    return static_cast<DWORD>(SendServerCommand(g_link, "FreeRVGMemory"));
}

DWORD InitRVGAcquiry(DWORD configuration_word) {
    if (!devkit::ServerAlive(g_link)) return sensor_driver::kInitFailed;
    const DWORD answer = static_cast<DWORD>(SendServerCommand(
        g_link, "InitRVGAcquiry|%x", unsigned{sensor_driver::low16(configuration_word)}));
    switch (sensor_driver::low16(answer)) {
    case sensor_driver::kInitArmed:
    case sensor_driver::kInitArmedSecondMode:
        g_armed = true;
        return sensor_driver::low16(answer);
    case sensor_driver::kInitError:
        show_error(IDS_SENSOR_ERROR);
        return sensor_driver::kInitError;
    default:
        // An unexpected answer from a living simulator gets the box; if the simulator has gone,
        // the failure is returned silently.
        if (devkit::ServerAlive(g_link)) show_error(IDS_NOT_RESPONDING);
        return sensor_driver::kInitFailed;
    }
}

DWORD StartRVGAcquiry() {
    return static_cast<DWORD>(SendServerCommand(g_link, "StartRVGAcquiry"));
}

DWORD TestRVGAcquiry() {
    if (!g_armed) return 0;
    // Sign-extends the low half: an answer of 0xFFFF is returned as 0xFFFFFFFF, that is -1.
    return static_cast<DWORD>(static_cast<std::int32_t>(
        as_i16(static_cast<DWORD>(SendServerCommand(g_link, "TestRVGAcquiry")))));
}

DWORD GetRVGBufferLinearAdress() {
    return 0;
}

HGLOBAL GetRVGBufferHandle() {
    if (SendServerCommand(g_link, "GetRVGBufferHandle") != 1) return HGLOBAL{};
    HGLOBAL image = devkit::CopyClipboardDib(g_link.server);
    // GlobalFree returns null on success, so a block that is not a grey DIB is released and
    // reported as no image in one step.
    if (image && !devkit::IsGreyPackedDib(image)) image = GlobalFree(image);
    return image;
}

DWORD StopRVGAcquiry() {
    g_armed = false;
    return static_cast<DWORD>(SendServerCommand(g_link, "StopRVGAcquiry"));
}

DWORD GrabRVGPCIImage(HWND view) {
    if (!g_armed || !SendServerCommand(g_link, "StartRVGAcquiry")) return 0;
    // The wait also ends when the simulator disappears, which is why its liveness is checked again
    // before 1 is returned.
    const auto end = devkit::GrabWithWaitDialog(
        g_link.module, view, [] { return !devkit::ServerAlive(g_link) || image_waits(); });
    return end == devkit::WaitEnd::DeviceReady && devkit::ServerAlive(g_link) ? 1 : 0;
}

DWORD GetImageLevel(BYTE* level) {
    if (!level) return 0;
    const LRESULT answer = SendServerCommand(g_link, "GetImageLevel");
    // Bit 8 marks a valid level, which keeps a level of 0 apart from no level: 0x1C8 stores 200,
    // while 0x0C8 leaves the caller's byte untouched.
    if (!(answer & 0x100)) return 0;
    *level = static_cast<BYTE>(answer & 0xFF);
    return 1;
}

namespace {

INT_PTR CALLBACK setup_proc(HWND dialog, UINT message, WPARAM wp, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

} // namespace

DWORD ConfigDialog(HWND owner) {
    DialogBoxParam(g_link.module, MAKEINTRESOURCE(IDD_SETUP), owner, setup_proc, 0);
    return 1;
}

} // namespace testsensor

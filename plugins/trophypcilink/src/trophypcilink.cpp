/*
 * Turns the sensor plug-in calls into text commands for a separate host process and collects what
 * that process reports back. InitRVGMemory makes the hidden bridge window, InitRVGAcquiry hands
 * its handle to the host, and the window procedure then stores incoming images and errors in the
 * shared state g, where TestRVGAcquiry, GetRVGBufferHandle and the manual grab pick them up.
 * InitRVGMemory therefore has to come before InitRVGAcquiry. Destroying the bridge ends the
 * session: its WM_DESTROY frees the held image and closes the host.
 */
#include "trophypcilink.h"

#include <cstdint>
#include <string>

#include "card_error.h"
#include "devkit/clipboard_dib.h"
#include "devkit/server_link.h"
#include "devkit/server_notices.h"
#include "devkit/wait_xray.h"
#include "sensor_driver.h"
#include "win/memory.h"
#include "win/time.h"
#include "win/user.h"

namespace trophypcilink {
namespace {

const devkit::BridgeRow g_row{
    .program = "trophypcihost.EXE",
    .window_class = "trophypcihostClass",
    .separator = ' ',
    .launch_error = "Erreur lancement serveur Rvg4",
    .close_command = "XrayClose",
    .launch_form = devkit::LaunchForm::StartAndPollModule,
    .sixteen_bit_server = false,
};
devkit::DeviceServerLink g_link{g_row};

constexpr char kAccessError[] = "Erreur d'acc\xE8s \xE0 la carte RVG-THD TROPHY.";
constexpr char kTimeoutCaption[] = " *** TIMEOUT ***";
constexpr char kSensorErrorCaption[] = " *** ERREUR RVG ***";
// How long a mode command waits for a host it started and closed to be gone,
// so that the next connection never meets the closing one.
constexpr DWORD kHostGoneWaitMs = 5000;

struct State {
    HINSTANCE module{};
    HWND bridge{};
    std::int32_t open_answer = 0;
    // Owned here until GetRVGBufferHandle gives it away; free_held releases it otherwise.
    HGLOBAL held{};
    bool armed = false;
    // 0 is no error, a negative value is a card error from opening, a positive one the notice
    // number of a failed wait, such as 302.
    int error = 0;
    HWND wait_dialog{};
    int shown_error = 0;
} g;

void free_held() {
    if (g.held) GlobalFree(g.held);
    g.held = HGLOBAL();
}

// Closes the host and waits (bounded) until its window is gone, so that the
// next connection starts a new host rather than meeting the closing one.
void close_host() {
    const HWND host = g_link.server;
    devkit::CloseDeviceServer(g_link);
    // The unsigned difference stays right when the tick counter wraps to 0.
    const DWORD start = GetTickCount();
    while (host && IsWindow(host) && GetTickCount() - start < kHostGoneWaitMs) Sleep(5);
}

void show_error_caption() {
    // The grab polls this, so the caption is written once per change of error and not on each
    // poll.
    if (!g.wait_dialog || g.error == g.shown_error) return;
    g.shown_error = g.error;
    if (g.error == static_cast<int>(devkit::kNoticeSensorError)) SetWindowText(g.wait_dialog, kSensorErrorCaption);
    else if (g.error == static_cast<int>(devkit::kNoticeSensorTimeout)) SetWindowText(g.wait_dialog, kTimeoutCaption);
    else if (g.error < 0) SetWindowText(g.wait_dialog, FormatCardError(g.error).c_str());
}

LRESULT CALLBACK BridgeWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (devkit::NoticeFromMessage(message, wparam, lparam)) {
    case devkit::ServerNotice::ImageOnClipboard:
        // The old image goes after the copy has worked, so a failed copy leaves it in place.
        if (HGLOBAL image = devkit::CopyClipboardDib(GetFocus())) {
            free_held();
            g.held = image;
            g.armed = true;
            g.error = 0;
        }
        return 0;
    case devkit::ServerNotice::SensorTimeout:
    case devkit::ServerNotice::SensorError:
        // Outside a grab there is no dialog to abort, and the error is merely recorded.
        if (g.wait_dialog) devkit::WaitXrayAbortFlag() = true;
        g.error = static_cast<int>(wparam);
        show_error_caption();
        return 0;
    case devkit::ServerNotice::None:
        break;
    }
    if (message == WM_DESTROY) {
        free_held();
        close_host();
        // Lets the next InitRVGMemory make a new window.
        if (g.bridge == window) g.bridge = HWND();
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

bool connected() {
    return devkit::ServerAlive(g_link) || devkit::ConnectDeviceServer(g_link);
}

// A mode command. Without a known host it connects first, and closes the
// host again afterwards when it had to start it.
LRESULT send_mode(const char* format, int value) {
    if (devkit::ServerAlive(g_link)) return SendServerCommand(g_link, format, value);
    // Asked before connecting, because connecting may itself start the host and the answer would
    // then be lost.
    const bool running = FindWindow(g_row.window_class, nullptr) != HWND();
    if (!devkit::ConnectDeviceServer(g_link)) return 0;
    const LRESULT answer = SendServerCommand(g_link, format, value);
    if (!running) close_host();
    return answer;
}

LRESULT SetCableMode(int mode) {
    return send_mode("XraySetCCX %d", mode);
}

LRESULT SetAecMode(int on) {
    return send_mode("XraySetAEC %d", on);
}

std::int32_t OpenHostSession() {
    if (!connected()) return 0;
    return static_cast<std::int32_t>(
        SendServerCommand(g_link, "XrayOpen %lx", static_cast<unsigned long>(g.bridge.value)));
}

} // namespace

void Attach(HINSTANCE module) {
    g.module = module;
    g_link.module = module;
    WNDCLASS wc{};
    wc.lpfnWndProc = &BridgeWndProc;
    wc.hInstance = module;
    wc.lpszClassName = kBridgeClass;
    RegisterClass(&wc);
}

void Detach() {
    // The window goes first, since a class with a live window cannot be unregistered. WM_DESTROY
    // has run by the time DestroyWindow returns.
    if (g.bridge) DestroyWindow(g.bridge);
    free_held();
    UnregisterClass(kBridgeClass, g.module);
}

DWORD InitRVGMemory(HWND owner) {
    free_held();
    g.armed = false;
    if (!g.bridge)
        g.bridge = CreateWindow(kBridgeClass, "", WS_POPUP, 0, 0, 0, 0, owner, HMENU(), g.module, nullptr);
    return 1;
}

DWORD FreeRVGMemory() {
    if (g.bridge) DestroyWindow(g.bridge);
    free_held();
    return 1;
}

DWORD InitRVGAcquiry(DWORD configuration_word) {
    // Bits 12 to 15 hold the cable mode: 0x2000 gives 2, while 0x3000 gives 3, which is out of
    // range and becomes 1.
    int cable = static_cast<int>((configuration_word >> 12) & 15);
    if (cable != 1 && cable != 2) cable = 1;
    SetCableMode(cable);
    SetAecMode(1);
    g.open_answer = OpenHostSession();
    // Reached both when the host answers 0 and when no connection was made.
    if (g.open_answer == 0) {
        MessageBox(HWND(), kAccessError, "", MB_OK | MB_ICONERROR);
        if (g.bridge) DestroyWindow(g.bridge);
        return sensor_driver::kInitFailed;
    }
    if (g.open_answer == 1 || g.open_answer == 2) {
        g.error = 0;
        g.armed = true;
        return static_cast<DWORD>(g.open_answer);
    }
    g.error = g.open_answer;
    MessageBox(HWND(), FormatCardError(g.error).c_str(), "", MB_OK | MB_ICONERROR);
    return sensor_driver::kInitError;
}

DWORD StartRVGAcquiry() {
    return 0;
}

DWORD TestRVGAcquiry() {
    return g.armed && g.held ? static_cast<DWORD>(-1) : 0;
}

DWORD GetRVGBufferLinearAdress() {
    return 0;
}

HGLOBAL GetRVGBufferHandle() {
    // The caller now owns the memory; emptying the slot keeps free_held from releasing it and
    // makes a second call return null.
    const HGLOBAL image = g.held;
    g.held = HGLOBAL();
    return image;
}

DWORD StopRVGAcquiry() {
    g.armed = false;
    return 0;
}

DWORD GrabRVGPCIImage(HWND view) {
    devkit::WaitXrayAbortFlag() = false;
    if (g.open_answer == 2) SendServerCommand(g_link, "XrayPrepareAcquisition");
    free_held(); // the wait starts from no image
    // A timeout or sensor error belonged to the last wait; a card error
    // from opening still shows.
    if (g.error > 0) g.error = 0;
    // Makes a card error left from opening count as unshown, so the new dialog gets its caption
    // too.
    g.shown_error = 0;
    g.wait_dialog = HWND();
    const auto image_arrived = [] {
        // Found by caption once and then remembered, since show_error_caption may change that
        // caption.
        if (!g.wait_dialog) g.wait_dialog = FindWindow(nullptr, kWaitCaption);
        show_error_caption();
        return g.held != HGLOBAL();
    };
    devkit::GrabWithWaitDialog(g.module, view, image_arrived, {.fill_frame_when_done = true});
    g.wait_dialog = HWND();
    return g.held ? static_cast<DWORD>(-1) : 0;
}

} // namespace trophypcilink

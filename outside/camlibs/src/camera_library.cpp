// The camera library stand-ins: "digicam.dll" (the camera library, by its
// "DIGICAM_" names, with a live video child of class "VIDEORENDERER") and
// "Tkcap3.dll" (the capture-card library, by plain names). Each call is
// logged; results come from the module's section of "ZWVIDEO.INI":
//   Version=97      GetDLLVersion
//   Info=1          GetInfo (bit 0: a camera answers, version 97 and up;
//                   bit 16 for older libraries)
//   Connector=0     SetConnector
//   ImageSize=1     0: GetBitmapInfoHeader leaves the image size at 0
//   Withhold=       exports the library lacks
#include <cstdio>
#include <cstring>
#include <string>

#include "camera_log.h"
#include "camlib_names.h"
#include "packed_dib.h"
#include "win/gdi.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/module.h"
#include "zw/video_camera.h"
#include "zw/video_frames.h"
#include "zw/withheld_exports.h"

using camlib::log_call;

namespace {

// Class registration, OpenInterfaces and unregistration all use this one name; a mismatch would
// leave the renderer without a window class.
constexpr const char* kRendererClass = "VIDEORENDERER";
// Number of the dialog template in this module's resources; the four property calls all show this
// same template.
constexpr int kPropertiesDialog = 100;
// Timer numbers belong to a window, so a second RunVideo replaces the running timer instead of
// adding another, and StopVideo must pass the same number.
constexpr UINT_PTR kRendererTimer = 1;

// Set at process attach, because the dialog template and the renderer window are both created from
// this module.
HINSTANCE g_module;
// What to post and where, as given to PostMessageOnPedalEvent, together with the state that
// poll_pedal keeps between two ticks.
struct Pedal {
    HWND window{};
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    // Allows a single post: poll_pedal clears it before posting, and ReArmPedalEvent or a new
    // registration sets it again.
    bool armed = false;
    // The press count at the last look. It is compared for inequality only, so a count going from
    // 3 to 5 between two ticks gives one message, not two.
    std::uint32_t seen = 0;
    // Identifier that SetTimer returned; 0 means that no poll runs yet. Once started, the poll
    // runs until process detach.
    UINT_PTR timer = 0;
} g_pedal;
// The live video child. Windows destroys a child along with its parent, so this handle can outlive
// its window, hence the IsWindow tests before DestroyWindow.
HWND g_renderer{};

// Asks for the key anew at each call, so a test can change a result between two calls without
// reloading the library.
int setting(const char* key, int fallback) {
    return static_cast<int>(
        GetPrivateProfileInt(camlib::kModuleName, key, fallback, zw::video::settings_file_path().c_str()));
}

// The format may use at most two values, both as %ld; unused ones are ignored by snprintf. Text
// beyond 127 characters is cut off.
std::string text(const char* format, long a = 0, long b = 0) {
    char line[128];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

// Hands the result through, so that an export can log itself and answer in one expression; 1 is
// the usual success answer.
int logged(const char* name, int result = 1) {
    log_call(name);
    return result;
}
// The logged value and the answer are independent: SetConnector(2) with Connector=0 logs
// "SetConnector 2" and returns 0.
int logged_value(const char* name, long value, int result = 1) {
    log_call(std::string(name) + " " + std::to_string(value));
    return result;
}

// The pedal posts its message once per press until it is re-armed.
void CALLBACK poll_pedal(HWND, UINT, UINT_PTR, DWORD) {
    const std::uint32_t presses = zw::video::camera_settings().pedal_presses;
    if (presses == g_pedal.seen) return;
    // The count is taken over even while disarmed, so a press made in that time is dropped. With
    // seen at 4 and a fifth press while disarmed, seen becomes 5, and after re-arming only the
    // sixth press posts.
    g_pedal.seen = presses;
    if (!g_pedal.armed || !IsWindow(g_pedal.window)) return;
    g_pedal.armed = false;
    PostMessage(g_pedal.window, g_pedal.message, g_pedal.wparam, g_pedal.lparam);
    log_call("pedal posted");
}

// A hash modulo 2^32 that depends on byte order: bytes 1, 2 give 1 * 31 + 2 = 33, while 2, 1 give
// 63. No bytes give 0.
std::uint32_t checksum(const std::uint8_t* p, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum = sum * 31 + p[i];
    return sum;
}

// Draws the live picture. The timer only marks the window as stale; the frame is fetched when
// WM_PAINT arrives, so ticks that pile up before a paint cost one drawing.
LRESULT CALLBACK RendererProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_TIMER:
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, since the picture covers the whole client area; erasing
        // first would make each frame flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT client;
        GetClientRect(w, &client);
        const auto& s = zw::video::camera_settings();
        // The buffer holds the header with the pixels behind it, and h points into it, so frame
        // must live until StretchDIBits has returned.
        const auto frame = zw::video::packed_camera_frame(zw::video::current_frame_number(), s.width, s.height, 24, false);
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(frame.data());
        // Scales the camera's size to the client area. A 24-bit bitmap needs no colour table, so
        // the bare header can pass as a BITMAPINFO.
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, h->biWidth, h->biHeight, packed_dib::bits(h),
                      reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS, SRCCOPY);
        EndPaint(w, &ps);
        return 0;
    }
    }
    return DefWindowProc(w, message, wparam, lparam);
}

// Closes on OK or Cancel and hands the button's number to show_properties as the dialog's result.
// The dialog manager also sends IDCANCEL for the Escape key.
INT_PTR CALLBACK PropertiesProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

// Blocks until the dialog is closed. The caller gets 1 either way, so only the log tells the
// answers apart; any result but IDOK, including a dialog that could not be created, is logged as
// "cancel".
int show_properties(const char* name, HWND owner) {
    const INT_PTR answer = DialogBoxParam(g_module, MAKEINTRESOURCE(kPropertiesDialog), owner, PropertiesProc, 0);
    log_call(std::string(name) + (answer == IDOK ? " ok" : " cancel"));
    return 1;
}

// Sets up the state shared by the exports when the library is loaded and takes down the timer,
// window and class when it is unloaded.
BOOL WINAPI CameraLibraryMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        g_pedal = Pedal{};
        // Only the "digicam.dll" build exports OpenInterfaces, so only that build needs the
        // renderer's window class.
        if (camlib::kIsDigicam) {
            WNDCLASS wc{};
            wc.lpfnWndProc = RendererProc;
            wc.hInstance = instance;
            wc.lpszClassName = kRendererClass;
            RegisterClass(&wc);
        }
        // Runs during attach, so it is done before LoadLibrary returns and the caller looks up its
        // first export.
        zw::video::withhold_configured_exports(instance, camlib::kModuleName);
    } else if (reason == DLL_PROCESS_DETACH) {
        // The timer's callback lies in this module; a timer left running would call into code that
        // is no longer mapped after the unload.
        if (g_pedal.timer) KillTimer(nullptr, g_pedal.timer);
        if (g_renderer && IsWindow(g_renderer)) DestroyWindow(g_renderer);
        g_renderer = nullptr;
        // Comes after DestroyWindow, because Windows refuses to unregister a class while a window
        // of it still exists.
        if (camlib::kIsDigicam) UnregisterClass(kRendererClass, instance);
    }
    return TRUE;
}

}  // namespace

// Roles shared by both libraries.
int FrameMemClear() { return logged("FrameMemClear"); }
// Keeps no copy of the picture; it logs size and checksum, by which a test can tell pictures
// apart. The byte count is taken from biSizeImage, so the caller must fill that in and supply as
// many bytes; a value of 0 logs "size=0 sum=0".
int FrameMemLoad(BITMAPINFOHEADER* h, void* pixels) {
    if (!h || !pixels) return logged("FrameMemLoad none", 0);
    const std::size_t size = h->biSizeImage;
    log_call(text("FrameMemLoad %ldx%ld", h->biWidth, h->biHeight) + " size=" + std::to_string(size) +
             " sum=" + std::to_string(checksum(static_cast<const std::uint8_t*>(pixels), size)));
    return 1;
}
// Registers the one pedal target; a later call replaces the earlier window and message.
int PostMessageOnPedalEvent(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    g_pedal.window = w;
    g_pedal.message = message;
    g_pedal.wparam = wparam;
    g_pedal.lparam = lparam;
    g_pedal.armed = true;
    // Starts from the present count, so presses made before the registration do not post.
    g_pedal.seen = zw::video::camera_settings().pedal_presses;
    // Created once and kept for later registrations. It is a timer without a window, so poll_pedal
    // runs only while the calling thread dispatches messages, about every 50 ms at best.
    if (!g_pedal.timer) g_pedal.timer = SetTimer(nullptr, 0, 50, poll_pedal);
    return logged_value("PostMessageOnPedalEvent", static_cast<long>(message));
}
// Keeps the registered window and message, and leaves the seen count alone, so a press since the
// last tick is still posted at the next one.
int ReArmPedalEvent() {
    g_pedal.armed = true;
    return logged("ReArmPedalEvent");
}
DWORD GetInfo() {
    const int info = setting("Info", 1);
    logged_value("GetInfo", info);
    return static_cast<DWORD>(info);
}
int SetVideoScheme(int scheme) { return logged_value("SetVideoScheme", scheme); }
int DCAMFreeze() { return logged("DCAMFreeze"); }
int DCAMLive() { return logged("DCAMLive"); }
int DCAMSetAutoShutter(int v) { return logged_value("DCAMSetAutoShutter", v); }
void DCAMSetShutter(int v) { logged_value("DCAMSetShutter", v); }
// Unlike the other setters, which answer 1, this one answers with the INI value, 0 by default.
int SetConnector(int c) { return logged_value("SetConnector", c, setting("Connector", 0)); }
int SetYCOutput(int v) { return logged_value("SetYCOutput", v); }
int SetCompOutput(int v) { return logged_value("SetCompOutput", v); }
int DCAMSetAutoFocus(int v) { return logged_value("DCAMSetAutoFocus", v); }
int DCAMOn() { return logged("DCAMOn"); }
int DCAMOff() { return logged("DCAMOff"); }
int DCAMInversionDG(int v) { return logged_value("DCAMInversionDG", v); }
int DCAMWbAuto() { return logged("DCAMWbAuto"); }
int DCAMWbInt() { return logged("DCAMWbInt"); }
int DCAMWbExt() { return logged("DCAMWbExt"); }
// The %g form drops trailing zeros, so 1.5 is logged as "SetOff 1.5" and 2.0 as "SetOff 2"; tests
// that compare lines must expect that.
int SetOff(float v) {
    char line[64];
    std::snprintf(line, sizeof line, "SetOff %g", static_cast<double>(v));
    return logged(line);
}
int SetOffAuto(int seconds) { return logged_value("SetOffAuto", seconds); }
int DCAMSetFocus(int v) { return logged_value("DCAMSetFocus", v); }
int SetEblouissement(BYTE v) { return logged_value("SetEblouissement", v); }
int SetNonInterlaced(int v) { return logged_value("SetNonInterlaced", v); }
// Answers 0 whatever is asked; the argument only reaches the log.
int GetDCAMStatus(int v) { return logged_value("GetDCAMStatus", v, 0); }
int SetExpositionDuration(BYTE v) { return logged_value("SetExpositionDuration", v); }
// The log shows the full INI value, while the caller gets its low 16 bits.
WORD GetDLLVersion() {
    const int version = setting("Version", 97);
    logged_value("GetDLLVersion", version);
    return static_cast<WORD>(version);
}

// The second names of four calls in the camera library, logged apart so a
// test sees which one was reached.
int SetOffSecond(float v) {
    char line[64];
    std::snprintf(line, sizeof line, "SetOff(second) %g", static_cast<double>(v));
    return logged(line);
}
int SetOffAutoSecond(int seconds) { return logged_value("SetOffAuto(second)", seconds); }
int SetEblouissementSecond(BYTE v) { return logged_value("SetEblouissement(second)", v); }
int SetExpositionDurationSecond(BYTE v) { return logged_value("SetExpositionDuration(second)", v); }

// Roles of the camera library only.
int OpenInterfaces(HWND dialog) {
    // Opening twice replaces the renderer, so at most one child exists at a time.
    if (g_renderer && IsWindow(g_renderer)) DestroyWindow(g_renderer);
    RECT client{};
    GetClientRect(dialog, &client);
    // Takes the dialog's client size once and does not follow later resizing. The window paints a
    // frame when it first appears, then stands still until RunVideo starts its timer. If creation
    // fails, the log shows 0 and RunVideo starts nothing.
    g_renderer = CreateWindowEx(0, kRendererClass, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, dialog,
                                nullptr, g_module, nullptr);
    return logged_value("OpenInterfaces", g_renderer ? 1 : 0);
}
int CloseInterfaces() {
    if (g_renderer && IsWindow(g_renderer)) DestroyWindow(g_renderer);
    // Cleared so that RunVideo and StopVideo leave the timer alone after closing, and a second
    // close does nothing but log.
    g_renderer = nullptr;
    return logged("CloseInterfaces");
}
int InitVideoWindow(HWND) { return logged("InitVideoWindow"); }
int RunVideo() {
    // With no callback given, the ticks reach RendererProc as WM_TIMER; 40 ms asks for up to 25
    // pictures a second.
    if (g_renderer) SetTimer(g_renderer, kRendererTimer, 40, nullptr);
    return logged("RunVideo");
}
// The last picture stays in the window, but a repaint for another reason, such as uncovering it,
// still draws the frame current at that moment.
int StopVideo() {
    if (g_renderer) KillTimer(g_renderer, kRendererTimer);
    return logged("StopVideo");
}
int ShowVideoInputProperties(HWND w) { return show_properties("ShowVideoInputProperties", w); }
int ShowVideoFormatProperties(HWND w) { return show_properties("ShowVideoFormatProperties", w); }
int ShowVideoStreamPreviewProperties(HWND w) { return show_properties("ShowVideoStreamPreviewProperties", w); }
int ShowVideoStreamCaptureProperties(HWND w) { return show_properties("ShowVideoStreamCaptureProperties", w); }
int GetBitmapInfoHeader(BITMAPINFOHEADER* h) {
    if (!h) return logged_value("GetBitmapInfoHeader", 0, 0);
    const auto& s = zw::video::camera_settings();
    *h = packed_dib::make_header(static_cast<std::int32_t>(s.width), static_cast<std::int32_t>(s.height), 24);
    // With ImageSize=0 the field stays 0, which Windows permits for uncompressed bitmaps, so a
    // caller can be tested on working out the size itself.
    h->biSizeImage = setting("ImageSize", 1) ? static_cast<DWORD>(packed_dib::image_size(*h)) : 0;
    return logged("GetBitmapInfoHeader");
}
int SetBitmapInfoHeader(BITMAPINFOHEADER*) { return logged("SetBitmapInfoHeader"); }
// No size is passed in, so the buffer must hold a whole picture at the camera's present format. At
// 640x480 a row takes 1920 bytes and the picture 921600. The answer of GetBitmapInfoHeader holds
// only until the format changes.
int GetSampleGrabber_To_RgbBuffer(BYTE* pixels) {
    if (!pixels) return logged_value("GetSampleGrabber_To_RgbBuffer", 0, 0);
    const auto& s = zw::video::camera_settings();
    const auto frame = zw::video::packed_camera_frame(zw::video::current_frame_number(), s.width, s.height, 24, false);
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(frame.data());
    // Copies the pixels alone; the caller gets the header from GetBitmapInfoHeader.
    std::memcpy(pixels, packed_dib::bits(h), packed_dib::image_size(*h));
    return logged("GetSampleGrabber_To_RgbBuffer");
}
int GelNonInterlaced(int v) { return logged_value("GelNonInterlaced", v); }

#if defined(CAMLIB_DIGICAM)
// Maps export names to the functions above. Here all but GetDLLVersion and SetConnector carry the
// "DIGICAM_" prefix, and the names that lead to the "Second" functions are those without "DCAM_".
// The casts drop the signatures, so a changed parameter list is not caught here and must be
// matched by the callers.
ZW_MODULE_EXPORTS(
    {0, "GetDLLVersion", (void*)&GetDLLVersion},
    {0, "SetConnector", (void*)&SetConnector},
    {0, "DIGICAM_FrameMemClear", (void*)&FrameMemClear},
    {0, "DIGICAM_FrameMemLoad", (void*)&FrameMemLoad},
    {0, "DIGICAM_PostMessageOnPedalEvent", (void*)&PostMessageOnPedalEvent},
    {0, "DIGICAM_ReArmPedalEvent", (void*)&ReArmPedalEvent},
    {0, "DIGICAM_GetInfo", (void*)&GetInfo},
    {0, "DIGICAM_SetVideoScheme", (void*)&SetVideoScheme},
    {0, "DIGICAM_DCAM_Freeze", (void*)&DCAMFreeze},
    {0, "DIGICAM_DCAM_Live", (void*)&DCAMLive},
    {0, "DIGICAM_DCAM_SetAutoShutter", (void*)&DCAMSetAutoShutter},
    {0, "DIGICAM_DCAM_SetShutter", (void*)&DCAMSetShutter},
    {0, "DIGICAM_SetYCOutput", (void*)&SetYCOutput},
    {0, "DIGICAM_SetCompOutput", (void*)&SetCompOutput},
    {0, "DIGICAM_DCAM_SetAutoFocus", (void*)&DCAMSetAutoFocus},
    {0, "DIGICAM_DCAM_On", (void*)&DCAMOn},
    {0, "DIGICAM_DCAM_Off", (void*)&DCAMOff},
    {0, "DIGICAM_DCAM_InversionDG", (void*)&DCAMInversionDG},
    {0, "DIGICAM_DCAM_WbAuto", (void*)&DCAMWbAuto},
    {0, "DIGICAM_DCAM_WbInt", (void*)&DCAMWbInt},
    {0, "DIGICAM_DCAM_WbExt", (void*)&DCAMWbExt},
    {0, "DIGICAM_DCAM_SetOff", (void*)&SetOff},
    {0, "DIGICAM_SetOff", (void*)&SetOffSecond},
    {0, "DIGICAM_DCAM_SetOffAuto", (void*)&SetOffAuto},
    {0, "DIGICAM_SetOffAuto", (void*)&SetOffAutoSecond},
    {0, "DIGICAM_DCAM_SetFocus", (void*)&DCAMSetFocus},
    {0, "DIGICAM_DCAM_SetEblouissement", (void*)&SetEblouissement},
    {0, "DIGICAM_SetEblouissement", (void*)&SetEblouissementSecond},
    {0, "DIGICAM_SetNonInterlaced", (void*)&SetNonInterlaced},
    {0, "DIGICAM_GetDCAMStatus", (void*)&GetDCAMStatus},
    {0, "DIGICAM_DCAM_SetExpositionDuration", (void*)&SetExpositionDuration},
    {0, "DIGICAM_SetExpositionDuration", (void*)&SetExpositionDurationSecond},
    {0, "DIGICAM_OpenInterfaces", (void*)&OpenInterfaces},
    {0, "DIGICAM_CloseInterfaces", (void*)&CloseInterfaces},
    {0, "DIGICAM_InitVideoWindow", (void*)&InitVideoWindow},
    {0, "DIGICAM_RunVideo", (void*)&RunVideo},
    {0, "DIGICAM_StopVideo", (void*)&StopVideo},
    {0, "DIGICAM_ShowVideoInputProperties", (void*)&ShowVideoInputProperties},
    {0, "DIGICAM_ShowVideoFormatProperties", (void*)&ShowVideoFormatProperties},
    {0, "DIGICAM_ShowVideoStreamPreviewProperties", (void*)&ShowVideoStreamPreviewProperties},
    {0, "DIGICAM_ShowVideoStreamCaptureProperties", (void*)&ShowVideoStreamCaptureProperties},
    {0, "DIGICAM_GetBitmapInfoHeader", (void*)&GetBitmapInfoHeader},
    {0, "DIGICAM_SetBitmapInfoHeader", (void*)&SetBitmapInfoHeader},
    {0, "DIGICAM_GetSampleGrabber_To_RgbBuffer", (void*)&GetSampleGrabber_To_RgbBuffer},
    {0, "DIGICAM_DCAM_GelNonInterlaced", (void*)&GelNonInterlaced},
)
#else
ZW_MODULE_EXPORTS(
    {0, "GetDLLVersion", (void*)&GetDLLVersion},
    {0, "FrameMemClear", (void*)&FrameMemClear},
    {0, "FrameMemLoad", (void*)&FrameMemLoad},
    {0, "PostMessageOnPedalEvent", (void*)&PostMessageOnPedalEvent},
    {0, "ReArmPedalEvent", (void*)&ReArmPedalEvent},
    {0, "GetInfo", (void*)&GetInfo},
    {0, "SetVideoScheme", (void*)&SetVideoScheme},
    {0, "DCAMFreeze", (void*)&DCAMFreeze},
    {0, "DCAMLive", (void*)&DCAMLive},
    {0, "DCAMSetAutoShutter", (void*)&DCAMSetAutoShutter},
    {0, "DCAMSetShutter", (void*)&DCAMSetShutter},
    {0, "SetConnector", (void*)&SetConnector},
    {0, "SetYCOutput", (void*)&SetYCOutput},
    {0, "SetCompOutput", (void*)&SetCompOutput},
    {0, "DCAMSetAutoFocus", (void*)&DCAMSetAutoFocus},
    {0, "DCAMOn", (void*)&DCAMOn},
    {0, "DCAMOff", (void*)&DCAMOff},
    {0, "DCAMInversionDG", (void*)&DCAMInversionDG},
    {0, "DCAMWbAuto", (void*)&DCAMWbAuto},
    {0, "DCAMWbInt", (void*)&DCAMWbInt},
    {0, "DCAMWbExt", (void*)&DCAMWbExt},
    {0, "SetOff", (void*)&SetOff},
    {0, "SetOffAuto", (void*)&SetOffAuto},
    {0, "DCAMSetFocus", (void*)&DCAMSetFocus},
    {0, "SetEblouissement", (void*)&SetEblouissement},
    {0, "SetNonInterlaced", (void*)&SetNonInterlaced},
    {0, "GetDCAMStatus", (void*)&GetDCAMStatus},
    {0, "SetExpositionDuration", (void*)&SetExpositionDuration},
)
#endif
ZW_MODULE_ENTRY(CameraLibraryMain)

/*
 * Routes camera calls to whichever back-end is selected. LoadCameraDll loads one of two DLLs and
 * fills a table with one function pointer per Slot; the wrappers below call through that table and
 * give a fixed value when an entry is empty. With the USB camera no DLL is loaded, and the
 * wrappers that have a USB counterpart go there instead. The module handle, version and camera
 * flags are shared through dispatch(). Load first, then OpenCameraVideo, which sends the stored
 * settings to the camera.
 */
#include "camera_dispatch.h"

#include <array>
#include <cstring>

#include "camera_library.h"
#include "camera_settings.h"
#include "library_state.h"
#include "usb_backend.h"
#include "win/characters.h"
#include "win/modules.h"
#include "win/user.h"

namespace camcapture {
namespace {

namespace cl = camera_library;

// The export names of one slot in the two DLLs. A null plain name leaves the slot empty when
// "Tkcap3.dll" is in use.
struct SlotNames {
    const char* plain;   // in "Tkcap3.dll"; nullptr: none
    const char* camera;  // in "digicam.dll"
    const char* camera_second = nullptr;  // looked up when the first is missing
};

// Indexed by Slot, so the rows must stay in the order of the enum. A missing row would still
// compile and leave null names at the end, while a swapped one would bind the wrong function.
constexpr std::array<SlotNames, static_cast<std::size_t>(Slot::Count)> kNames{{
    {"FrameMemClear", "DIGICAM_FrameMemClear"},
    {"FrameMemLoad", "DIGICAM_FrameMemLoad"},
    {"PostMessageOnPedalEvent", "DIGICAM_PostMessageOnPedalEvent"},
    {"ReArmPedalEvent", "DIGICAM_ReArmPedalEvent"},
    {"GetInfo", "DIGICAM_GetInfo"},
    {"SetVideoScheme", "DIGICAM_SetVideoScheme"},
    {"DCAMFreeze", "DIGICAM_DCAM_Freeze"},
    {"DCAMLive", "DIGICAM_DCAM_Live"},
    {"DCAMSetAutoShutter", "DIGICAM_DCAM_SetAutoShutter"},
    {"DCAMSetShutter", "DIGICAM_DCAM_SetShutter"},
    {"SetConnector", "SetConnector"},
    {"SetYCOutput", "DIGICAM_SetYCOutput"},
    {"SetCompOutput", "DIGICAM_SetCompOutput"},
    {"DCAMSetAutoFocus", "DIGICAM_DCAM_SetAutoFocus"},
    {"DCAMOn", "DIGICAM_DCAM_On"},
    {"DCAMOff", "DIGICAM_DCAM_Off"},
    {"DCAMInversionDG", "DIGICAM_DCAM_InversionDG"},
    {"DCAMWbAuto", "DIGICAM_DCAM_WbAuto"},
    {"DCAMWbInt", "DIGICAM_DCAM_WbInt"},
    {"DCAMWbExt", "DIGICAM_DCAM_WbExt"},
    {"SetOff", "DIGICAM_DCAM_SetOff", "DIGICAM_SetOff"},
    {"SetOffAuto", "DIGICAM_DCAM_SetOffAuto", "DIGICAM_SetOffAuto"},
    {"DCAMSetFocus", "DIGICAM_DCAM_SetFocus"},
    {"SetEblouissement", "DIGICAM_DCAM_SetEblouissement", "DIGICAM_SetEblouissement"},
    {"SetNonInterlaced", "DIGICAM_SetNonInterlaced"},
    {"GetDCAMStatus", "DIGICAM_GetDCAMStatus"},
    {"SetExpositionDuration", "DIGICAM_DCAM_SetExpositionDuration", "DIGICAM_SetExpositionDuration"},
    {nullptr, "DIGICAM_OpenInterfaces"},
    {nullptr, "DIGICAM_CloseInterfaces"},
    {nullptr, "DIGICAM_InitVideoWindow"},
    {nullptr, "DIGICAM_RunVideo"},
    {nullptr, "DIGICAM_StopVideo"},
    {nullptr, "DIGICAM_ShowVideoInputProperties"},
    {nullptr, "DIGICAM_ShowVideoFormatProperties"},
    {nullptr, "DIGICAM_ShowVideoStreamPreviewProperties"},
    {nullptr, "DIGICAM_ShowVideoStreamCaptureProperties"},
    {nullptr, "DIGICAM_GetBitmapInfoHeader"},
    {nullptr, "DIGICAM_SetBitmapInfoHeader"},
    {nullptr, "DIGICAM_GetSampleGrabber_To_RgbBuffer"},
    {nullptr, "DIGICAM_DCAM_GelNonInterlaced"},
}};

std::array<FARPROC, static_cast<std::size_t>(Slot::Count)> g_slots{};

FARPROC& slot(Slot s) { return g_slots[static_cast<std::size_t>(s)]; }

// Fn must be the export's exact signature, because the cast from FARPROC is unchecked. The type of
// the unbound value sets the return type, which is why GetInfo passes DWORD{0} and not a plain 0.
template <class Fn, class R, class... Args>
R call(Slot s, R unbound, Args... args) {
    auto fn = reinterpret_cast<Fn>(slot(s));
    return fn ? fn(args...) : unbound;
}

bool usb_backend() { return library().UsbBackendSelected; }

void empty_slots() { g_slots.fill(nullptr); }

// "GetInfo" says whether a digital camera answers: bit 0 for libraries of
// version 97 or more, bit 16 for older ones.
bool camera_present(DWORD info, bool by_old_bit) {
    return (info & (by_old_bit ? cl::kInfoCameraOld : cl::kInfoCameraNew)) != 0;
}

}  // namespace

// The one shared state, built on the first call and kept until the module ends.
DispatchState& dispatch() {
    static DispatchState state;
    return state;
}

bool IsBound(Slot s) { return slot(s) != nullptr; }

// Needs camera_module to be loaded. Overwrites every slot, with null where the export is missing
// or has no name in this DLL.
void BindTkcapFunctions() {
    HMODULE m = dispatch().camera_module;
    for (std::size_t i = 0; i < kNames.size(); ++i)
        g_slots[i] = kNames[i].plain ? GetProcAddress(m, kNames[i].plain) : nullptr;
}

void BindDigicamFunctions() {
    HMODULE m = dispatch().camera_module;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        g_slots[i] = GetProcAddress(m, kNames[i].camera);
        if (!g_slots[i] && kNames[i].camera_second) g_slots[i] = GetProcAddress(m, kNames[i].camera_second);
    }
}

// Returns 1 after a fresh load or when the USB camera needs none. A 0 means that the DLL or a
// required export is missing, but also that a DLL was already loaded, so it is not proof of
// failure.
int LoadCameraDll() {
    DispatchState& d = dispatch();
    const LibraryState& lib = library();
    if (lib.UsbBackendSelected) return 1;
    if (d.camera_module) return 0;
    empty_slots();
    d.CameraDllVersion = 0;
    d.camera_module = LoadLibrary(lib.CameraDllSelected ? "digicam.dll" : "Tkcap3.dll");
    if (!d.camera_module) return 0;
    // A DLL without "GetDLLVersion" keeps version 0 and so counts as older than 97 below.
    if (auto version = reinterpret_cast<cl::VersionCall>(GetProcAddress(d.camera_module, "GetDLLVersion")))
        d.CameraDllVersion = version();
    if (lib.CameraDllSelected) BindDigicamFunctions();
    else BindTkcapFunctions();
    // These four functions are the minimum for both DLLs; without any one of them the module is
    // released and the slots are emptied again.
    if (!IsBound(Slot::FrameMemClear) || !IsBound(Slot::FrameMemLoad) || !IsBound(Slot::PostMessageOnPedalEvent) ||
        !IsBound(Slot::ReArmPedalEvent)) {
        UnloadCameraDll();
        return 0;
    }
    d.DigitalCameraPresent = false;
    if (IsBound(Slot::GetInfo) && IsBound(Slot::SetVideoScheme) && IsBound(Slot::DCAMFreeze) &&
        IsBound(Slot::DCAMLive)) {
        // Version 96 is tested by the old bit, version 97 by the new one. Without a camera CamNum
        // becomes 0, which makes OpenCameraVideo skip the camera settings.
        d.DigitalCameraPresent = camera_present(GetInfo(), d.CameraDllVersion < 97);
        if (!d.DigitalCameraPresent) settings().CamNum = 0;
    }
    // Placed after the probe so that card mode overrides its answer.
    if (lib.CameraCardMode) d.DigitalCameraPresent = true;
    return 1;
}

// Returns the window that shows the video: the USB one, the renderer child of the dialog with
// "digicam.dll", or null with "Tkcap3.dll" or when no such child is found. The settings are read
// first because the calls below send them to the camera.
HWND OpenCameraVideo(HWND dialog) {
    DispatchState& d = dispatch();
    const LibraryState& lib = library();
    ReadVucamSettings();
    if (lib.CameraDllSelected) {
        OpenInterfaces(dialog);
        if (lib.UsbBackendSelected) return usb::GetUsbVideoWindow();
    }
    const DWORD info = GetInfo();
    d.CameraModelFlag = (info & 1) != 0;
    // The old bit counts only for "Tkcap3.dll" before version 97; "digicam.dll" is tested by the
    // new bit whatever its version.
    d.DigitalCameraPresent = camera_present(info, !lib.CameraDllSelected && d.CameraDllVersion < 97);
    VucamSettings& s = settings();
    if (!d.DigitalCameraPresent) s.CamNum = 0;
    SetNonInterlaced(1);
    if (s.CamNum) {
        if (s.Light == 2) DCAMWbExt();
        else if (s.Light == 1) DCAMWbInt();
        else DCAMWbAuto();
        DCAMInversionDG(!s.Mirror);
        DCAMSetAutoFocus(s.AutoFocus);
        if (s.AutoFocus) DCAMSetFocus(0);
        GelNonInterlaced(1);
    }
    if (!lib.CameraDllSelected) return nullptr;
    // Looks at the direct children only. The class name is upper-cased so that the comparison
    // ignores case, and 41 bytes hold far more than the name sought, so a cut longer name cannot
    // match it.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[41] = {};
        GetClassName(child, name, sizeof name);
        CharUpper(name);
        if (std::strcmp(name, "VIDEORENDERER") == 0) return child;
    }
    return nullptr;
}

// The slots are emptied before the library is freed, so that no wrapper can call into unloaded
// code. Returns 1 only when a module was actually released; the version and camera flags keep
// their values.
int UnloadCameraDll() {
    DispatchState& d = dispatch();
    empty_slots();
    if (!d.camera_module) return 0;
    FreeLibrary(d.camera_module);
    d.camera_module = nullptr;
    return 1;
}

// Steps of two minutes: setting 3 gives 3 * 2 * 60 = 360 seconds. Setting 4 gives 35791394 * 60 =
// 2147483640, just below the largest 32-bit int of 2147483647.
int AutoLightOffSeconds(int setting) { return setting == 4 ? 35791394 * 60 : setting * 2 * 60; }

int FrameMemClear() { return call<cl::VoidCall>(Slot::FrameMemClear, 0); }
int FrameMemLoad(BITMAPINFOHEADER* h, void* p) { return call<cl::FrameMemLoadCall>(Slot::FrameMemLoad, 0, h, p); }
int PostMessageOnPedalEvent(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return call<cl::PedalCall>(Slot::PostMessageOnPedalEvent, 0, w, m, wp, lp);
}
// Has no USB counterpart and gives 0 there without looking at the slot.
int ReArmPedalEvent() { return usb_backend() ? 0 : call<cl::VoidCall>(Slot::ReArmPedalEvent, 0); }
DWORD GetInfo() { return call<cl::InfoCall>(Slot::GetInfo, DWORD{0}); }
int SetVideoScheme(int v) { return call<cl::IntCall>(Slot::SetVideoScheme, 0, v); }
int DCAMFreeze() { return call<cl::VoidCall>(Slot::DCAMFreeze, 0); }
int DCAMLive() { return call<cl::VoidCall>(Slot::DCAMLive, 0); }
int DCAMSetAutoShutter(int v) { return call<cl::IntCall>(Slot::DCAMSetAutoShutter, 0, v); }
// Checks the slot itself because call() needs a value to return and this function has none.
void DCAMSetShutter(int v) {
    if (auto fn = reinterpret_cast<cl::ShutterCall>(slot(Slot::DCAMSetShutter))) fn(v);
}
// Gives -1 when unbound, so a caller can tell that apart from a result of 0; GetDCAMStatus does
// the same.
int SetConnector(int v) { return call<cl::IntCall>(Slot::SetConnector, -1, v); }
int SetYCOutput(int v) { return call<cl::IntCall>(Slot::SetYCOutput, 0, v); }
int SetCompOutput(int v) { return call<cl::IntCall>(Slot::SetCompOutput, 0, v); }
int DCAMSetAutoFocus(int v) { return call<cl::IntCall>(Slot::DCAMSetAutoFocus, 0, v); }
int DCAMOn() { return call<cl::VoidCall>(Slot::DCAMOn, 0); }
int DCAMOff() { return call<cl::VoidCall>(Slot::DCAMOff, 0); }
int DCAMInversionDG(int v) {
    return usb_backend() ? usb::SetUsbMirror(v) : call<cl::IntCall>(Slot::DCAMInversionDG, 0, v);
}
int DCAMWbAuto() { return call<cl::VoidCall>(Slot::DCAMWbAuto, 0); }
int DCAMWbInt() { return call<cl::VoidCall>(Slot::DCAMWbInt, 0); }
int DCAMWbExt() { return call<cl::VoidCall>(Slot::DCAMWbExt, 0); }
int SetOff(float v) { return call<cl::FloatCall>(Slot::SetOff, 0, v); }
// Takes the menu setting 1 to 4, not seconds; the conversion happens here, so callers must not
// convert first.
int SetOffAuto(int setting) { return call<cl::IntCall>(Slot::SetOffAuto, 0, AutoLightOffSeconds(setting)); }
int DCAMSetFocus(int v) { return call<cl::IntCall>(Slot::DCAMSetFocus, 0, v); }
int SetEblouissement(BYTE v) { return call<cl::ByteCall>(Slot::SetEblouissement, 0, v); }
int SetNonInterlaced(int v) { return call<cl::IntCall>(Slot::SetNonInterlaced, 0, v); }
int GetDCAMStatus(int v) { return call<cl::IntCall>(Slot::GetDCAMStatus, -1, v); }
int SetExpositionDuration(BYTE v) { return call<cl::ByteCall>(Slot::SetExpositionDuration, 0, v); }
// The USB camera is asked first, here and in the other wrappers with two branches; the slot is
// used only for the DLLs.
int OpenInterfaces(HWND w) { return usb_backend() ? usb::OpenUsbCamera(w) : call<cl::WindowCall>(Slot::OpenInterfaces, 0, w); }
int CloseInterfaces() { return usb_backend() ? usb::CloseUsbCamera() : call<cl::VoidCall>(Slot::CloseInterfaces, 0); }
int InitVideoWindow(HWND w) {
    return usb_backend() ? usb::AttachUsbVideoWindow(w) : call<cl::WindowCall>(Slot::InitVideoWindow, 0, w);
}
int RunVideo() { return usb_backend() ? usb::RunUsbVideo() : call<cl::VoidCall>(Slot::RunVideo, 0); }
int StopVideo() { return usb_backend() ? usb::StopUsbVideo() : call<cl::VoidCall>(Slot::StopVideo, 0); }
int ShowVideoInputProperties(HWND w) {
    return usb_backend() ? usb::ShowUsbSourceDialog(w) : call<cl::WindowCall>(Slot::ShowVideoInputProperties, 0, w);
}
int ShowVideoFormatProperties(HWND w) {
    return usb_backend() ? usb::ShowUsbFormatDialog(w) : call<cl::WindowCall>(Slot::ShowVideoFormatProperties, 0, w);
}
// There is no USB branch for the two stream property pages, so they depend on the slot alone and
// give 0 when it is empty.
int ShowVideoStreamPreviewProperties(HWND w) {
    return call<cl::WindowCall>(Slot::ShowVideoStreamPreviewProperties, 0, w);
}
int ShowVideoStreamCaptureProperties(HWND w) {
    return call<cl::WindowCall>(Slot::ShowVideoStreamCaptureProperties, 0, w);
}
int GetBitmapInfoHeader(BITMAPINFOHEADER* h) {
    return usb_backend() ? usb::GetUsbFrameHeader(h) : call<cl::HeaderCall>(Slot::GetBitmapInfoHeader, 0, h);
}
int SetBitmapInfoHeader(BITMAPINFOHEADER* h) { return call<cl::HeaderCall>(Slot::SetBitmapInfoHeader, 0, h); }
int GetSampleGrabber_To_RgbBuffer(BYTE* p) {
    return usb_backend() ? usb::CopyUsbFrameRgb(p) : call<cl::BufferCall>(Slot::GetSampleGrabber_To_RgbBuffer, 0, p);
}
// The result of the call is dropped, so 0 says nothing about success. "Tkcap3.dll" has no name for
// this slot, which makes it a no-op there.
int GelNonInterlaced(int v) {
    call<cl::IntCall>(Slot::GelNonInterlaced, 0, v);
    return 0;
}

}  // namespace camcapture

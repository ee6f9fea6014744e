// Guarded calls to the camera back-end: "digicam.dll", "Tkcap3.dll" or the
// USB camera. A call whose function is not bound does nothing and gives a
// fixed value, so every call is safe at any time.
#pragma once

#include "win/bitmap_types.h"
#include "win/types.h"

namespace camcapture {

enum class Slot {
    FrameMemClear, FrameMemLoad, PostMessageOnPedalEvent, ReArmPedalEvent, GetInfo, SetVideoScheme,
    DCAMFreeze, DCAMLive, DCAMSetAutoShutter, DCAMSetShutter, SetConnector, SetYCOutput, SetCompOutput,
    DCAMSetAutoFocus, DCAMOn, DCAMOff, DCAMInversionDG, DCAMWbAuto, DCAMWbInt, DCAMWbExt, SetOff,
    SetOffAuto, DCAMSetFocus, SetEblouissement, SetNonInterlaced, GetDCAMStatus, SetExpositionDuration,
    OpenInterfaces, CloseInterfaces, InitVideoWindow, RunVideo, StopVideo, ShowVideoInputProperties,
    ShowVideoFormatProperties, ShowVideoStreamPreviewProperties, ShowVideoStreamCaptureProperties,
    GetBitmapInfoHeader, SetBitmapInfoHeader, GetSampleGrabber_To_RgbBuffer, GelNonInterlaced,
    Count
};

struct DispatchState {
    HMODULE camera_module{};
    WORD CameraDllVersion = 0;
    bool DigitalCameraPresent = false;
    bool CameraModelFlag = false;
    int saved_connector = -1;
};
DispatchState& dispatch();

// Whether the slot holds a function (the bound test of the required slots).
bool IsBound(Slot slot);

int LoadCameraDll();
void BindTkcapFunctions();
void BindDigicamFunctions();
HWND OpenCameraVideo(HWND dialog);
int UnloadCameraDll();

int FrameMemClear();
int FrameMemLoad(BITMAPINFOHEADER* header, void* pixels);
int PostMessageOnPedalEvent(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int ReArmPedalEvent();
DWORD GetInfo();
int SetVideoScheme(int scheme);
int DCAMFreeze();
int DCAMLive();
int DCAMSetAutoShutter(int value);
void DCAMSetShutter(int value);
int SetConnector(int connector);
int SetYCOutput(int on);
int SetCompOutput(int on);
int DCAMSetAutoFocus(int on);
int DCAMOn();
int DCAMOff();
int DCAMInversionDG(int mirror);
int DCAMWbAuto();
int DCAMWbInt();
int DCAMWbExt();
int SetOff(float value);
int SetOffAuto(int auto_light_off);
int DCAMSetFocus(int direction);
int SetEblouissement(BYTE value);
int SetNonInterlaced(int value);
int GetDCAMStatus(int value);
int SetExpositionDuration(BYTE value);
int OpenInterfaces(HWND window);
int CloseInterfaces();
int InitVideoWindow(HWND window);
int RunVideo();
int StopVideo();
int ShowVideoInputProperties(HWND window);
int ShowVideoFormatProperties(HWND window);
int ShowVideoStreamPreviewProperties(HWND window);
int ShowVideoStreamCaptureProperties(HWND window);
int GetBitmapInfoHeader(BITMAPINFOHEADER* header);
int SetBitmapInfoHeader(BITMAPINFOHEADER* header);
int GetSampleGrabber_To_RgbBuffer(BYTE* pixels);
int GelNonInterlaced(int value);

// The seconds SetOffAuto passes for an AutoLightOff setting (4: permanent).
int AutoLightOffSeconds(int setting);

}  // namespace camcapture

// The capture library of the intra-oral camera: chosen by the card number of
// the workstation settings ([STV] "Card"), loaded from the program folder
// when the main window is created, bound by ordinal into 19 slots and
// reached only through the wrappers below. An empty slot makes its wrapper
// do nothing and answer 0 (DestroyVideoWindow and CloseVideoDriver answer 1).
// The camera window is the library's own; the main window's timer polls its
// pedal or head button, which opens it and toggles live and frozen video.
#pragma once

#include <cstdint>

#include "win/types.h"

// Slots in binding order: ordinals 2 to 14, 18, then the card-0 extras.
enum class VideoSlot : int {
    Probe,           // 2
    Release,         // 3
    OpenWindow,      // 4
    DestroyWindow,   // 5
    PollTrigger,     // 6
    ExportRaw,       // 7
    Unused8,         // 8
    Show,            // 9
    SetLive,         // 10
    ExportPacked,    // 11
    TakeStill,       // 12
    ImportRaw,       // 13
    ImportRawImage,  // 14
    CaptureWindow,   // 18
    Unused15,        // 15
    CardRelease,     // 16
    Unused17,        // 17
    RegisterWindow,  // 23
    UnregisterWindow // 24
};
inline constexpr int kVideoSlotCount = 19;
// The export ordinal of each slot.
inline constexpr std::uint16_t kVideoSlotOrdinals[kVideoSlotCount] = {
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 15, 16, 17, 23, 24};

// Card numbers 0 to 3 and the library file of each (program folder).
inline constexpr int kVideoCardCount = 4;
LPCSTR VideoCardFileName(int card);
// Settings section of the camera (card number, window placement).
inline constexpr char kVideoSection[] = "STV";

// Process state of the binding.
extern HINSTANCE CaptureModule;    // null while none is loaded
extern std::int16_t VideoCardType; // card of the bound library, 0 when none
extern int VideoTriggerOn;         // the pedal or head button is polled
extern int VideoLive;              // last state asked of SetVideoLive
extern int VideoEnabled;           // camera functions allowed (main window)

// The entry bound into a slot, null when empty.
void* VideoSlotEntry(VideoSlot slot);

// Binding.
bool LoadVideoDriver(HWND owner);
bool BindVideoDriver(HWND owner, int card);
void UnloadVideoDriver();
void ClearVideoSlots();
// The bound library's card number, -1 while none is bound.
int CaptureCardType();

// Wrappers.
int CloseVideoDriver(HWND window);
bool OpenVideoWindow(HWND parent);
int DestroyVideoWindow(HWND window);
int ShowVideoWindow(int show);
HWND GetVideoWindow();
int SetVideoLive(int live);
int PollVideoTrigger();
HGLOBAL GetVideoFrame(WORD* width, WORD* height);
void VideoCardRelease(int flag);
int VideoRegisterWindow(HWND window, int flag);
int VideoUnregisterWindow(HWND window);

// The main window's timer: pedal, head button and Ctrl+Alt+F12.
void PollVideoCamera();
// Ctrl, Alt and F12 held; then the trigger poll stays on for the run.
bool IsVideoHotkeyDown();

// The video command panel and the still operations the camera window
// works with.
#include "video_stills.h"

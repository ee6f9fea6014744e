// The capture dialog (template 800) and its still-image child (class
// "zwcap"). Per-window state hangs on window properties.
#pragma once

#include "win/types.h"

namespace camcapture {

inline constexpr int kCaptureTemplate = 800;
inline constexpr int kStillChildId = 12345;
inline constexpr int kCaptureWindowId = 1000;
inline constexpr int kPedalCommand = 2258;
inline constexpr const char* kStillClass = "zwcap";

// Property atoms of the dialog (and 11 of the still child).
enum Prop : WORD {
    PropFrameWidth = 5, PropFrameHeight = 6, PropFrozenImage = 7, PropLive = 9, PropStillChild = 10,
    PropDialog = 11, PropHostPanel = 100
};

int get_prop(HWND window, WORD atom);
void set_prop(HWND window, WORD atom, LONG_PTR value);
HGLOBAL frozen_image(HWND dialog);
void set_frozen_image(HWND dialog, HGLOBAL image, int width, int height);
void free_frozen_image(HWND dialog);
HWND host_panel(HWND dialog);
HWND still_child(HWND dialog);

bool RegisterStillClass(HINSTANCE module);
void UnregisterStillClass(HINSTANCE module);
HWND CreateCaptureDialog(HWND parent);

// Between live and frozen. Until the live and frozen images are built,
// this records the state, shows the still child when frozen, and unchecks
// or checks nothing else.
void SetLiveState(HWND dialog, bool live, bool start_stop);

// Resizes the dialog, keeping its width and position, to an image of that
// size: client height = image height x client width / image width.
void ResizeToImage(HWND dialog, int width, int height);

}  // namespace camcapture

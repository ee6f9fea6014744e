// The capture dialog (template 800) and its still-image child (class
// "zwcap"). Per-window state hangs on window properties.
#pragma once

#include "live_state.h"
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

// The memory card dialog; the image read from the card, or 0. (No card
// reader exists yet: always 0.)
HGLOBAL OpenCompactFlashDialog(HWND dialog);

// Resizes the dialog, keeping its width and position, to an image of that
// size: client height = image height x client width / image width.
void ResizeToImage(HWND dialog, int width, int height);

}  // namespace camcapture

// The contrast dialog: four bars (contrast, brightness, saturation, hue) with
// a reduced preview of the image at the right, applied to the whole image on
// OK. Modal, opened by the panel's Contrast button.
#pragma once

#include "win/types.h"

inline constexpr int kContrastBar = 101;
inline constexpr int kBrightnessBar = 102;
inline constexpr int kSaturationBar = 103;
inline constexpr int kHueBar = 104;
inline constexpr int kResetContrast = 150;
inline constexpr int kResetBrightness = 152;
inline constexpr int kResetSaturation = 154;
inline constexpr int kResetHue = 156;

void OpenContrastDialog(HWND panel, int buttonId);
INT_PTR CALLBACK ContrastDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void PlaceContrastDialog(HWND dialog, const RECT* buttonRect);
void BuildContrastPreview(const RECT* clientRect);
void InvalidateContrastPreview(HWND dialog);

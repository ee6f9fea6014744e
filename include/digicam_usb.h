// The outside USB camera library "DigicamUsb.dll": the function types of
// its "TKDIGICAM_USB_" names and the bits of its state word. A word result
// is 16 bits; 1 means success.
#pragma once

#include "win/bitmap_types.h"
#include "win/types.h"

namespace digicam_usb {

using InitializeCall = WORD (*)(WORD zero);
using VoidCall = void (*)();
using WordCall = WORD (*)();
using DwordCall = DWORD (*)();
using BoardConnectedCall = WORD (*)(WORD* unused);
using GetImageCall = WORD (*)(BYTE* pixels, int zero, DWORD options);
using GetVideoFormatSelCall = BYTE (*)(BYTE* count);
using SetVideoFormatSelCall = void (*)(BYTE index);
using GetVideoFormatInfoCall = void (*)(BYTE index, WORD* width, WORD* height);
using GetFirmwareInfoCall = WORD (*)(BYTE* info); // 8 bytes
using GetAutofocusCall = void (*)(DWORD* mode);
using SetAutofocusCall = void (*)(DWORD mode);
using GetVideoSettingsCall = WORD (*)(BYTE* brightness, BYTE* contrast, BYTE* saturation_u,
                                      BYTE* saturation_v, BYTE* hue, int defaults);
using SetVideoSettingsCall = WORD (*)(BYTE brightness, BYTE contrast, BYTE saturation_u,
                                      BYTE saturation_v, BYTE hue);

// GetImage / GetImageYUV option bit: mirror left-right.
inline constexpr DWORD kOptionMirror = 0x1;

// State word bits.
inline constexpr DWORD kStateRunning = 0x4;
inline constexpr DWORD kStateNoHue = 0x8;
inline constexpr DWORD kStateReinitialise = 0x40;
inline constexpr DWORD kStateCard = 0x400;
inline constexpr DWORD kStateFreezeButton = 0x800;

// Focus modes of Get/SetAutofocus.
inline constexpr DWORD kFocusManual = 0, kFocusAssisted = 1, kFocusAutomatic = 2;

} // namespace digicam_usb

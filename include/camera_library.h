// The outside camera libraries the camera library drives ("digicam.dll" by
// its "DIGICAM_" names, the capture-card library "Tkcap3.dll" by plain
// names): the function types, one per role.
#pragma once

#include "win/bitmap_types.h"
#include "win/types.h"

namespace camera_library {

using VoidCall = int (*)();
using IntCall = int (*)(int value);
using ByteCall = int (*)(BYTE value);
using FloatCall = int (*)(float value);
using WindowCall = int (*)(HWND window);
using FrameMemLoadCall = int (*)(BITMAPINFOHEADER* header, void* pixels);
using PedalCall = int (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
using InfoCall = DWORD (*)();
using HeaderCall = int (*)(BITMAPINFOHEADER* header);
using BufferCall = int (*)(BYTE* pixels);
using ShutterCall = void (*)(int value);
using VersionCall = WORD (*)();

// "GetInfo": bit 0 (libraries of version 97 or more) or bit 16 (older): a
// digital camera answers; bit 0 also names the second camera model.
inline constexpr DWORD kInfoCameraNew = 0x00001;
inline constexpr DWORD kInfoCameraOld = 0x10000;

}  // namespace camera_library

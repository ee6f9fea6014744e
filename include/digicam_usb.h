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

#pragma pack(push, 1)
// A file of the camera's own card. The camera pads names with blanks to 8
// characters, as a FAT directory holds them, and then leaves no NUL.
struct CardFileEntry {
    char name[9];
    char extension[4];
    BYTE unused[3];
    DWORD attributes; // kCardHidden: a free image slot
    DWORD size;
    DWORD reserved;
};
static_assert(sizeof(CardFileEntry) == 28);

struct CardInfo {
    DWORD capacity;
    DWORD cluster;
    DWORD unused;
    DWORD free_bytes;
};
static_assert(sizeof(CardInfo) == 16);
#pragma pack(pop)

inline constexpr DWORD kCardHidden = 2;

// The card functions. The file array stays the library's, valid until its
// next card call.
using SetCompactFlashDriveCall = void (*)(int on);
using GetArrayOfCompactFlashFileCall = WORD (*)(CardFileEntry** entries, WORD* count);
using CopyFileToCompactFlashCall = WORD (*)(const char* source, CardFileEntry entry);
using CopyFileFromCompactFlashCall = WORD (*)(CardFileEntry entry, const char* destination);
using EraseCompactFlashCall = WORD (*)();
using GetCompactFlashInfoCall = void (*)(CardInfo* info);
using ChangeFileAttributesCall = WORD (*)(CardFileEntry entry, DWORD attributes);
// With pixels 0 fills only the 40-byte header.
using GetImageFileCall = WORD (*)(BYTE* pixels, int zero, BITMAPINFOHEADER* header,
                                  const char* path);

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

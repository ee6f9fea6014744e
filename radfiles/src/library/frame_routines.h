// Small routines every part of the file library shares: extension tests,
// the record signature, messages, packed-bitmap access, turning, file dates
// and new records.
#pragma once

#include <cstdint>

#include "file_access.h"
#include "radio_info.h"
#include "record_blocks.h"
#include "win/bitmap_types.h"
#include "win/types.h"

namespace radfiles {

// Compare the path's last three characters, in either case. Shorter paths
// match none; a name ending in ".TIFF" is no TIF path.
int IsJpgPath(LPCSTR path);
int IsTifPath(LPCSTR path);
int IsGifPath(LPCSTR path);
int IsPcxPath(LPCSTR path);

int HasRadioSignature(const RadioInfo& record);
// A record block of at least 349 bytes (a size that cannot be read counts
// as not full).
int IsFullRadioInfo(HGLOBAL record);
// A new zero-filled, signed record block (version 124 at offset 131), or 0.
HGLOBAL NewSignedRadioInfo();

// The message boxes of the library.
inline constexpr char kErrorCaption[] = "ZENLA - TIFF Error";
inline constexpr char kInfoCaption[] = "ZENLA - TIFF";
void ShowIncompatibleRecord();
// The system's text for an error code, with the error caption.
void ShowSystemError(DWORD error);

// Whether a path names an existing file, folder or drive root. Paths
// shorter than 3 or longer than 261 characters do not exist.
int TiffPathExists(LPCSTR path);

// Packed bitmaps in moveable blocks (the bitmap toolkit's routines under the
// names this library uses).
void GetDibInfo(HGLOBAL dib, LONG* width, LONG* height, WORD* bits);
LONG GetDibWidth(HGLOBAL dib);
LONG GetDibHeight(HGLOBAL dib);
DWORD GetDibColourCount(const BITMAPINFOHEADER* header);
DWORD GetDibPaletteSize(const BITMAPINFOHEADER* header);
BYTE* GetDibBits(HGLOBAL dib);
void UnlockIfHandle(HGLOBAL handle);
// Swaps the rows of a packed bitmap top for bottom, in place.
int FlipDibRows(HGLOBAL dib);

// The pixels (`height` rows of width rounded up to 4 bytes, top first)
// turned a quarter turn clockwise into a new block of width-rounded-up rows
// of height-rounded-up bytes; 0 when it cannot be made. The caller swaps
// width and height.
HGLOBAL TurnQuarterClockwise(const BYTE* pixels, unsigned width, unsigned height);
// Half a turn in place.
void TurnHalf(BYTE* pixels, unsigned stride, unsigned height);

// Sets the open file's last-write date to a "DD/MM/YYYY" text (separators
// any character), keeping its time of day; the calendar is UTC's. Creation
// and access times are left alone.
int SetFileDateFromText(HANDLE file, LPCSTR text);

// The active window of the process, or 0 (also when no windowing layer is
// loaded).
HWND ActiveWindow();

} // namespace radfiles

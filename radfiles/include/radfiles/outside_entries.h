// The entries the radiograph file library calls in the outside libraries it
// loads on demand, by ordinal.
//
// "ZWJPEG32.DLL" answers ".JPG" paths: its ordinals 2 to 11 and 102 take the
// arguments of the radfiles export of the same ordinal and mean the same
// for JPEG files; 100 and 101 are its bitmap and strip readers.
// "ZWTIFFRC.DLL" supplies the texts of the file messages through ordinal 2.
#pragma once

#include "win/types.h"

namespace radfiles::outside {

using GetRadioFormatProc = HGLOBAL(WINAPI*)(LPCSTR path, WORD width, WORD height);     // 2
using RecordProc = int(WINAPI*)(LPCSTR path, HGLOBAL radioInfo);                       // 3, 5
using SaveMainRadioProc = int(WINAPI*)(LPCSTR path, HGLOBAL radioInfo, HGLOBAL image); // 4
using GetPixelsProc = HGLOBAL(WINAPI*)(LPCSTR path, WORD* width, WORD* height);        // 6, 7, 11
using ArchiveFileProc = int(WINAPI*)(LPCSTR path, LPCSTR archivePath, int reduce, int mode); // 8
using RestoreArchiveFileProc = int(WINAPI*)(LPCSTR fromPath, LPCSTR toPath);                 // 9
using SaveStvImageProc = int(WINAPI*)(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels);        // 10
// 100: a packed bitmap of the file; radfiles passes three 32-bit values
// preset to 0 (or its caller's three values) and does not read them after.
using GetDibProc = HGLOBAL(WINAPI*)(LPCSTR path, int* a, int* b, int* c);
// 101: decodes the JPEG data at the open file's current position into a
// block of pixel rows, top row first. The radiograph readers call it with
// (file, two values it may fill, a value preset to 1, 0); the bitmap reader
// with (file, the bitmap's row length, a 16-bit scratch value, the bytes per
// pixel 1 or 3, 1), and copies the block's rows of that row length.
using ReadJpegStripProc = HGLOBAL(WINAPI*)(HANDLE file, int* a, void* b, int* c, int mode);
using SaveStvDibImageProc = int(WINAPI*)(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib); // 102

// "ZWTIFFRC.DLL" ordinal 2: writes the text of message `id` (100 to 104)
// into the buffer, at most `size` bytes with its terminating zero.
using GetMessageTextProc = int(WINAPI*)(int id, LPSTR buffer, int size);

} // namespace radfiles::outside

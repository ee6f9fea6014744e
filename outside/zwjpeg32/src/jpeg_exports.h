// The entries of the JPEG library "ZWJPEG32.DLL", by ordinal. Ordinals 2 to
// 11 and 102 take the arguments of the radiograph file library's export of
// the same ordinal and mean the same for JPEG files; 100 and 101 are its
// bitmap and open-file readers; 103 is there for the workstation's start-up
// check (radfiles/outside_entries.h has the entry types).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "jpeg_codec.h"
#include "radio_readers.h"
#include "win/types.h"

namespace zwjpeg {

HGLOBAL WINAPI JpgGetRadioFormat(LPCSTR path, WORD width, WORD height);           // 2
int WINAPI JpgUpdateInfoRadios(LPCSTR path, HGLOBAL radioInfo);                   // 3
int WINAPI JpgSaveMainRadio(LPCSTR path, HGLOBAL radioInfo, HGLOBAL image);       // 4
int WINAPI JpgGetInfoRadios(LPCSTR path, HGLOBAL radioInfo);                      // 5
HGLOBAL WINAPI JpgGetMainRadio(LPCSTR path, WORD* width, WORD* height);           // 6
HGLOBAL WINAPI JpgGetSmallRadio(LPCSTR path, WORD* width, WORD* height);          // 7
int WINAPI JpgArchiveFile(LPCSTR path, LPCSTR archivePath, int reduce, int mode); // 8
int WINAPI JpgRestoreArchiveFile(LPCSTR fromPath, LPCSTR toPath);                 // 9
int WINAPI JpgSaveStvImage(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels);        // 10
HGLOBAL WINAPI JpgGetStvImage(LPCSTR path, WORD* width, WORD* height);            // 11
// 100: the file as a packed bitmap (8-bit grey or 24-bit); when given, the
// three values receive its width, height and bits per pixel.
HGLOBAL WINAPI JpgGetDib(LPCSTR path, int* width, int* height, int* bits);
// 101: decodes the JPEG stream at an open file's position. Mode 0: grey
// rows padded to 4 bytes; `a` receives the row length and `b` (an int) the
// height. Mode 1: rows of *a bytes, *c bytes per pixel (1 grey, 3 BGR), for
// a packed bitmap's rows; `b` is left alone.
HGLOBAL WINAPI JpgReadStrip(HANDLE file, int* a, void* b, int* c, int mode);
int WINAPI JpgSaveStvDibImage(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib); // 102
// 103: 1; the workstation starts only with a JPEG library that has it.
int WINAPI JpgLibraryReady();

// The whole file, or false when it cannot be opened or read.
bool LoadFile(LPCSTR path, std::vector<std::uint8_t>& bytes);
// The same from an open file.
bool LoadFile(HANDLE file, std::vector<std::uint8_t>& bytes);

// Decodes the file at `path` with `read` straight into a new block, handed
// out with the size `read` gives back; 0 when the file cannot be read or
// decoded.
using BlockDecoder = bool (*)(std::span<const std::uint8_t> stream, radfiles::PixelBlock& out,
                              std::uint64_t max_pixels, const RowsAllocator* allocate);
HGLOBAL DecodeFileToBlock(LPCSTR path, BlockDecoder read, WORD* width, WORD* height);

} // namespace zwjpeg

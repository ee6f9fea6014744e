// The radiograph file library "RADFILES.DLL": its exports, by ordinal.
//
// Every image and record block that crosses this interface is a moveable
// global memory block. A block an export returns belongs to the caller, who
// frees it; a block the caller passes stays the caller's and is unlocked
// when the export returns. Paths are zero-terminated Windows-1252 strings.
// Each export chooses its code by the path's last three letters: ".TIF" is
// answered here, ".JPG" by the outside JPEG library "ZWJPEG32.DLL" under the
// same ordinal (see radfiles/outside_entries.h).
#pragma once

#include "win/types.h"

// 2: the radiograph resampled to width x height 8-bit pixels (rows not
// padded), or 0.
HGLOBAL WINAPI TIFFGetRadioFormat(LPCSTR path, WORD width, WORD height);
// 3: writes a changed information record back into the stored file.
int WINAPI TIFFUpdateInfoRadios(LPCSTR path, HGLOBAL radioInfo);
// 4: stores a grey radiograph: the image is a packed 8-bit bitmap when the
// record carries the bitmap marker (0x1234 at offset 31), else raw 8-bit
// rows, top first, padded to 4 bytes. 1 when the file was written.
int WINAPI TIFFSaveMainRadio(LPCSTR path, HGLOBAL radioInfo, HGLOBAL image);
// 5: fills a freshly made, signed record from a stored radiograph.
int WINAPI TIFFGetInfoRadios(LPCSTR path, HGLOBAL radioInfo);
// 6: the main image, 8-bit rows top first, padded to 4 bytes; the width
// given back is the padded row length.
HGLOBAL WINAPI TIFFGetMainRadio(LPCSTR path, WORD* width, WORD* height);
// 7: the thumbnail, 8-bit grey or 24-bit RGB rows top first, padded.
HGLOBAL WINAPI TIFFGetSmallRadio(LPCSTR path, WORD* width, WORD* height);
// 8: archive copy (1, 0, or -1 when the copy was made but not its stub).
int WINAPI TIFFArchiveFile(LPCSTR path, LPCSTR archivePath, int reduce, int mode);
// 9: restores an archived file: 0, or an error code (1 when the copy failed).
int WINAPI TIFFRestoreArchiveFile(LPCSTR fromPath, LPCSTR toPath);
// 10: stores a colour still from raw RGB rows.
int WINAPI TIFFSaveStvImage(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels);
// 11: a colour still as RGB rows.
HGLOBAL WINAPI TIFFGetStvImage(LPCSTR path, WORD* width, WORD* height);
// 100: copies the tone table chosen by `gamma` (hundredths, 100 neutral)
// into the caller's 256-byte table and returns the library's own copy.
const BYTE* WINAPI TIFFApplyGammaToLut(LPBYTE lut, int gamma);
// 101: a grey packed bitmap of a JPEG file (".JPG" paths only).
HGLOBAL WINAPI TIFFGetGrayscaleDIB(LPCSTR path, int* a, int* b, int* c);
// 102: stores a colour still from a 24-bit packed bitmap.
int WINAPI TIFFSaveStvDibImage(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib);
// 200: writes a packed bitmap as a TIFF file.
int WINAPI TIFFWriteDIB(LPCSTR path, HGLOBAL dib);
// 201: any stored image (TIFF, GIF, PCX, JPEG) as a packed bitmap, or 0.
HGLOBAL WINAPI TIFFReadToDIB(LPCSTR path);
// 202: does nothing; the workstation imports it to require this version.
void WINAPI TIFFTestNewExpoData();

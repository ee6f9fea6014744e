// The library's own answers to its exports, for the paths the dispatch
// (radio_exports.cpp) sends them: colour stills, the information update,
// archive copies and stubs, the bitmap writers and the older GIF and PCX
// radiographs.
#pragma once

#include "radio_info.h"
#include "radio_readers.h"
#include "still_tiff.h"
#include "win/types.h"

namespace radfiles {

// Colour stills (".TIF"). WriteStillFile sets the record's compression to
// 5 and writes the still of the record's size.
int WriteStillFile(LPCSTR path, RadioInfo& record, const StillPixels& pixels);
int SaveStillTif(LPCSTR path, HGLOBAL radioInfo, LPBYTE pixels);
int SaveStillDibTif(LPCSTR path, HGLOBAL radioInfo, HGLOBAL dib);
HGLOBAL GetStillTif(LPCSTR path, WORD* width, WORD* height);

// The information update of a ".TIF" file.
int UpdateRadioInfoFile(LPCSTR path, HGLOBAL radioInfo);

// Archive copies of ".TIF" files.
int ArchiveFileTif(LPCSTR path, LPCSTR archivePath, int reduce, int mode);
int RestoreArchiveFileTif(LPCSTR fromPath, LPCSTR toPath);

// TIFFWriteDIB.
int WriteDibAsTiff(LPCSTR path, HGLOBAL dib);

// GIF and PCX radiographs.
bool ReadOldFormatPixels(LPCSTR path, PixelBlock& out);
HGLOBAL ReadOldFormatDib(LPCSTR path);
int ReadPcxInfo(LPCSTR path, HGLOBAL radioInfo);
int ReadGifInfo(LPCSTR path, HGLOBAL radioInfo);

// The file messages: the message for the error a file open gave, with the
// path, in a box owned by the active window.
void ShowTiffFileError(DWORD error, LPCSTR path);
int ShowTiffMessageBox(LPCSTR text);

} // namespace radfiles

// The viewer's client area saved as a Windows bitmap file, exactly as the
// screen shows it, under a name the user chooses.
#pragma once

#include <string>
#include <vector>

#include "win/bitmap_types.h"
#include "win/types.h"
#include "win/user.h"

void SaveWindowAsBmp(HWND window);

// The BITMAPINFOHEADER and its colour table (2^bits entries below 24 bits)
// for the bitmap as the screen holds it; empty when it cannot be queried.
std::vector<BYTE> MakeBitmapInfo(HWND window, HBITMAP bitmap);
// The image size the file announces: at least the rows GetDIBits fills.
DWORD SnapshotImageSize(const BITMAPINFOHEADER& header);
int EndsWithBmp(const std::string& name);
// The name the file is written under: a name ending in "bmp" as it is,
// else its extension (after the file name's last dot) replaced by ".bmp";
// empty for an empty name or one beyond the path limit.
std::string BmpSaveName(const std::string& chosen);
// The save dialog; empty when cancelled.
std::string AskBmpFileName(HWND owner);
// 1 when the whole file was written.
int WriteBmpFile(const std::string& name, std::vector<BYTE>& info, HBITMAP bitmap, HDC dc);

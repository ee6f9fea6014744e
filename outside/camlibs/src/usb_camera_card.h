// The USB camera stand-in's memory card: a folder of the file system, with
// its size, cluster size and presence from the stand-in's section of
// "ZWVIDEO.INI":
//   Card=0                1: a card is in (state bit 0x400)
//   CardFolder=C:\CAMCARD the card's folder (Windows path)
//   CardCapacity=8388608  bytes
//   CardCluster=4096      bytes
//   RemoveCardAfter=0     N > 0: the card is taken out at the copy after N
//                         copies onto it since it was last erased
// Entries are handed out as a FAT directory holds them: names upper case
// and padded with blanks to 8 characters, extensions upper case. Image
// files (".cam") are a 40-byte header and bottom-up 24-bit rows.
#pragma once

#include "digicam_usb.h"

namespace camlib::card {

void SetCompactFlashDrive(int on);
WORD GetArrayOfCompactFlashFile(digicam_usb::CardFileEntry** entries, WORD* count);
WORD CopyFileToCompactFlash(const char* source, digicam_usb::CardFileEntry entry);
WORD CopyFileFromCompactFlash(digicam_usb::CardFileEntry entry, const char* destination);
WORD EraseCompactFlash();
void GetCompactFlashInfo(digicam_usb::CardInfo* info);
WORD CompactFlashChangeFileAttributes(digicam_usb::CardFileEntry entry, DWORD attributes);
WORD GetImageFile(BYTE* pixels, int zero, BITMAPINFOHEADER* header, const char* path);

// The 40-byte header of a ".cam" file's bytes, when it describes 24-bit
// rows of 1 to 4096 pixels a side that the bytes hold.
bool read_cam_header(const BYTE* bytes, std::size_t size, BITMAPINFOHEADER& header);

} // namespace camlib::card

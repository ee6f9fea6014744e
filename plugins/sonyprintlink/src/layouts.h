// The entries of the video printer (include/video_printer.h): one image on
// a page, the full-mouth sheet, four bitewings, two images side by side, a
// colour still and two whole pages.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace sony {

DWORD PrintRVGImage(HGLOBAL image, DWORD width16, DWORD height16, const BYTE* table256,
                    HBITMAP overlay);
DWORD GetRVGPrinterPageDimension(std::uint16_t* width, std::uint16_t* height);
DWORD ImprimePlanche(const HGLOBAL* images20, HBITMAP overlay);
DWORD SelectRVGPrinterPort(DWORD port16);
DWORD PrintByTwing(const HGLOBAL* images4, const RECT* rectangles4, HBITMAP overlay);
DWORD PrintRVGCompImage(HGLOBAL first, DWORD width16, DWORD height16, const BYTE* table256,
                        HGLOBAL second, DWORD second_width16, DWORD second_height16,
                        const BYTE* second_table256, HBITMAP overlay);
DWORD PrintSTVImage(HGLOBAL image, DWORD width16, DWORD height16, const BYTE* table256,
                    HBITMAP overlay);
DWORD PrintRVGAFNORImage(HGLOBAL first, DWORD width16, DWORD height16, const BYTE* table256,
                         HBITMAP overlay, HGLOBAL second, DWORD second_width16,
                         DWORD second_height16, const BYTE* second_table256,
                         HBITMAP second_overlay);

// How long the two-page print waits for the printer between its pages.
inline constexpr DWORD kSecondPageWaitMs = 60000;

} // namespace sony

// The numbered entries of the video printer library ("sonyprintlink.DLL")
// that print images with a caption overlay. Handles and "16-bit" values
// cross as one 32-bit value each (the library reads the low half, a
// negative width or height asks for its whole-page mode); tables,
// rectangles and handle arrays are pointer-sized, as the library runs in
// the workstation's own process. The caption overlay is a one-bit bitmap of
// the page size the library reports; column 0 marks its text rows.
// Image blocks and overlays stay the caller's.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace video_printer {

enum Ordinal : std::uint16_t {
    kPrintRVGImage = 11,
    kGetRVGPrinterPageDimension = 12,
    kWaitPrintDlgProc = 13, // exported, never bound
    kImprimePlanche = 15,
    kSelectRVGPrinterPort = 16,
    kPrintByTwing = 17,
    kPrintRVGCompImage = 19,
    kPrintSTVImage = 20,
    kPrintRVGAFNORImage = 21,
};

// One image; width16 and height16 negative for the whole-page mode.
using PrintRVGImageProc = DWORD (*)(HGLOBAL image, DWORD width16, DWORD height16,
                                    const BYTE* table256, HBITMAP overlay);
// Writes the page's width and height in printer pixels.
using GetRVGPrinterPageDimensionProc = DWORD (*)(std::uint16_t* width, std::uint16_t* height);
// The full-mouth sheet: 20 thumbnails (0 for an empty cell); 1, or 0 when
// the printer is not ready.
using ImprimePlancheProc = DWORD (*)(const HGLOBAL* images20, HBITMAP overlay);
// 2 selects 0x278, another value below 5 0x378, 5 or more is the address.
using SelectRVGPrinterPortProc = DWORD (*)(DWORD port16);
// A 24-bit colour still in grey; table256 0 for the identity.
using PrintSTVImageProc = DWORD (*)(HGLOBAL image, DWORD width16, DWORD height16,
                                    const BYTE* table256, HBITMAP overlay);
// Four images (0 for none) in four rectangles of the caller's layout.
using PrintByTwingProc = DWORD (*)(const HGLOBAL* images4, const RECT* rectangles4,
                                   HBITMAP overlay);
// Two images side by side; the second may be 0.
using PrintRVGCompImageProc = DWORD (*)(HGLOBAL first, DWORD width16, DWORD height16,
                                        const BYTE* table256, HGLOBAL second,
                                        DWORD second_width16, DWORD second_height16,
                                        const BYTE* second_table256, HBITMAP overlay);
// Two whole pages, each image with its own table and overlay.
using PrintRVGAFNORImageProc = DWORD (*)(HGLOBAL first, DWORD width16, DWORD height16,
                                         const BYTE* table256, HBITMAP overlay, HGLOBAL second,
                                         DWORD second_width16, DWORD second_height16,
                                         const BYTE* second_table256, HBITMAP second_overlay);

} // namespace video_printer

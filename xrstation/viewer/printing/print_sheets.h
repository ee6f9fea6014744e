// Pages of several images: two radiographs side by side (or one radiograph
// unprocessed beside processed), the four bitewings, the Status sheet of 20
// (or 12) radiographs, the five stills of the Pentagon layout and a free
// layout of up to 32 tiles. Each job prints into the device-pixel page
// rectangles the print options dialog composed, moving each down by one
// caption line (the callers' rectangles change). All answer print_status bits.
#pragma once

#include <cstdint>

#include "win/bitmap_types.h"
#include "win/memory.h"
#include "win/types.h"

inline constexpr int kStatusSheetImages = 20;
inline constexpr int kPentagonSheetImages = 5;
inline constexpr int kLayoutSheetImages = 32;

// Prints copies: copy 2 through lut 2, copy 1 through lut 1, or the
// identity table when both are the same image (unprocessed beside processed).
int PrintTwoImages(HGLOBAL image1, const BYTE* lut1, RECT* rect1, std::uint32_t adjustments1, LPCSTR text11,
                   LPCSTR text12, LPCSTR text13, HGLOBAL image2, const BYTE* lut2, RECT* rect2,
                   std::uint32_t adjustments2, LPCSTR text21, LPCSTR text22, LPCSTR text23, LPCSTR document,
                   int unprocessedFirst);
// The grey table of each lut is written into each image (8-bit images with
// 256 entries; the others print through a table kept beside them).
// `rects` holds four consecutive rectangles.
int PrintFourImages(const HGLOBAL images[4], const BYTE* const luts[4], RECT* rects,
                    const std::uint32_t adjustments[4], const LPCSTR text1[4], const LPCSTR text2[4],
                    const LPCSTR text3[4], LPCSTR document);
int PrintFourImagesJob(HDC dc, const HGLOBAL images[4], RECT* const rects[4], LPCSTR document);
int PrintTwoImagesJob(HDC dc, HGLOBAL image1, HGLOBAL image2, RECT* rect1, RECT* rect2, LPCSTR document,
                      int unprocessedFirst);

// 20 images (null for an empty slot) and 20 rectangles; grey identity tables.
int PrintStatusSheet(const HGLOBAL images[kStatusSheetImages], RECT* rects, LPCSTR leftCaption, LPCSTR document);
// Five 24-bit stills on the still printer, else the default printer.
int PrintPentagonSheet(const HGLOBAL images[kPentagonSheetImages], RECT* rects, LPCSTR document);
// Up to 32 tiles (a larger count prints 32); tile i through lut i, in false
// colour when falseColour[i] is nonzero.
int PrintLayoutSheet(const HGLOBAL* images, const BYTE* const* luts, RECT* rects, LPCSTR leftCaption,
                     LPCSTR document, int count, const int* falseColour);

// The banding loops: `infos[i]` a header with its table, `bits[i]` its rows
// (both null for an empty slot).
int PrintImagesBanded(HDC dc, int count, const BITMAPINFO* const* infos, const BYTE* const* bits, RECT* const* rects,
                      int unprocessedFirst);
int PrintSheetPage(HDC dc, int count, const BITMAPINFO* const* infos, const BYTE* const* bits, RECT* const* rects,
                   LPCSTR leftCaption);

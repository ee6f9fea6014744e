// One radiograph or still on one printed page: the colour table the
// radiograph prints through (grey or false colour), the caption lines above
// it, and the transfer of the image to the printer, resampled to its exact
// device size and sent in tiles of at most 64,000 bytes (or band by band on
// a device that bands).
#pragma once

#include <cstdint>
#include <string>

#include "print_jobs.h"
#include "win/bitmap_types.h"
#include "win/memory.h"
#include "win/types.h"

// The record an image belongs to, as the viewer addresses records: its
// list and its index there; and, when the printed image is a part of the
// record's image enlarged (the zoom rectangle's cut), that part in
// displayed-image pixels (empty: the whole image).
struct PrintedRecord {
    HGLOBAL list{};
    int index = 0;
    RECT region{};
};

// The caption texts of one job, per image slot 0-3: three texts (each may be
// null), the packed display adjustments, and whether the adjustments show.
struct PrintCaptionTexts {
    const char* texts[4][3];
    std::uint32_t adjustments[4];
    int showAdjustments;
};
extern PrintCaptionTexts CaptionTexts;

// Packed adjustments: contrast (signed, bits 0-7), brightness (signed, bits
// 8-15), gamma in hundredths (bits 16-31, 100 neutral).
std::uint32_t PackAdjustments(int contrast, int brightness, int gamma);

// The false-colour ramp: black, red, yellow-green, blue, white.
RGBQUAD FalseColourEntry(int index);

int PrintImage(HGLOBAL image, const BYTE* lut, RECT* pageRect, std::uint32_t adjustments, int falseColour,
               LPCSTR document, LPCSTR text1, LPCSTR text2, LPCSTR text3, LPCSTR extraLeft, LPCSTR extraRight,
               const PrintedRecord* record);
int PrintDibJob(HDC dc, HGLOBAL image, RECT* pageRect, LPCSTR document, LPCSTR text1, LPCSTR text2,
                LPCSTR text3, LPCSTR extraLeft, LPCSTR extraRight, const PrintedRecord* record);

int DrawCaptionLine(HDC dc, const RECT* rectangle, LPCSTR left, LPCSTR centre, LPCSTR right);
int PrintSheetCaption(HDC dc, const RECT* rectangle, LPCSTR left);
int PrintImageCaption(HDC dc, const RECT* rectangle, int slot, int unprocessedFirst);
int PrintExtraCaption(HDC dc, const RECT* rectangle, LPCSTR left, LPCSTR right);
// The right text of a slot's caption (adjustments), empty when not shown.
std::string ImageCaptionRight(int slot, int unprocessedFirst);
std::string ImageCaptionLeft(int slot, int unprocessedFirst);

// `info` is the image's header followed by its colour table, `bits` its rows.
int PrintDibBanded(HDC dc, const BITMAPINFO* info, const BYTE* bits, RECT* pageRect);
int PrintDibRect(HDC dc, const RECT* destination, const RECT* clip, int draw, const BITMAPINFO* info,
                 const BYTE* bits);

// The record's drawings over the rectangle its image was printed in
// (print_annotations.h).
void PrintAnnotations(HDC dc, const RECT* rectangle, const PrintedRecord* record);

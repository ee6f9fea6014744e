// The drawings of a radiograph printed over its image: every object of the
// record's list taken from stored-image space to the displayed orientation
// (OrientPoint with the record's code and its working image's size W x H)
// and scaled into the device rectangle the printed image fills. Pens keep
// their widths in device pixels, texts print at 9 points and symbols in a
// printer symbol font. Lists come from radiograph files: every walk is
// bounded by the object's block and its size field.
#pragma once

#include <cstdint>
#include <span>

#include "print_image.h"
#include "win/types.h"

// x' = (R.right - R.left) * x / W + R.left, y' likewise with the height:
// product first, then the division (truncated towards zero). Nothing for a
// W or H of 0.
void ScaleAnnotationsToPrint(const RECT* target, int width, int height, POINT* point);
// The same for the four edges of a rectangle (kept in their order).
void ScaleRectToPrint(const RECT* target, RECT* rect, int width, int height);

// The whole list over the target rectangle, for an image W x H shown under
// orientation `code` (PrintAnnotations reads these from the record).
void PrintAnnotationList(HDC dc, const RECT* target, HGLOBAL list, int code, int width, int height);

// A text object (whole, header included): its position oriented, scaled
// without the rectangle's offset, then moved by the rectangle's top-left.
// Answers the text's line height + 1, 0 when nothing was printed.
int PlaceAnnotationText(HDC dc, const RECT* target, std::span<const std::uint8_t> object, int code, int width,
                        int height);
// `length` characters of `text` from `at` in a 9-point font, the colour on
// white, broken only at the text's own line breaks; the line height + 1.
int PrintAnnotationText(HDC dc, POINT at, const char* text, int length, COLORREF colour);
// The character centred in the rectangle, in the printer symbol font.
void PrintAnnotationSymbol(HDC dc, int character, const RECT* rect, COLORREF colour);
// "WingDings" twice the screen's icon height, in the DC's own units.
HFONT CreateSymbolFont();

// An implant object (whole, header included): printed from a turned copy,
// only under the codes without a quarter turn (0, 2, 3, 8 and 9).
void PrintImplantAnnotation(HDC dc, const RECT* target, std::span<const std::uint8_t> object, int code, int width,
                            int height);
// An implant's state (object offset 18 on), already in displayed-image
// space: its polygons filled with its colour, outlined in grey (white for a
// black or grey implant). Polygons whose count is not 1-127 are stepped
// over; the walk ends at the first one that does not fit the state.
void PrintImplantObject(HDC dc, const RECT* target, std::span<const std::uint8_t> state, int width, int height);

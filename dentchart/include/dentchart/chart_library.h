// The dental chart library "DENTCHART.DLL" as its callers bind it: by
// ordinal only (the library exports no names), with these signatures. All
// arguments are 32-bit values; quadrant 0-3 and tooth 0-7 name a tooth
// (two-digit tooth numbers where the name says "Number" or "Range"). Every
// call that takes a quadrant and a tooth refuses anything outside 0-3 and
// 0-7 (where only the low byte is read, after taking it): it answers 0 or
// FALSE, clears an out rectangle, and draws and invalidates nothing.
//
// The drawing calls share `packed`: bits 0-7 the views (0x01 occlusal,
// 0x02 side), bits 8-9 the tilt kind, bits 12-15 the tilt variant.
#pragma once

#include "win/gdi.h"
#include "win/user.h"

namespace dentchart {

enum ChartOrdinal : int {
    kOrdinalGetDC = 2,  // also 21
    kOrdinalDrawToothState = 3,
    kOrdinalDrawToothStateColours = 4,
    kOrdinalDrawToothCell = 5,
    kOrdinalSetWindowMapping = 6,
    kOrdinalSetDCMapping = 7,
    kOrdinalToothHitTest = 8,  // also 19
    kOrdinalRootHitTest = 9,
    kOrdinalFaceHitTest = 10,
    kOrdinalInvalidateToothRange = 11,
    kOrdinalInvalidateTooth = 12,
    kOrdinalNextToothNumber = 13,
    kOrdinalGetToothRect = 14,
    kOrdinalGetToothDeviceRect = 15,
    kOrdinalGetExtent = 16,
    kOrdinalGetLastStateCode = 17,
    kOrdinalInvalidateToothShort = 18,
    kOrdinalToothHitTestAlias = 19,
    kOrdinalDrawToothCellShort = 20,
    kOrdinalGetDCAlias = 21,
    kOrdinalGetToothRectShort = 22,
    kOrdinalGetToothDeviceRectShort = 23,
    kOrdinalGetExtentShort = 24,
    kOrdinalSetDCMappingShort = 25,
    kOrdinalDrawToothStateShort = 26,
    kOrdinalDrawBackground = 27,
    kOrdinalDrawToothStateRealistic = 29,
    kOrdinalDrawToothCellNoReset = 30,
    kOrdinalDrawToothCellShortRestore = 31,
    kOrdinalDrawToothStateRealisticShort = 32,
};

// Three 16-bit words red, green, blue; the low bytes are the colour.
struct ColourWords {
    WORD red, green, blue;
};

using ChartGetDCProc = HDC (*)(HWND window);
// Exports 3, 26, 29, 32.
using ChartDrawToothStateProc = int (*)(HDC dc, int quadrant, int tooth, int state, int detail, COLORREF colour,
                                        DWORD packed, BOOL cell_selected);
using ChartDrawToothStateColoursProc = int (*)(HDC dc, int quadrant, int tooth, int state, int detail,
                                               const ColourWords* tooth_colour, const ColourWords* milk_colour,
                                               const ColourWords* line_colour, BOOL keep_pen, int views);
// Exports 5, 20, 30, 31.
using ChartDrawToothCellProc = int (*)(HDC dc, int quadrant, int tooth, BOOL selected);
using ChartSetWindowMappingProc = int (*)(HWND window);
// Exports 7, 25: only right and bottom of the client rectangle are read.
using ChartSetDCMappingProc = int (*)(HDC dc, const RECT* client);
using ChartToothHitTestProc = BOOL (*)(HWND window, int quadrant, int tooth, int x, int y);
// Exports 9, 10: a logical point of the full layout.
using ChartPartHitTestProc = int (*)(int quadrant, int tooth, int x, int y);
using ChartInvalidateToothRangeProc = int (*)(HWND window, int from_number, int to_number);
// Exports 12, 18.
using ChartInvalidateToothProc = int (*)(HWND window, int quadrant, int tooth);
using ChartNextToothNumberProc = int (*)(int from_number, int to_number);
// Exports 14, 22.
using ChartGetToothRectProc = void (*)(int quadrant, int tooth, RECT* out);
// Exports 15, 23.
using ChartGetToothDeviceRectProc = int (*)(HWND window, int quadrant, int tooth, RECT* out);
// Exports 16, 24.
using ChartGetExtentProc = RECT* (*)(RECT* out);
using ChartGetLastStateCodeProc = int (*)();
using ChartDrawBackgroundProc = int (*)(HDC dc, BOOL short_layout);

}  // namespace dentchart

// The library's entry points, bound by ordinal only. Every call that takes a
// quadrant and a tooth refuses indexes outside the 32-tooth table before it
// touches anything.
#include "background.h"
#include "chart_geometry.h"
#include "chart_mapping.h"
#include "dentchart/chart_library.h"
#include "library_state.h"
#include "tooth_state.h"
#include "zw/module.h"

namespace dentchart {
namespace {

// Drops the upper 24 bits, so 0x103 counts as 3, while -1 becomes 255 and is then refused by the
// index check.
int low_byte(int value) { return value & 0xFF; }

// The two choices by which the four packed drawing exports differ; the rest of their work is
// shared in draw_element.
struct DrawSwitches {
    bool short_layout;
    bool realistic;
};

// Masks each word before RGB joins them, so 0x01FF counts as 0xFF. The pointer is read without a
// test and must not be null.
COLORREF colour_of(const ColourWords* words) {
    return RGB(words->red & 0xFF, words->green & 0xFF, words->blue & 0xFF);
}

// Common body of exports 3, 26, 29 and 32: checks the tooth, unpacks `packed` into a request,
// moves the window origin if the short layout needs it, and returns the drawing's own answer.
int draw_element(HDC dc, int quadrant, int tooth, int state, int detail, COLORREF colour, DWORD packed,
                 BOOL cell_selected, DrawSwitches switches) {
    // The test comes before the origin is touched, so a refused call leaves the DC as it was.
    if (!valid_tooth(quadrant, tooth)) return 0;
    ElementRequest r;
    r.quadrant = quadrant;
    r.tooth = tooth;
    r.state = state;
    r.detail = detail;
    r.colour = colour;
    r.views = static_cast<int>(packed & 0xFF);
    // For 0x2102 the views are 0x02, the tilt kind is 1 and the variant is 2.
    r.tilt = Tilt{static_cast<int>((packed >> 8) & 0x3), static_cast<int>((packed >> 12) & 0xF)};
    r.cell_selected = cell_selected != FALSE;
    r.short_layout = switches.short_layout;
    r.realistic = switches.realistic;
    // The short layout draws the lower jaw's side view 50 units higher.
    const bool shifted = switches.short_layout && r.views == kSideView && !upper_jaw(quadrant);
    // With the window origin at y 50, a logical y of 250 lands where 200 would without the shift.
    if (shifted) SetWindowOrgEx(dc, 0, kShortLowerShift, nullptr);
    const int result = draw_tooth_state_element(dc, r);
    // Runs for every valid short-layout request, shifted or not, so an origin the caller had set
    // is replaced by (0, 0).
    if (switches.short_layout) SetWindowOrgEx(dc, 0, 0, nullptr);
    return result;
}

// The caller owns the DC and must hand it back with ReleaseDC.
HDC ChartGetDC(HWND window) { return chart_dc(window); }

int ChartDrawToothState(HDC dc, int quadrant, int tooth, int state, int detail, COLORREF colour, DWORD packed,
                        BOOL cell_selected) {
    return draw_element(dc, quadrant, tooth, state, detail, colour, packed, cell_selected, {false, false});
}

int ChartDrawToothStateShort(HDC dc, int quadrant, int tooth, int state, int detail, COLORREF colour, DWORD packed,
                             BOOL cell_selected) {
    return draw_element(dc, quadrant, tooth, state, detail, colour, packed, cell_selected, {true, false});
}

int ChartDrawToothStateRealistic(HDC dc, int quadrant, int tooth, int state, int detail, COLORREF colour,
                                 DWORD packed, BOOL cell_selected) {
    return draw_element(dc, quadrant, tooth, state, detail, colour, packed, cell_selected, {false, true});
}

int ChartDrawToothStateRealisticShort(HDC dc, int quadrant, int tooth, int state, int detail, COLORREF colour,
                                      DWORD packed, BOOL cell_selected) {
    return draw_element(dc, quadrant, tooth, state, detail, colour, packed, cell_selected, {true, true});
}

// Takes its views as a plain number, with no tilt bits to unpack, and leaves the window origin
// alone. All three colours are read whatever the state, so each pointer must be valid once the
// tooth is accepted.
int ChartDrawToothStateColours(HDC dc, int quadrant, int tooth, int state, int detail,
                               const ColourWords* tooth_colour, const ColourWords* milk_colour,
                               const ColourWords* line_colour, BOOL keep_pen, int views) {
    if (!valid_tooth(quadrant, tooth)) return 0;
    ColouredRequest r;
    r.quadrant = quadrant;
    r.tooth = tooth;
    r.state = state;
    r.detail = detail;
    r.tooth_colour = colour_of(tooth_colour);
    r.milk_colour = colour_of(milk_colour);
    r.line_colour = colour_of(line_colour);
    r.keep_pen = keep_pen != FALSE;
    r.views = views;
    return draw_tooth_state_coloured(dc, r);
}

// Index bits above the low byte are ignored here, so quadrant 0x100 draws quadrant 0; export 30
// refuses the same value.
int ChartDrawToothCell(HDC dc, int quadrant, int tooth, BOOL selected) {
    quadrant = low_byte(quadrant);
    tooth = low_byte(tooth);
    if (!valid_tooth(quadrant, tooth)) return 0;
    // The origin stays at (0, 0) after the call, which undoes a shift left by an earlier
    // short-layout cell.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    paint_tooth_cell(dc, quadrant, tooth, selected != FALSE);
    return 1;
}

// Paints with whatever window origin the DC already has, so the caller can place the cell by
// setting the origin first.
int ChartDrawToothCellNoReset(HDC dc, int quadrant, int tooth, BOOL selected) {
    if (!valid_tooth(quadrant, tooth)) return 0;
    paint_tooth_cell(dc, quadrant, tooth, selected != FALSE);
    return 1;
}

// Leaves the window origin where it set it: y 50 after a lower tooth, y 0 after an upper one.
// Callers that go on drawing with the same DC must allow for that or use export 31.
int ChartDrawToothCellShort(HDC dc, int quadrant, int tooth, BOOL selected) {
    if (!valid_tooth(quadrant, tooth)) return 0;
    SetWindowOrgEx(dc, 0, upper_jaw(quadrant) ? 0 : kShortLowerShift, nullptr);
    paint_tooth_cell_short(dc, quadrant, tooth, selected != FALSE);
    return 1;
}

int ChartDrawToothCellShortRestore(HDC dc, int quadrant, int tooth, BOOL selected) {
    const int result = ChartDrawToothCellShort(dc, quadrant, tooth, selected);
    // A refused call returned before changing the origin, so there is nothing to put back and the
    // caller's origin survives.
    if (result) SetWindowOrgEx(dc, 0, 0, nullptr);
    return result;
}

// Sets the mapping on the window's DC and releases it at once. The mapping outlasts the call only
// where the window class keeps its DC, as with CS_OWNDC; a common DC goes back to defaults on
// release.
int ChartSetWindowMapping(HWND window) {
    HDC dc = chart_dc(window);
    ReleaseDC(window, dc);
    return 1;
}

// Right and bottom serve as width and height, which holds for a client rectangle because it starts
// at (0, 0).
int ChartSetDCMapping(HDC dc, const RECT* client) {
    set_chart_mapping(dc, client->right, client->bottom, Layout::Full);
    return 1;
}

int ChartSetDCMappingShort(HDC dc, const RECT* client) {
    set_chart_mapping(dc, client->right, client->bottom, Layout::Short);
    return 1;
}

// The point is in client pixels and is converted inside, unlike the two part tests below, which
// take chart units.
BOOL ChartToothHitTest(HWND window, int quadrant, int tooth, int x, int y) {
    quadrant = low_byte(quadrant);
    tooth = low_byte(tooth);
    if (!valid_tooth(quadrant, tooth)) return FALSE;
    return tooth_hit_test(window, quadrant, tooth, x, y) ? TRUE : FALSE;
}

// Needs no window or DC; a device point has to be converted with the full mapping before it is
// passed in.
int ChartRootHitTest(int quadrant, int tooth, int x, int y) {
    quadrant = low_byte(quadrant);
    tooth = low_byte(tooth);
    if (!valid_tooth(quadrant, tooth)) return 0;
    return root_hit_test(quadrant, tooth, x, y);
}

int ChartFaceHitTest(int quadrant, int tooth, int x, int y) {
    quadrant = low_byte(quadrant);
    tooth = low_byte(tooth);
    if (!valid_tooth(quadrant, tooth)) return 0;
    return face_hit_test(quadrant, tooth, x, y);
}

// Numbers are not checked here: the range code skips invalid ones, and the answer is 1 even when
// nothing was repainted.
int ChartInvalidateToothRange(HWND window, int from_number, int to_number) {
    invalidate_tooth_range(window, from_number, to_number);
    return 1;
}

int ChartInvalidateTooth(HWND window, int quadrant, int tooth) {
    if (!valid_tooth(quadrant, tooth)) return 0;
    invalidate_tooth(window, quadrant, tooth, Layout::Full);
    return 1;
}

// Reads the low bytes of both indexes, while the full-layout twin above tests the whole values.
int ChartInvalidateToothShort(HWND window, int quadrant, int tooth) {
    quadrant = low_byte(quadrant);
    tooth = low_byte(tooth);
    if (!valid_tooth(quadrant, tooth)) return 0;
    invalidate_tooth(window, quadrant, tooth, Layout::Short);
    return 1;
}

int ChartNextToothNumber(int from_number, int to_number) { return next_tooth_number(from_number, to_number); }

// `out` is written on both paths, so it must not be null; a refused tooth leaves an empty
// rectangle.
void ChartGetToothRect(int quadrant, int tooth, RECT* out) {
    quadrant = low_byte(quadrant);
    tooth = low_byte(tooth);
    *out = valid_tooth(quadrant, tooth) ? tooth_record(quadrant, tooth).rect : RECT{};
}

// Tests the whole index values, so 0x100 gives an empty rectangle here but quadrant 0's in the
// full layout.
void ChartGetToothRectShort(int quadrant, int tooth, RECT* out) {
    *out = valid_tooth(quadrant, tooth) ? short_tooth_rect(quadrant, tooth) : RECT{};
}

// The answer tells a refused tooth from a real one; the rectangle is cleared first so that no
// stale values remain.
int ChartGetToothDeviceRect(HWND window, int quadrant, int tooth, RECT* out) {
    if (!valid_tooth(quadrant, tooth)) {
        *out = RECT{};
        return 0;
    }
    *out = tooth_device_rect(window, quadrant, tooth, Layout::Full);
    return 1;
}

int ChartGetToothDeviceRectShort(HWND window, int quadrant, int tooth, RECT* out) {
    if (!valid_tooth(quadrant, tooth)) {
        *out = RECT{};
        return 0;
    }
    *out = tooth_device_rect(window, quadrant, tooth, Layout::Short);
    return 1;
}

// Returns the pointer it was given, so the call can stand inside an expression; the storage
// remains the caller's.
RECT* ChartGetExtent(RECT* out) {
    *out = RECT{0, 0, kFullWidth, kFullHeight};
    return out;
}

RECT* ChartGetExtentShort(RECT* out) {
    *out = RECT{0, 0, kFullWidth, kShortHeight};
    return out;
}

// A constant, 20, that does not depend on what has been drawn.
int ChartGetLastStateCode() { return kHighestState; }

int ChartDrawBackground(HDC dc, BOOL short_layout) { return draw_chart_background(dc, short_layout != FALSE); }

// Ties the shared library state to the process: set up on attach, taken down on detach. Thread
// notifications pass through without effect, and the answer is TRUE in each case.
BOOL WINAPI ChartLibraryMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) attach_library(instance);
    if (reason == DLL_PROCESS_DETACH) detach_library();
    return TRUE;
}

}  // namespace
}  // namespace dentchart

using namespace dentchart;

// Ordinals only: 2 and 21 are one entry, so are 8 and 19; there is no 1
// and no 28.
ZW_MODULE_EXPORTS({2, nullptr, (void*)&ChartGetDC},
                  {3, nullptr, (void*)&ChartDrawToothState},
                  {4, nullptr, (void*)&ChartDrawToothStateColours},
                  {5, nullptr, (void*)&ChartDrawToothCell},
                  {6, nullptr, (void*)&ChartSetWindowMapping},
                  {7, nullptr, (void*)&ChartSetDCMapping},
                  {8, nullptr, (void*)&ChartToothHitTest},
                  {9, nullptr, (void*)&ChartRootHitTest},
                  {10, nullptr, (void*)&ChartFaceHitTest},
                  {11, nullptr, (void*)&ChartInvalidateToothRange},
                  {12, nullptr, (void*)&ChartInvalidateTooth},
                  {13, nullptr, (void*)&ChartNextToothNumber},
                  {14, nullptr, (void*)&ChartGetToothRect},
                  {15, nullptr, (void*)&ChartGetToothDeviceRect},
                  {16, nullptr, (void*)&ChartGetExtent},
                  {17, nullptr, (void*)&ChartGetLastStateCode},
                  {18, nullptr, (void*)&ChartInvalidateToothShort},
                  {19, nullptr, (void*)&ChartToothHitTest},
                  {20, nullptr, (void*)&ChartDrawToothCellShort},
                  {21, nullptr, (void*)&ChartGetDC},
                  {22, nullptr, (void*)&ChartGetToothRectShort},
                  {23, nullptr, (void*)&ChartGetToothDeviceRectShort},
                  {24, nullptr, (void*)&ChartGetExtentShort},
                  {25, nullptr, (void*)&ChartSetDCMappingShort},
                  {26, nullptr, (void*)&ChartDrawToothStateShort},
                  {27, nullptr, (void*)&ChartDrawBackground},
                  {29, nullptr, (void*)&ChartDrawToothStateRealistic},
                  {30, nullptr, (void*)&ChartDrawToothCellNoReset},
                  {31, nullptr, (void*)&ChartDrawToothCellShortRestore},
                  {32, nullptr, (void*)&ChartDrawToothStateRealisticShort}, )
ZW_MODULE_ENTRY(ChartLibraryMain)

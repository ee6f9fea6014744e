/*
 * Fills and hands out one global table, SharedGdi, of colours, pens, brushes and fonts. Creation
 * runs in a fixed order: the system font is measured, the button colours are read, pens and
 * brushes are made from the colours, and the fonts are sized from the measurements. The lookups
 * answer null for an index outside the table or an object not made, and the Select functions then
 * leave the device context as it was.
 */
#include "shared_gdi.h"

#include <cstring>
#include <initializer_list>

#include "language_code.h"
#include "win/dialog.h"
#include "win/user.h"
#include "win/user_draw.h"

// Colours are 0x00BBGGRR, so 0x800000 in entry 1 is dark blue. The last three colours and the
// three numbers are starting values that CreateSharedGdiObjects replaces.
SharedGdiObjects SharedGdi = {
    {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
     0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF, 0xFFFFFF, 0x808080,
     0xC0C0C0},
    {},
    {},
    {},
    96,
    8,
    16};

namespace {

// The order must match entries 16 to 18, since take_system_colours pairs them by position: i = 1
// puts the shadow colour in entry 17.
constexpr int kSystemColourIndex[3] = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNFACE};

// Handles fetched earlier for this entry are no longer valid afterwards, so callers should look
// them up again by index.
void make_pen_and_brush(int i) {
    if (SharedGdi.pens[i]) DeleteObject(SharedGdi.pens[i]);
    if (SharedGdi.brushes[i]) DeleteObject(SharedGdi.brushes[i]);
    SharedGdi.pens[i] = CreatePen(PS_SOLID, 1, SharedGdi.colours[i]);
    SharedGdi.brushes[i] = CreateSolidBrush(SharedGdi.colours[i]);
}

void take_system_colours() {
    for (int i = 0; i < 3; ++i)
        SharedGdi.colours[kButtonHighlight + i] = GetSysColor(kSystemColourIndex[i]);
}

void make_fonts() {
    HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    SharedGdi.fonts[kSystemFont] = system;
    LOGFONT system_font{};
    GetObject(system, sizeof system_font, &system_font);
    bool japanese = IsJapanese() != 0;

    // One LOGFONT is reused for all three fonts, each step changing only some fields, so the order
    // of the steps matters.
    LOGFONT font{};
    if (japanese) {
        font = system_font;
        font.lfHeight -= 2;
        font.lfWidth -= 2;
    } else {
        std::strcpy(font.lfFaceName, "Helv");
        font.lfHeight = SharedGdi.char_height - 1;
        font.lfWeight = FW_BOLD;
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    }
    SharedGdi.fonts[kBoldFont] = CreateFontIndirect(&font);

    bool large = SharedGdi.pixels_per_inch > 96;
    if (!japanese && large) std::strcpy(font.lfFaceName, "Arial");
    int base_height = HIWORD(GetDialogBaseUnits());
    // A base height of 16 gives 14, or 13 above 96 pixels per inch.
    font.lfHeight = base_height * (large ? 13 : 14) / 16;
    font.lfWeight = FW_NORMAL;
    if (japanese) {
        std::strcpy(font.lfFaceName, "Tahoma");
        // Width 0 lets the font mapper choose a width that suits the new face.
        font.lfWidth = 0;
    }
    SharedGdi.fonts[kDialogFont] = CreateFontIndirect(&font);

    if (japanese) {
        font = system_font;
        std::strcpy(font.lfFaceName, "Tahoma");
        font.lfWidth = 0;
    } else {
        std::strcpy(font.lfFaceName, "Arial");
        font.lfHeight = SharedGdi.char_height - 1;
        font.lfWeight = FW_NORMAL;
    }
    SharedGdi.fonts[kSmallFont] = CreateFontIndirect(&font);
}

} // namespace

void CreateSharedGdiObjects(HWND window) {
    HDC dc = GetDC(window);
    // GetTextMetrics measures whichever font is selected, so the system font goes in for the
    // reading.
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SharedGdi.pixels_per_inch = GetDeviceCaps(dc, LOGPIXELSX);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SharedGdi.char_width = metrics.tmAveCharWidth;
    SharedGdi.char_height = metrics.tmHeight + metrics.tmExternalLeading;
    SelectObject(dc, old);
    ReleaseDC(window, dc);

    take_system_colours();
    for (int i = 0; i < kSharedColourCount; ++i) make_pen_and_brush(i);
    make_fonts();
}

void DeleteSharedGdiObjects() {
    for (int i = 0; i < kSharedColourCount; ++i) {
        if (SharedGdi.pens[i]) DeleteObject(SharedGdi.pens[i]);
        if (SharedGdi.brushes[i]) DeleteObject(SharedGdi.brushes[i]);
        SharedGdi.pens[i] = HPEN();
        SharedGdi.brushes[i] = HBRUSH();
    }
    for (int slot : {kBoldFont, kDialogFont, kSmallFont}) {
        if (SharedGdi.fonts[slot]) DeleteObject(SharedGdi.fonts[slot]);
        SharedGdi.fonts[slot] = HFONT();
    }
    // A stock object needs no deleting, so the slot is only cleared.
    SharedGdi.fonts[kSystemFont] = HFONT();
}

// Entries without a pen stay without one: before creation or after deletion, only the colours
// change.
void RefreshSharedSystemColours() {
    take_system_colours();
    for (int i = kButtonHighlight; i <= kButtonFace; ++i)
        if (SharedGdi.pens[i]) make_pen_and_brush(i);
}

HPEN SharedPen(int index) {
    return index >= 0 && index < kSharedColourCount ? SharedGdi.pens[index] : HPEN();
}

HBRUSH SharedBrush(int index) {
    return index >= 0 && index < kSharedColourCount ? SharedGdi.brushes[index] : HBRUSH();
}

HFONT SharedFontHandle(int index) {
    return index >= 0 && index < kSharedFontSlots ? SharedGdi.fonts[index] : HFONT();
}

HGDIOBJ SelectSharedPen(HDC dc, int index) {
    HPEN pen = SharedPen(index);
    return pen ? SelectObject(dc, pen) : HGDIOBJ();
}

HGDIOBJ SelectSharedBrush(HDC dc, int index) {
    HBRUSH brush = SharedBrush(index);
    return brush ? SelectObject(dc, brush) : HGDIOBJ();
}

HGDIOBJ SelectSharedFont(HDC dc, int index) {
    HFONT font = SharedFontHandle(index);
    return font ? SelectObject(dc, font) : HGDIOBJ();
}

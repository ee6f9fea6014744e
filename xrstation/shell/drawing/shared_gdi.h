// The process-wide drawing objects: a 19-entry colour table (the 16 VGA
// colours, then button highlight, shadow and face from the system) with one
// solid pen of width 1 and one solid brush per entry, and the fonts by slot
// (0 system, 1 bold, 2 dialog, 4 small). Created once the main window
// exists, deleted at exit; used by index everywhere.
#pragma once

#include "win/gdi.h"
#include "win/types.h"

inline constexpr int kSharedColourCount = 19;
inline constexpr int kSharedFontSlots = 5;

enum SharedColour {
    kBlack = 0,
    kNavy = 1,
    kMaroon = 4,
    kSilver = 7,
    kGrey = 8,
    kWhite = 15,
    kButtonHighlight = 16,
    kButtonShadow = 17,
    kButtonFace = 18,
};

enum SharedFont { kSystemFont = 0, kBoldFont = 1, kDialogFont = 2, kSmallFont = 4 };

struct SharedGdiObjects {
    COLORREF colours[kSharedColourCount];
    HPEN pens[kSharedColourCount];
    HBRUSH brushes[kSharedColourCount];
    HFONT fonts[kSharedFontSlots];
    int pixels_per_inch;
    int char_width;  // the system font's average character width
    int char_height; // its height plus external leading
};

extern SharedGdiObjects SharedGdi;

// Metrics from the window's device context, system colours, pens, brushes
// and fonts.
void CreateSharedGdiObjects(HWND window);
// Deletes the pens, brushes and fonts 1, 2 and 4; the table keeps its colours.
void DeleteSharedGdiObjects();
// Entries 16 to 18 taken again from the system, with new pens and brushes
// (after a system colour change).
void RefreshSharedSystemColours();

// Each selects the shared object into the device context and returns the
// object it replaced; an index out of range selects nothing.
HGDIOBJ SelectSharedPen(HDC dc, int index);
HGDIOBJ SelectSharedBrush(HDC dc, int index);
HGDIOBJ SelectSharedFont(HDC dc, int index);
// The shared pen, brush or font of that index, or null.
HPEN SharedPen(int index);
HBRUSH SharedBrush(int index);
HFONT SharedFontHandle(int index);

// The geometry of a printed page: the size of what the page composes (in
// image pixels), the box the user places on it (tenths of a millimetre on
// the printable area), the size of every image inside the box, and, when
// the user confirms, every image's rectangle in device pixels. The print
// options dialog's preview shows the same arrangement scaled down.
#pragma once

#include "win/types.h"
#include "workstation_context.h"

enum class PrintPageKind {
    One,             // one radiograph or one still
    SideBySide,      // two images
    Stacked,         // two panoramic images one above the other
    Four,            // the four bitewings
    Twelve,          // Status sheet of 12
    Twenty,          // Status sheet of 20
    TwentyAlternate, // the Status window's alternate 20-image arrangement
    FreeLayout,      // display mode 7: the layout's own tile positions
    Pentagon,        // display mode 8: five stills in a cross
};

// The context keeps its print page at an odd offset: its rectangles and
// sizes are worked on in an aligned copy, written back when the scope
// ends. Scopes nest (an inner one works on the outer one's copy); every
// function here opens one, and WorkingPrintPage is the innermost copy (the
// context's page outside any scope).
class PrintPageScope {
  public:
    PrintPageScope();
    ~PrintPageScope();
    PrintPageScope(const PrintPageScope&) = delete;
    PrintPageScope& operator=(const PrintPageScope&) = delete;

  private:
    alignas(8) PrintPage copy_;
    PrintPage* target_;
    PrintPage* previous_;
};
PrintPage& WorkingPrintPage();

// The page kind of the context's print page for the radiograph or the
// still dialog: display mode, image count, stacked comparison, Status variant.
PrintPageKind CurrentPrintPageKind(int radiographDialog);
// The placement key's suffix of the kind ("" for one image).
const char* PrintLayoutName(PrintPageKind kind);
// How many image rectangles the kind composes.
int PrintPageImageSlots(PrintPageKind kind);

// v x resolution / 254 and v x 254 / resolution (0 for resolution 0).
int TenthsMmToPixels(int v, int resolution);
int PixelsToTenthsMm(int v, int resolution);

// The content size of the context's print page; `given` is the rectangle
// the dialog's caller gave (one image, still, free layout).
void SetContentSize(PrintPageKind kind, const RECT* given);
void SetDefaultPrintBox(PrintPageKind kind);
// The box's width (or height) set, its other side following the content's
// aspect with the caption band.
void SetPrintBoxWidth(int width);
void SetPrintBoxHeight(int height);
void FitPrintBox(PrintPageKind kind);
// The box and every image rectangle in device pixels into the print page;
// the box also into `given`. The Pentagon's rectangles are then fitted to
// the stills of `pentagon`'s panes when it is given.
void ComputePageRectangles(PrintPageKind kind, RECT* given, HWND pentagon);
// Each of the five rectangles fitted to the aspect of the still in pane
// 1101 + i of the window (a pane without an image keeps its rectangle).
void FitStillsToPanes(HWND pentagon);

// The box's limits with the page header: low and high of its left (a ninth
// to eight ninths of the width) and top (0.3 to three quarters of the height).
void GetBoxLeftLimits(int* low, int* high);
void GetBoxTopLimits(int* low, int* high);

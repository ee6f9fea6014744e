// The print options dialog (template 0x304 of the language library): video
// or page printer, which page printer and its driver's settings, and where
// and how large the page's images print, on a scaled preview of the page.
// The placement is kept per page kind in the settings ("Pos Imp" and the
// kind's suffix, section "RVG" for radiographs, "STV" for stills).
#pragma once

#include "win/types.h"
#include "win/user.h"

// PrintOutputFlags: 0 cancelled, else 1 video printer or 2 page printer,
// plus 4 for the radiograph unprocessed beside processed.
namespace print_output {
inline constexpr int kVideoPrinter = 1;
inline constexpr int kPagePrinter = 2;
inline constexpr int kUnprocessedBeside = 4;
} // namespace print_output

// The callers fill the context's print page first: the image count and,
// per image, (0, 0, width, height) (the free layout and the Status window
// their own rectangles). `rectangle` gives the content (right by bottom)
// and receives, on OK, the box in device pixels.
INT_PTR AskPrintOptions(HWND owner, RECT* rectangle);
// The still dialog: image count 1 and the first rectangle the given one.
INT_PTR AskPentagonPrintOptions(HWND owner, RECT* rectangle);

INT_PTR CALLBACK PrintSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PentagonPrintSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void InitPrintSetup(HWND dialog, RECT* rectangle, int radiograph);
// Measures the printer the job will print on (the chosen one, else the
// default printer); 1 when a printer was measured.
int ComputePrintPageMetrics(HWND dialog, int radiograph);
void UpdatePrintPreview(HWND dialog);
int LayoutPrintPreview(HWND dialog);
void MovePreviewItem(HWND dialog, int item, int x, int y, int width, int height);
void EnablePagePrinterItems(HWND dialog, int enable);
void SetTrackRange(HWND dialog, int item, int minimum, int maximum);
void SetTrackPos(HWND dialog, int item, int position);

// The implant tool window beside the annotation palette: a model list
// (combo 112, sorted), lengths (110) and diameters (111). While it is open
// clicks on the single pane place and drag implants (implant_placing.h).
// ShowImplantWindow, CloseImplantWindow and IsImplantWindowOpen are
// declared in pane_tools.h.
#pragma once

#include "win/types.h"

namespace implant_item {
inline constexpr int kLengths = 110;
inline constexpr int kDiameters = 111;
inline constexpr int kModels = 112;
} // namespace implant_item

inline constexpr char kImplantWindowClass[] = "XCMDIMPLANTS";

HWND ImplantWindow();
LRESULT CALLBACK ImplantWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CreateImplantCombos(HWND window);
// Refills the size lists after a model change (CBN_SELCHANGE of 112).
void FillImplantSizes(HWND window, WPARAM wParam);
// The position of the chosen model name: the model key.
int SelectedModelKey();
// Length and diameter in tenths of a millimetre; 0 when either is 0.
int ReadImplantSizes(int* length, int* diameter);

// The radiograph properties dialog: the date, tooth and texts of the
// radiograph in the viewer's active pane (and a panoramic's exposure text),
// stored into its file; a changed tooth moves it in the tooth index.
#pragma once

#include <string>

#include "win/types.h"

// The modal dialog over the viewer.
void ShowRadiographProperties(HWND viewer);
INT_PTR CALLBACK RadiographPropertiesProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp);

// The tooth field as FDI digits: the two characters as typed, or in US
// English a Universal number (1 to 32) or a deciduous letter A to T.
std::string ToothFieldToFdi(const std::string& typed);

// The free layout window (template 1000): a modeless, sizeable dialog in
// which the user designs layout templates (mode 0) and mounts the patient's
// radiographs in patient layouts (mode 1). Its dialogs are in
// free_layout_dialogs.h, its image list in layout_image_list.h and its
// images, acquisition and printing in free_layout_images.h.
#pragma once

#include "acquisition.h"
#include "win/types.h"
#include "win/window.h"

inline constexpr int kFreeLayoutDialog = 1000;
inline constexpr int kTemplateModeButton = 170;
inline constexpr int kPatientModeButton = 171;
inline constexpr UINT kModeButtonProperty = 7000;
inline constexpr int kFreeLayoutTimer = 1;

// Messages (language library).
inline constexpr int kTooManyTilesString = 31000;        // format with 32
inline constexpr int kConfirmDeleteLayoutString = 31002;
inline constexpr int kStillPlacingString = 31004;
inline constexpr int kBadTileCountString = 31005;
inline constexpr int kDiscardChangesString = 31006;
inline constexpr int kNewTemplateTitleString = 31007;    // format with the name and the count
inline constexpr int kPlacementStatusString = 31008;     // format with the count and the placed count
inline constexpr int kLayoutNotSavedString = 31795;
inline constexpr int kLayoutNotDeletedString = 31796;
// The button faces of the window under the control library's other themes.
inline constexpr int kFreeLayoutFacesList = 3000;
// Cursors of the bitmap library while tiles are placed.
inline constexpr int kPlaceLandscapeCursor = 15100;
inline constexpr int kPlacePortraitCursor = 15101;

// OpenFreeLayoutWindow (acquisition.h): open = 1 without a window creates
// it; every other call closes it, after string 31006 when the layout is
// modified: 0 when the user keeps it, else 1.
INT_PTR CALLBACK FreeLayoutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Destroys the tiles, frees their thumbnails, zeroes CurrentStatusLayout and
// ends placing and renumbering.
void DiscardLayoutTiles();
// Shows, hides and moves the controls of mode button 170 or 171.
void ShowModeControls(HWND window, int modeButton);
// The selected record of a templates or patient layouts list; 1 when loaded.
int LoadTemplateIntoLayout(HWND list);
int LoadPatientLayout(HWND list);

// Small refreshes the dialogs share with the window.
void SetLayoutTitle();
void ShowTileCount();
void ShowPlacementStatus();
void ShowLayoutComment();
// After the user's answer to 31006 when the layout is modified: false when
// the user keeps the changes.
bool ConfirmDiscardChanges(HWND owner);
// The window's mode switched to the button's (170 or 171), without asking.
void SwitchLayoutMode(HWND window, int modeButton);
// The [Radios] "Infos" bits 0x1000 (template mode) and 0x2000 (patient mode).
void RememberLayoutMode(int modeButton);
// Applies the child layout, places the tiles and sets the image list's item
// height.
void RelayoutFreeLayout(HWND window);

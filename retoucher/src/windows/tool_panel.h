// The tool panel beside the frame: tools, brush size, shape, opacity and
// fade, undo and redo, the colour adjustment, the selections library, Close
// and Save. Each tool keeps its own settings record.
#pragma once

#include "win/types.h"

namespace retoucher {

// Control ids of the panel.
enum PanelControl : int {
    kClose = 2,
    kSave = 8,
    kLibraryButton = 154,
    kUndo = 190,
    kRedo = 191,
    kPreview = 200,
    kWidthBar = 202,
    kHeightBar = 204,
    kLinkBox = 206,
    kCircle = 208,
    kRectangle = 209,
    kOpacityBar = 212,
    kFull = 213,
    kSmoothFade = 214,
};

inline constexpr int kPanelBitmapTable = 100;
inline constexpr int kPanelCaptionBitmapTable = 1000;

INT_PTR CALLBACK ToolPanelDlgProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam);
void OnToolCommand(HWND panel, int id);
void StoreCurrentToolSettings(HWND panel, LONG tool);
void ApplyToolSettings(HWND panel, LONG tool);

// The opacity a bar position stands for (position² / 100) and the position
// that shows a stored opacity (the nearest whose square / 100 gives it).
constexpr LONG OpacityOfBar(int position) {
    return position * position / 100;
}
int BarOfOpacity(LONG opacity);

} // namespace retoucher

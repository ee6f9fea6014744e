// The calibration dialog: the user types the true length of a segment drawn
// with the right mouse button, and the physical size of the pane's record
// (and, with the global box checked, of every loaded image of that pixel
// size and the calibration table's entry) is rescaled to match it.
#pragma once

#include "win/types.h"

// What the dialog is created with: the segment in pane coordinates
// including the scroll positions, the reference rectangle (the pane's
// client rectangle, or the frame of a small image in single mode) and the
// pane.
struct CalibrationBlock {
    int x1, y1, x2, y2;
    RECT reference;
    HWND pane;
};

// Dialog properties.
namespace calibration {
inline constexpr int kPropLength = 1; // measured length in whole millimetres
inline constexpr int kPropWidth = 2;  // the image's pixel width
inline constexpr int kPropHeight = 3; // and height
inline constexpr int kPropPane = 100;
inline constexpr int kGlobalBox = 123;
} // namespace calibration

// The modal dialog, owned by the pane's parent; 1.
int ShowCalibrateDialog(HWND pane, const RECT* reference, int x1, int y1, int x2, int y2);
INT_PTR CALLBACK CalibrateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The checked "global calibration" box of the control library, beside OK; 1.
int AddGlobalCalibrationBox(HWND dialog);
// 0 without a block, else 1.
int InitCalibration(HWND dialog, const CalibrationBlock* block);
// The pane's record gets the new size (tenths of a millimetre) and its file
// is rewritten; with `global`, every loaded image of the patient exactly
// width x height pixels gets it too.
void ApplyCalibration(HWND dialog, int width, int height, DWORD x, DWORD y, int global);
// The new physical size for a segment measured as `measured` millimetres
// and typed as `typed` hundredths of a millimetre; false (nothing changes)
// when either is 0. Computed in 64 bits; results beyond 32 bits saturate.
bool ScaleCalibration(DWORD x, DWORD y, long typed, long measured, DWORD* new_x, DWORD* new_y);

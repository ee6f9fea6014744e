// The image pane: the child window of the viewer that shows one radiograph,
// the skin around a small image with its hot spots, and the full-screen view.
#pragma once

#include "win/types.h"

LRESULT ImagePaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// `unzoomed` draws the whole image even while the zoom rectangle is on.
void PaintImagePane(HWND pane, HDC dc, HGLOBAL dib, int contrast, int brightness, int flags,
                    int gamma, bool unzoomed = false);
// The pane's image with its record's adjustments, as its painting draws it.
void PaintPaneContent(HWND pane, HDC dc, bool unzoomed);
void PaintSmallImageSkin(HDC dc);
void DrawSkinFrames(HDC dc);
int HitSkinButton(HWND pane, LPARAM lParam);
void NudgeZoomRect(HWND pane, int id);
int ShowFullScreen(HWND pane);
LRESULT FullScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Resources of the bitmap library the pane uses.
namespace pane_resources {
inline constexpr int kSkinBitmap = 32000;
inline constexpr int kMeasureCursor = 15000;
inline constexpr int kLoupeCursor = 15102;
inline constexpr int kSliceCursor = 15103;
inline constexpr char kFingerCursor[] = "doigt";
inline constexpr char kFullScreenClass[] = "DAVURUZ";
} // namespace pane_resources

// The tools palette's contrast bar, which the skin's repeat spots drive.
inline constexpr int kPaletteContrastBar = 128;
// The acquisition panel's option box that mirrors spot 611.
inline constexpr int kPanelOptionBox = 508;

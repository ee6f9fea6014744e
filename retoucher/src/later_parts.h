// What the canvas and the tool panel call of the library's other tools: the
// text tool, the floating selection with its frame and drags, the colour
// adjustment dialog and the selections library. Until those tools exist the
// calls below keep their signatures and do nothing. The brush tools' calls
// (sprite, undo, engine, preview and colour) are declared here too.
#pragma once

#include "brush_engine.h"
#include "brush_mask.h"
#include "brush_preview.h"
#include "brush_sprite.h"
#include "contrast_dialog.h"
#include "undo_list.h"
#include "win/types.h"

// Text tool.
BOOL StartTextEntry(HWND canvas, int x, int y);
BOOL TextKeyDown(HWND canvas, UINT key);
BOOL TextChar(HWND canvas, UINT character);
void DiscardTextEntry(HWND canvas);
void DrawTextOverlay(HWND canvas, HDC dc);
void ChooseTextFont(HWND panel);

// Floating selection.
void DropSelection();
void BeginLasso(HWND canvas, int x, int y);
void ExtendLasso(HWND canvas, int x, int y);
void CloseLasso(HWND canvas, int x, int y);
DWORD SelectionHitTest(int x, int y);
void DrawFloatingSelection(HDC dc);
void MoveSelection(int dx, int dy);
void ResizeSelection(HWND canvas, const RECT* newRect);
void FlipSelection(HWND canvas);
void MirrorSelection(HWND canvas);
void StepBrightnessDown(HWND canvas);
void StepBrightnessUp(HWND canvas);
void StepHue(HWND canvas, int d);
void StepSaturation(HWND canvas, int d);
void StepContrast(HWND canvas, int d);
void StepWhitening(HWND canvas, int d);
void StampSelection(HWND canvas);
void RotateSelection(HWND canvas, int degrees);
void TrackMoveDrag(HWND frame, UINT message, int x, int y, RECT* rect);
void TrackResizeDrag(HWND frame, UINT message, int x, int y, DWORD hitCode, RECT* rect,
                     int minWidth, int minHeight);
void TrackRotateDrag(HWND frame, UINT message, int x, int y, RECT* rect);

// Colour adjustment dialog and selections library.

BOOL ToggleLibraryDialog(BOOL show, HWND owner);

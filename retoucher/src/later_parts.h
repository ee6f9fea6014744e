// What the canvas and the tool panel call of the library's other tools: the
// brush sprite, undo, the brush engine, the brush preview and colour choice,
// the text tool, the floating selection with its frame and drags, the colour
// adjustment dialog and the selections library. Until those tools exist the
// calls below keep their signatures and do the least that keeps the run
// sound: the sprite keeps its show counter, a colour pick reads the image,
// and the preview shows the brush's size, shape and colour.
#pragma once

#include "win/types.h"

// Brush sprite.
void RebuildBrush(HWND canvas, BOOL release);
void ShowSprite(HWND canvas);
void HideSprite(HWND canvas);
void MoveSpriteTo(HWND canvas, int x, int y);
void DestroySprite(HWND canvas);

// Undo and redo.
void UndoReset();
void UndoRedo(BOOL undo);
void PushUndo(const RECT* rect);
void UndoFree();

// Brush engine.
void PrepareBrushStroke();
void StrokeStep(HWND canvas, int x, int y, int fromX, int fromY);

// Brush preview and colour choice.
void PickColour(int x, int y);
COLORREF ChooseBrushColour(HWND panel);
void DrawBrushPreview(HDC dc, const RECT* rect, int width, int height, BOOL outlineWhite);
void InvalidateBrushPreview(HWND panel);

// Text tool.
void StartTextEntry(HWND canvas, int x, int y);
void TextKeyDown(HWND canvas, UINT key);
void TextChar(HWND canvas, UINT character);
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
void OpenContrastDialog(HWND panel, int buttonId);
BOOL ToggleLibraryDialog(BOOL show, HWND owner);

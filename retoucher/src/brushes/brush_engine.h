// The stroke tools' engine: dabs of the footprint at the points of a stroke
// step, each run through its tool's kernel (dab_kernels.h) over the frame's
// image and invalidated on the canvas.
#pragma once

#include "win/types.h"

BOOL PrepareBrushStroke();
BOOL StrokeStep(HWND canvas, int x, int y, int fromX, int fromY);
BOOL ApplyDab(LONG tool, const RECT* rect);

// One dab centred on (x, y); usable as WalkLine callbacks.
void BrushDab(int x, int y, void* unused = nullptr);
void RubberDab(int x, int y, void* unused = nullptr);
void AerographDab(int x, int y, void* unused = nullptr);
void StampDab(int x, int y, void* unused = nullptr);
void SmoothDab(int x, int y, void* unused = nullptr);

// What the canvas and the tool panel call of the library's other tools: the
// text tool, the floating selection with its frame and drags, the colour
// adjustment dialog and the selections library. The brush tools' calls
// (sprite, undo, engine, preview and colour) are declared here too.
#pragma once

#include "brush_engine.h"
#include "brush_mask.h"
#include "brush_preview.h"
#include "brush_sprite.h"
#include "contrast_dialog.h"
#include "floating_selection.h"
#include "library_dialog.h"
#include "selection_rotation.h"
#include "selection_tracking.h"
#include "undo_list.h"
#include "win/types.h"

// Text tool.
BOOL StartTextEntry(HWND canvas, int x, int y);
BOOL TextKeyDown(HWND canvas, UINT key);
BOOL TextChar(HWND canvas, UINT character);
void DiscardTextEntry(HWND canvas);
void DrawTextOverlay(HWND canvas, HDC dc);
void ChooseTextFont(HWND panel);

// The palette and the drawing tools of annotation mode.
#pragma once

#include "win/types.h"

// Tool cursors of the bitmap library.
namespace annotation_cursor {
inline constexpr int kSelection = 14500;
inline constexpr int kFreehand = 14501;
inline constexpr int kSelected = 14502;
inline constexpr int kLine = 14503;
inline constexpr int kText = 14505;
inline constexpr int kRectangle = 14506;
inline constexpr int kEllipse = 14507;
} // namespace annotation_cursor

// Palette items.
namespace annotation_item {
inline constexpr int kSave = 8;
inline constexpr int kTools = 101;
inline constexpr int kColours = 102;
inline constexpr int kPens = 103;
inline constexpr int kSymbols = 104;
inline constexpr int kDeleteAll = 114;
inline constexpr int kDeleteSelected = 115;
inline constexpr int kImplants = 1000;
inline constexpr int kTextEdit = 600;
} // namespace annotation_item

inline constexpr int kAnnotationPaletteTemplate = 0x259;
inline constexpr int kAnnotationToolIcons = 504;
// The implant button's icon in the bitmap library.
inline constexpr int kImplantIcon = 12014;

// Opens (1) or closes (0) the palette; closing with unsaved drawings asks
// first, and 0 means the user kept the palette. The mode flag is the
// caller's.
int ShowAnnotationPalette(HWND owner, int open);
INT_PTR AnnotationPaletteProc(HWND palette, UINT message, WPARAM wParam, LPARAM lParam);
// The palette gone without a question (unsaved drawings stay in memory).
void CancelAnnotationMode();
// A text being typed committed, then the palette closed; 0 when the user
// kept it.
int LeaveAnnotationMode();
// The text being typed stored on the single pane's record; 0 without one.
int CommitTextEdit();
int IsAnnotationTextOpen();
void CommitAnnotationText();

void SelectAnnotationTool(HWND palette, int tool);
void ClearAnnotationSelection(HWND pane);
// The cursor the pane shows over its image in annotation mode.
HCURSOR AnnotationCursor();

int AnnotationMouseDown(HWND pane, WPARAM keyFlags, int x, int y);
int AnnotationMouseMove(HWND pane, WPARAM keyFlags, int x, int y);
int AnnotationMouseUp(HWND pane, int x, int y);

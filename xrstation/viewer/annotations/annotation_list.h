// The list of a radiograph's drawings (`RadioInfo` +310): an i32 count, then
// that many handles of moveable blocks, one drawn object each
// (annotation_objects.h). Creating operations take the locked record and a
// point in displayed-image space, store it in stored-image space, and fail
// (0, the list as it was) without a working image or memory.
#pragma once

#include <string_view>

#include "radio_info.h"
#include "win/types.h"

// Appends a zero-filled 18-byte object of the current tool, pen width and
// colour; the list handle, or 0.
HGLOBAL AddAnnotationObject(RadioInfo& record);
// Appends a point to the last object. No object grows past 65,535 bytes: a
// stroke that full takes no more points (0).
int AppendAnnotationPoint(RadioInfo& record, int x, int y);
int AppendPaneAnnotationPoint(HWND pane, int x, int y);
// A text object from the edit's text, trailing blanks and control
// characters cut (at least one character kept); nothing for an empty text.
int AddTextObject(HWND edit, int x, int y, RadioInfo& record);
int AddTextString(std::string_view text, int x, int y, RadioInfo& record);
int AddSymbolObject(int character, int x, int y, int width, int height, RadioInfo& record);
// A rectangle or ellipse (the current tool) from two corners, normalised.
int AddBoxObject(int x1, int y1, int x2, int y2, RadioInfo& record);

// Removes object `index` (1-based; 0 or beyond the count: nothing); the
// last one frees the list and clears +310.
int RemoveAnnotationObject(RadioInfo& record, int index);
// The same on a pane's record, setting the modified flag.
void DeleteAnnotationObject(int index, HWND pane);
// Every object of the pane's record, their window rectangles invalidated.
void DeleteAllAnnotations(HWND pane);

// Frees every object of the list and the list itself; a null list is
// accepted. A count beyond the block's room is read as the room.
void FreeAnnotationList(HGLOBAL list);
// A deep copy (0 when it cannot be made).
HGLOBAL CopyAnnotationList(HGLOBAL list);
// Rewrites every object's points in place through OrientPoint(code) with
// the working image's size.
void OrientAnnotationList(RadioInfo& record, int code);
int GetPaneOrientation(HWND pane);

// The working image's width and height; false without one.
bool GetWorkingImageSize(const RadioInfo& record, int* width, int* height);

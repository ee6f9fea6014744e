// The radiograph manager and the image manager: the current patient's
// images as a grid of thumbnails, each marked keep, archive or restore, or
// delete, carried out on OK; a radiograph's tooth changed; an image
// exported. The photo chooser shares their sizing and colours.
#pragma once

#include "win/types.h"
#include "win/window.h"

// Modal over `owner` with the tool windows locked; the marks' result
// (0 on Cancel). With `onlyMarked` only the radiographs marked for deletion
// are listed (the review of new exposures flagged at creation).
int OpenRadiographManager(HWND owner, int onlyMarked);
INT_PTR CALLBACK RadiographManagerProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp);
// The selected radiograph of the manager gets the tooth of these FDI digits
// (after the tooth picker): the file first, then the record, which moves
// to the new tooth's list with the viewer's panes following. A refusal of
// the file keeps the old tooth and says so. 1 when changed.
int ChangeManagedTooth(HWND dialog, const char chosen[2]);

// Sizing (list 101 to the client's right and bottom edges, the tracking
// width fixed), texture 47, the dialog brush and the palette; the common
// dialog handling for the rest.
INT_PTR ManagerDlgCommon(HWND dialog, UINT message, WPARAM wp, LPARAM lp);

// One radiograph of a manager's list: its thumbnail item, the pending
// action, the delete diagonals and a raised or sunken frame.
void DrawRadioListItem(HWND dialog, const DRAWITEMSTRUCT* item);

// Every viewer pane showing (oldList, oldIndex) shows (newList, newIndex).
void RepointViewerPanes(HGLOBAL oldList, int oldIndex, HGLOBAL newList, int newIndex);

// The image manager over the patient's video stills: modal over `owner`;
// the marks' result (0 on Cancel, the marks then kept in memory).
int OpenImageManager(HWND owner);
INT_PTR CALLBACK ImageManagerProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp);

// One still of the image manager's (or the photo chooser's) list: its
// thumbnail on a gradient, the current still framed in green, an archived
// still outlined, its texts, pending action and delete diagonals.
void DrawImageListItem(const DRAWITEMSTRUCT* item);

// The viewer window: its dialog procedure's work, the acquired-image timer,
// the adjustments a pane pushes to the display table and the tools palette,
// the image tool commands, and the panoramic reprocessing through the
// panoramic unit's library.
#pragma once

#include "win/types.h"

// WM_INITDIALOG of the viewer: the record of `list` (index viewerInitIndex)
// or the one pane 200 already shows, the tool windows around it, timer 1.
void InitViewer(HWND viewer, HGLOBAL list);
// Timer 1: stores the pending acquired image as a new radiograph and shows
// it; nothing while no image is pending or a tick is storing.
void OnViewerTimer(HWND viewer);

// The record's adjustments into the display table and the tools palette.
void PushPaneAdjustments(HWND pane);
// Rewrites the record's information into its file when the workstation
// keeps display adjustments with the image.
void PersistImageAdjustments(HGLOBAL list, int index);
// The record's gamma, contrast and brightness become the defaults of new
// images of its kind (panoramic or intra-oral), written to the settings.
void SaveDefaultAdjustments(HGLOBAL list, int index);

// The viewer's active pane shows the record: its image loaded, turned for
// the bitewings or back, filtered again when it was kept filtered, the
// viewer placed for its shape. 0 without an active pane.
int ShowRecordInActivePane(HWND viewer, HGLOBAL list, int index);

// The image tool command `command` on the active pane's record.
void RunImageTool(HWND viewer, HWND palette, int command);
// Filters an 8-bit image in place by its size: the unsharp mask up to 900
// pixels on the larger side, the large-image filter above.
void ApplyAutoFilter(HGLOBAL image);

// The 3-D relief view over the whole screen width, owned by `owner`.
HWND ShowReliefView(HWND owner);
// The panoramic unit's library, loaded from the program's folder
// ("KVEX32.DLL"; tests name another).
extern const char* PanoramicLibraryName;
// Button 906: the panoramic unit's library makes a new image of the active
// record's two implant slices, handed over as a pending acquired image.
void ReprocessPanoramic(HWND viewer);
// Drags the record's thumbnail; the bitmap drag's drop result, 0 without a
// thumbnail.
int DragImageThumbnail(HWND pane, HGLOBAL list, int index, RECT* rect, int hotX, int hotY);

// The patient photo of the patient panel: its image cached on the window,
// fitted into the area right of item 500 and framed, unless the current
// practice hides it; the panel's photo commands.
#pragma once

#include "photo_import.h"
#include "win/types.h"

// The window's item showing the patient's data, left of the photo area.
inline constexpr int kPhotoNeighbourItem = 500;

// Paints slot 0's image; 0 when the current practice hides it, else 1.
int PaintPhotoPanel(HWND window, HDC dc);
// Reloads the current patient's record and mask, the hide box (item 2002),
// forgets the window's images and repaints it; 1 when the patient has a
// photo record.
int RefreshPhotoPanel(HWND window);
// The decoded image of the slot, cached on the window (a failed decoding
// too, until the next refresh); null when there is none.
HGLOBAL GetPhotoDib(HWND window, int slot);
// The photo area in client coordinates: right of item 500 to the client
// area's right edge, as high as item 500, two pixels apart from both.
RECT PhotoSlotRect(HWND window);

// The chooser of the patient's video images; its result (1 after a photo
// was imported).
int ChoosePatientPhoto(HWND window);
// The panel's hide box: hides or shows the current patient's photo for the
// current practice.
int SavePhotoMask(HWND window, BOOL hidden);

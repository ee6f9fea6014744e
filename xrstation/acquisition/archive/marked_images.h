// The managers' marks carried out image by image on the current patient:
// marked local images archived (leaving stubs) or archived ones brought
// back, images marked for deletion deleted and taken out of the index, and
// blank or damaged information records of the others repaired.
#pragma once

#include "win/types.h"

// What a run did: nothing (or it stopped on an error), at least one image
// changed, an image a view shows changed, or a restore the file library
// refused with its code 2 (the radiograph manager then stays open).
inline constexpr int kMarksNothingDone = 0;
inline constexpr int kMarksChanged = 1;
inline constexpr int kMarksShownChanged = 2;
inline constexpr int kMarksRestoreRefused = 4;

// The radiographs listed in the radiograph manager's list box (items
// holding list references, as FillRadioList makes them); nothing in the
// "ENG" interface. The list is refilled with the marked ones as they go.
int ArchiveSelectedRadios(HWND list);
// The same for the video stills of the image manager.
int ArchiveSelectedImages(HWND list);
// The delete, second and selection marks of every listed record cleared.
void ClearArchiveMarks(HWND list);

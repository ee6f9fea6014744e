// The image slots of the video compare and Pentagon dialogs: static windows
// that are panes of the viewer's interface (properties 5 and 6 name the
// record shown), filled by dragging a thumbnail from the dialogs' lists.
#pragma once

#include "win/types.h"

// Resource ids of the language library.
inline constexpr int kVideoCompareTemplate = 768; // 0x300
inline constexpr int kPentagonTemplate = 1100;    // 0x44c
// Display modes while the dialogs are open.
inline constexpr int kCompareDisplayMode = 6;
inline constexpr int kPentagonDisplayMode = 8;
// Slot property: 1 when the record shown is a video still.
inline constexpr int kSlotVideoProperty = 10;

// Subclass procedure of the dialogs' thumbnail lists: a thumbnail dragged
// onto a slot is shown there.
LRESULT SlotDragListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
void SubclassSlotList(HWND list);
void UnsubclassSlotList(HWND list);
// Loads the record's working image when it has none and fits the slot to
// it; false without an image.
bool LoadSlotImage(HWND slot, HGLOBAL list, int index, bool isVideo);
// Shrinks an image size to the slot's dialog: above its bottom less 3, then
// to half its width less 6.
void FitSlotSize(HWND slot, long* width, long* height);
// Empties every slot of the current mode that shows (list, index).
void ClearDuplicateSlots(HWND dialog, HGLOBAL list, int index);
// Repaints a slot and a 2-pixel margin around it on its dialog.
void RepaintSlotArea(HWND slot);

// The compare dialog.
void OpenVideoCompareDialog(HWND owner);
INT_PTR VideoCompareProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void SwitchCompareLayout(HWND dialog, int choice);
void ClearCompareSlots(HWND dialog, int choice);
bool PaintCompareSlot(HWND slot, const RECT& paint);

// The Pentagon dialog's side of a drop: the layout is modified and its
// buttons follow.
void MarkPentagonModified();
void UpdatePentagonButtons();

// The Pentagon dialog.
int OpenPentagonDialog(HWND owner);
INT_PTR PentagonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void LoadPentagonFile(HWND layoutList);
// Mode 1 saves the layout shown, mode 2 deletes it; the file is rewritten.
// 1 when written.
int SavePentagonFile(HWND dialog, int mode);
void UpdatePentagonList(HWND layoutList, int mode);
void LoadPentagonLayout(HWND dialog);
void ClearPentagonSlots();
bool AnySlotFilled();
bool PaintPentagonSlot(HWND slot, const RECT& paint);
int PrintPentagon(HWND dialog);

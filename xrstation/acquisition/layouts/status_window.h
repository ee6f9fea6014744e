// The full-mouth Status window (template 757): its controls, the slots'
// window properties and what its dialog procedure and slot windows share.
#pragma once

#include <cstdint>

#include "win/types.h"
#include "win/window.h"

inline constexpr int kStatusImageList = 200;
inline constexpr int kStatusFullImages = 123;
inline constexpr int kStatusEmptySlot = 122;
inline constexpr int kStatusTwelveButton = 127;
inline constexpr int kStatusTwentyButton = 128;
inline constexpr int kStatusAlternateButton = 129;
inline constexpr UINT kStatusTimer = 1;

// Slot window properties: the RadioList handle, the record index, 1 when selected.
inline constexpr UINT kSlotListProperty = 5;
inline constexpr UINT kSlotIndexProperty = 6;
inline constexpr UINT kSlotSelectedProperty = 7;
// The window's variant control (127, 128 or 129).
inline constexpr UINT kStatusVariantProperty = 7000;

// Preferences bits of [Radios] "Infos".
inline constexpr std::uint16_t kStatusTwelveBit = 0x40;
inline constexpr std::uint16_t kStatusAlternateBit = 0x100;

HWND StatusWindow();
// The selected slot's id, 0 when none.
int SelectedStatusSlot(HWND window);
void SelectStatusSlot(HWND window, int slotId);
bool StatusSlotImage(HWND slot, HGLOBAL* list, int* index);
void SetStatusSlotImage(HWND slot, HGLOBAL list, int index);
void ClearStatusSlotImage(HWND slot);
// The slot's copy of the record's thumbnail (the record's built when missing).
void ReplaceStatusThumbnail(int slotId, HGLOBAL list, int index);
void FreeStatusThumbnail(int slotId);
HGLOBAL StatusThumbnail(int slotId);
// The patient record's assignment of a slot; any change sets the
// assignments-changed flag.
void SetStatusAssignment(int slotId, int fileNumber);
int StatusAssignment(int slotId);
// The record's file number, 0 when the record cannot be reached.
int StatusRecordNumber(HGLOBAL list, int index);

// Card mode: one slot's thumbnail (or none) to the RVG monitor's sheet.
void SendStatusSlotToMonitor(int slotId, HGLOBAL thumbnail);
void RepaintNow(HWND window);

void RestoreStatusSlots(HWND window);
void OnStatusTimer(HWND window);
int SendStatusToMonitor(HWND window);
int DetachRadioFromStatus(HGLOBAL list, int index);
void DropRadioOnStatusSlot(HWND slot, HGLOBAL list, int index);
// The image list's drop on a slot (the list's button-up then selects the image).
void DropListImageOnStatusSlot(HWND window, POINT screen, HGLOBAL list, int index);
// The first visible slot whose screen rectangle holds the point; 0 when none.
int StatusSlotAt(HWND window, POINT screen);
void DrawStatusListItem(HWND window, const DRAWITEMSTRUCT* item);
void StatusListSelectionChanged(HWND window);

// What the shell calls of radiograph acquisition and store, and the flags
// they share.
#pragma once

#include "video_binding.h"
#include "win/types.h"

// Acquisition configuration and session.
void LoadAcquisitionConfig();
int OpenAcquisitionSession();
void CloseAcquisitionSession();
int UnloadSensorDriver();
int StopSensorDriver();
int ReopenAcquisitionSession();
int OpenDeviceConfigDialog(HWND owner);
void LoadSensorFilterSetting();
void SaveSensorFilterSetting();

// Polling on the main window's timer.
void PollVideoCamera();
int PollAcquisition();


// The annotation mode of the viewer: 1 when it ended (or was not on).
int LeaveAnnotationMode();

// Mouth window, radiography mode and the patient's images.
// Opening: 1, or 0 when the chart class cannot be registered. Closing: 1.
int ShowMouthWindow(int open);
void SetPatientCaption(HWND window);
void RefreshPanoramicStrip();
int EnterRadiographyMode(HWND mouth);
void LeaveRadiographyMode();
int SwitchPatientImages(long patient);
int ReleasePatientImages();
void OpenToothImageWindow(int quadrant, int tooth, int flag);
int DeletePatientRadioFolders();

// Windows kept in the workstation context (open flag, parent).
void ShowAcquisitionPanel(int open, HWND parent);
HWND ShowToothVideoHistory(int open, HWND parent);
void ToggleToothVideoHistory(int check);
int OpenFreeLayoutWindow(int open, HWND parent);
// The Status window's and the free layout's own prints (their dialog, video
// or page printer).
int PrintStatus(HWND work);
int PrintFreeLayout(HWND work);
// The free layout's tiles: a radiograph dropped from the series list on a
// tile window, and every tile's thumbnail rebuilt after the viewer changed
// a radiograph's display.
void DropRadioOnTile(HWND tile, HGLOBAL list, int index);
// A radiograph dropped from the series list on a Status slot (a panoramic
// one is refused; the slot is selected either way).
void DropRadioOnStatusSlot(HWND slot, HGLOBAL list, int index);
// Card mode: every slot's image to the RVG monitor's sheet; 1.
int SendStatusToMonitor(HWND window);
void RefreshTileThumbnails();
int ShowStoredStillWindow(int create, HWND owner);
// Procedures of the full-mouth Status window, its slots and the tooth picker.
INT_PTR StatusDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StatusSlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToothPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog's tooth picker (the acquisition panel's command 119); 1.
int OpenToothPicker(HWND dialog);

// Flags shared with the shell.
extern int AcquisitionModeOn;
extern int CardModeOn;
extern int LastAcquisitionTest;
extern int AcquiredImagePending;
extern int SensorFilterOn;
// Set when the outside image program was started in card mode: the next
// activation of the program reopens the acquisition session.
extern int SensorReopenMark;
struct ToothSelection {
    int quadrant; // -1: none
    int tooth;
};
extern ToothSelection SelectedTooth;

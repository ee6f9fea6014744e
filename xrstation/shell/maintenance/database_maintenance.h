// The database maintenance dialog: files of the data folder chosen and
// rebuilt one after the other, with a progress bar and a Stop button.
#pragma once

#include "win/types.h"

// Dialog 146 after warning dialog 145 when the computer has a name; 1.
int DatabaseMaintenance(HWND owner);
INT_PTR CALLBACK MaintenanceDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Dialog 145: continue (1) or cancel (0), Cancel focused.
INT_PTR CALLBACK MaintenanceWarningProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Dialog 144: Stop sets the cancel flag and ends it.
INT_PTR CALLBACK RebuildCancelProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The "*.DAT" files of the data folder, upper-cased, those starting with
// "CONST" left out; the status text says what to do and the bar is hidden.
void FillMaintenanceList(HWND dialog);
// Rebuilds every selected entry in list order, deselecting each once done;
// a Stop skips the rest.
void RebuildSelectedFiles(HWND dialog);
// The bar's width follows done / total within its frame (full when total is 0).
void ShowRebuildProgress(HWND dialog, int done, int total);

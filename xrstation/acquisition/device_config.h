// The device configuration dialog and the files it writes: the
// per-computer configuration file of the program folder and, for the RVG
// PC card, the entries its driver needs in the Windows "System.ini".
#pragma once

#include <string>

#include "win/types.h"

// --- The files (no window) --------------------------------------------------
// "<computer name>.cfg" of the program folder: the name cut to 8 characters
// and trimmed of blanks, "xray" when nothing is left.
std::string DeviceConfigFileName();
// The [Radios] keys of the current values, in their fixed order, as the
// text of a configuration file.
std::string AcquisitionConfigText();
// Writes that text to a file beside `path` and renames it over `path`: a
// write or rename that fails leaves a former file whole. 1 when written.
int WriteAcquisitionConfig(LPCSTR path);
// The configuration file of this computer, [Radios] "Module" of the
// workstation settings, and "System.ini" for the PC card. 1 when the
// configuration file was written, 0 when it was left as it was.
int SaveAcquisitionConfig();
// The PC card's driver line and DMA buffer in "System.ini" of the Windows
// folder: 1 when the file was changed. A file that cannot be read, copied
// or replaced is left as it was.
int InstallRvgPcDriver();

// --- The dialog --------------------------------------------------------------
int OpenDeviceConfigDialog(HWND owner);
INT_PTR CALLBACK DeviceConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void FillDeviceConfigDialog(HWND dialog);
void ShowCardControls(HWND dialog, int on);
void ReadDeviceConfigDialog(HWND dialog);
void CheckFolderField(HWND dialog, int item);
// The code of a list's selected entry: its first character as a
// hexadecimal digit (upper case), else 0; 0 without a selection.
int DeviceListCode(HWND dialog, int item);

// The per-workstation settings file "ZENLA<nn>.INI" of the Windows folder:
// keys read and written through the profile routines, and window placements
// saved and restored under the key "Position".
#pragma once

#include <string>

#include "win/types.h"

// The file name for the current workstation; a workstation number of 0
// becomes 1 for the rest of the run.
std::string SettingsFileName();

// Removes the key, then writes it (a null text only removes it).
BOOL WriteSetting(LPCSTR section, LPCSTR key, LPCSTR text);
int ReadSettingInt(LPCSTR section, LPCSTR key);
// 1 when the value read is not empty; a missing key leaves an empty text.
int ReadSettingString(LPCSTR section, LPCSTR key, LPSTR buffer, int size);

void SaveWindowPos(HWND window, LPCSTR section, int flag);
// Both return the stored flag; see settings_store.cpp for when they give 0.
int RestoreWindowPos(HWND window, LPCSTR section);
int RestoreWindowRect(HWND window, LPCSTR section);

// The patient photo shown on the patient panel. Not built yet: each entry
// logs its call and does nothing else.
#pragma once

#include "win/types.h"

void PaintPhotoPanel(HWND window, HDC dc);
// 1 when the current patient has a photo record; 0 here.
int RefreshPhotoPanel(HWND window);
int ChoosePatientPhoto(HWND window);
int ImportPatientPhoto(HWND window);
int SavePhotoMask(HWND window, BOOL hidden);

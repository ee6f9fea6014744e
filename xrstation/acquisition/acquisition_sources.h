// The image sources the acquisition panel starts that come later:
// panoramic units, TWAIN, file import and the phosphor-plate scanner's job.
// Until then each is logged under its name and gives no image.
#pragma once

#include "win/types.h"

// Panoramic sources by panoramic type: a packed bitmap, or null.
HGLOBAL AcquirePanoDigiPan(HWND panel);
HGLOBAL AcquirePanoSidexis(HWND panel);
HGLOBAL AcquirePanoPlanmeca(HWND panel);
HGLOBAL AcquirePanoDxis(HWND panel);
HGLOBAL AcquirePanoTwain(HWND panel);
HGLOBAL AcquirePanoKvex(HWND panel);
HGLOBAL AcquirePanoPanovel(HWND panel);
// The source of the panoramic type, null for a type without one.
HGLOBAL AcquirePanoramic(int panoType, HWND panel);

// File import and TWAIN: 1 when an image was handed over (pending).
int ImportRadiographFile(HWND parent);
int AcquireTwainRadiograph(HWND panel, HWND parent);

// The phosphor-plate scanner's job.
int RunVistaScanJob(HWND owner);


// The image sources the acquisition panel starts: panoramic units, TWAIN,
// file import and the phosphor-plate scanner's job. Each panoramic source
// clears the exposure area first and fills it when its unit gives exposure
// data.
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

// A bitmap from the TWAIN source of that name ("Radios", "Panoram"), or null.
HGLOBAL AcquireTwain(LPCSTR source);
// 1 when "zwtwain.ini" [Radios] "TwType" is 101 (8-bit images stay 8-bit).
int ReadTwainType();

// File import and TWAIN: an 8-bit image is handed over (pending), a 24-bit
// one stored as a video still. TWAIN answers 1 always.
void ImportRadiographFile(HWND owner);
int AcquireTwainRadiograph(HWND panel, HWND owner);

// The phosphor-plate scanner's job.
int RunVistaScanJob(HWND owner);


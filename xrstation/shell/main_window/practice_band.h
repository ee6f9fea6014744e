// The practice band of the main window: a colour band above the patient
// panel naming the current practice with today's date, one button per
// practice when there are several, and the band's colours edited by a
// Ctrl+Shift click.
#pragma once

#include <string>

#include "win/types.h"

inline constexpr int kFirstPracticeButton = 1101;

// The band in the main window's client coordinates: across the client
// above the panel with one practice; from the right edge of the current
// practice's button to the client's right edge, down to that button's
// bottom, with several.
void GetPracticeBandRect(HWND main, RECT* rect);
// Invalidates the band without erasing and updates the window.
void RedrawPracticeBand(HWND main);
void PaintPracticeBand(HWND main, HDC dc);
// One "bouton" per practice along the top (only with two or more).
void CreatePracticeButtons(HWND main);
// The text of the practice band: the trimmed name, "n:" before it with
// several practices, " *" after it while the alternate database is used.
std::string PracticeBandText();
// A Ctrl+Shift click at `point` (client coordinates): inside the band, the
// colour chooser for colour 2 in the band's middle third, else colour 1;
// on OK the colours are written to the practice's settings and the band
// redrawn. 1 when a colour was changed.
int EditPracticeBandColour(HWND main, POINT point);

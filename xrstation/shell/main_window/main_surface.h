// What the main window draws and how it answers the user's sizing and
// clicks on its surface: the practice band, the caption clock, the
// textured background, the proportions kept while resizing.
#pragma once

#include "win/types.h"

// Handles the message when it is one of the surface's; true with *result
// set when the window procedure should return it, false when the default
// handling should follow (also after a message the surface only looked at).
bool HandleMainSurfaceMessage(HWND main, UINT message, WPARAM wparam, LPARAM lparam,
                              LRESULT* result);
// The clock of timer 2: on the main window, or on its last active popup
// with the preference "Fenetre active".
void TickCaptionClock(HWND main);

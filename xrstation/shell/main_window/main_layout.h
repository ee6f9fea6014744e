// The layout of the main window: the patient panel beside the command
// column, the status line below, and the proportions kept while the user
// resizes the window.
#pragma once

#include "win/types.h"
#include "win/user.h"

struct MainLayoutState {
    // The main window's client size as laid out at start; -1 before.
    SIZE reference{-1, -1};
    // The last left button press on the main window's frame hit the top or
    // bottom border or a corner.
    bool vertical_sizing = false;
};
extern MainLayoutState MainLayout;

// Sizes the main window, creates and places the patient panel and the
// status line.
void LayoutMainWindow(HWND main);

// The window size the proportions rule makes of a proposed one. `reference`
// is the client size kept (640 x 480 when either side is not positive),
// `frames` twice the sizing frame's width and height, `current` the window's
// size now. Integer arithmetic, truncating.
SIZE KeepAspectSize(SIZE reference, SIZE frames, SIZE current, SIZE proposed, bool vertical_sizing);
// WM_WINDOWPOSCHANGING of the main window: the proposed size corrected,
// only while the window carries its registered control sizes.
void KeepMainAspect(HWND main, WINDOWPOS* pos);
// WM_NCLBUTTONDOWN of the main window: remembers whether the press starts a
// vertical sizing (hit-test codes 12 to 17).
void NoteMainFramePress(int hit_test);

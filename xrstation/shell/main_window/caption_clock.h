// The clock drawn over a window's caption bar, in a black box with lime
// digits, at the right before the caption buttons or, by preference, at the
// left after the system menu.
#pragma once

#include <optional>

#include "win/types.h"

struct CaptionClockGeometry {
    DWORD style = 0; // the window's style (sizing or modal frame, caption buttons)
    int window_width = 0;
    int title_width = 0; // the title in the caption's font
    SIZE clock{0, 0};    // eight nines in the clock's font
    bool at_left = false;
    int caption_buttons = 0;
    int button_width = 0; // a caption button's width, also the system menu's
    SIZE frame{0, 0};     // sizing frame
    SIZE dialog_frame{0, 0};
};

// The caption buttons a window of this style shows on this system: on the
// NT family, and on others from version 3.12 on, the close button and two
// more with a minimise or maximise box; before, one per box.
int CaptionButtonCount(DWORD style, DWORD version);
// The box the clock fills (its frame included), in window coordinates;
// none when half the caption width left by the title is narrower than the
// clock.
std::optional<RECT> CaptionClockBox(const CaptionClockGeometry& g);
// Draws the local time into the window's caption bar on its whole-window
// device context; 1 when drawn.
int PaintCaptionClock(HWND window);

// Right presses on the buttons of the palette and the command bar.
#pragma once

#include <initializer_list>

#include "win/types.h"

// The dialog hears of right presses on these items (WM_PARENTNOTIFY), once
// per press: a picture button ("Bouton") tells its dialog itself, any other
// control is made to notify through the window system.
void LetRightPressesReach(HWND dialog, std::initializer_list<int> ids);

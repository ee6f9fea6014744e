// The patient notes window.
#pragma once

// 1 opens or brings up the notes window, 0 closes it.
void ToggleNotesWindow(int open);

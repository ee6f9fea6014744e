// The record references attached to the items of a list or combo box.
#pragma once

#include "win/types.h"

// Frees the reference block of every item from the first, stopping at the
// first item without one; the items stay, their data set to 0 so that no
// block is freed twice.
void FreeListItemRefs(HWND window);

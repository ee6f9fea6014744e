// Video stills stored from a bitmap of another source.
#pragma once

#include "win/types.h"

// Stores a packed 24-bit bitmap as a new video still, with its properties
// dialog when `ask`; the bitmap stays the caller's. 1 when stored.
int SaveVideoStill(HGLOBAL dib, int ask);

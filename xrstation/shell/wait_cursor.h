#pragma once

#include "win/types.h"

// Sets the hourglass; returns the previous cursor for the caller to put back.
HCURSOR ShowWaitCursor();

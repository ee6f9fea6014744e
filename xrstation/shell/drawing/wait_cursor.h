#pragma once

#include "win/types.h"
#include "win/user.h"

// Sets the hourglass; returns the previous cursor for the caller to put back.
HCURSOR ShowWaitCursor();

// The hourglass for the life of the guard, then the cursor it replaced.
class WaitCursor {
  public:
    WaitCursor() : previous_(ShowWaitCursor()) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR previous_;
};

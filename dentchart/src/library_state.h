// What the library keeps while it is loaded: its instance, the mouth
// pictures and the per-tooth cut-outs made from them (32 teeth x 16 slots),
// all empty until first used.
#pragma once

#include <array>

#include "win/gdi.h"

namespace dentchart {

struct LibraryState {
    HINSTANCE instance{};
    HBITMAP teeth{}, mask{}, gums{}, mouth{};
    bool mouth_failed = false;  // composing failed: not tried again until unload
    std::array<std::array<HBITMAP, 16>, 32> cache{};
};

LibraryState& library_state();

// Load: keeps the instance and empties the cache. Unload: deletes what the
// cache and the mouth pictures hold.
void attach_library(HINSTANCE instance);
void detach_library();

}  // namespace dentchart

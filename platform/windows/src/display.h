// The display backend as the queue sees it.
#pragma once

#include <cstdint>

namespace zw::win::display {

// Turns waiting events of the real display (SDL) into input; nothing for
// the headless screen.
void pump_events();
// True when the backend has events that no wake-up announces (so waits
// must poll it).
bool needs_polling();
// Shows what changed (composes the windows' surfaces onto the screen).
void present();

} // namespace zw::win::display

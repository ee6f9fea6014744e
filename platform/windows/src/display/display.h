// The display backend as the queue sees it.
#pragma once

#include <cstdint>

namespace zw::win::display {

// Turns waiting events of the real display (SDL) into input; nothing for
// the headless screen.
void pump_events();
// Before the calling thread blocks for messages: false when display events
// already wait; otherwise their arrival will wake the thread.
bool ready_to_block();
// Shows what changed (composes the windows' surfaces onto the screen).
void present();
// present() when the last one is more than a frame's time ago: a thread
// whose queue never runs dry (a loop handling one message per step of a
// long task while timers keep coming due) still shows what it draws.
void present_if_due();

} // namespace zw::win::display

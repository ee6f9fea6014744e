// What the mouse hook asks of the background chooser: a Ctrl+Alt or
// Ctrl+Shift click opens it for the window clicked. Nonzero keeps the click
// from that window.
#pragma once

#include "win/messages.h"

namespace uikit32 {

LRESULT ChooserClickAnswer(const MOUSEHOOKSTRUCT& click);

} // namespace uikit32

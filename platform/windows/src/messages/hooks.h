// Hook chains (WH_MOUSE, WH_KEYBOARD, WH_MSGFILTER, WH_CALLWNDPROC, WH_CBT,
// WH_GETMESSAGE): the most recently installed hook is called first.
#pragma once

#include "win/messages.h"

namespace zw::win {

bool hooks_installed(int id);
// Calls the chain of hooks of `id` that apply to this thread; 0 when none.
LRESULT call_hooks(int id, int code, WPARAM wParam, LPARAM lParam);

} // namespace zw::win

// The system beep (MessageBeep), recorded for tests.
#pragma once

#include "win/types.h"

namespace zw::win {

void beep(UINT type);

} // namespace zw::win

// What happens when the library is loaded into a process and unloaded.
#pragma once

#include "win/types.h"

namespace uikit32 {

// Registers the control classes and reads the switches and global records
// of the settings files; nonzero when the classes are registered.
BOOL RegisterControlClasses(HINSTANCE instance);
void UnregisterControlClasses();

} // namespace uikit32

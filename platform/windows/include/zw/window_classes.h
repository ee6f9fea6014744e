// For the library that adds the standard controls (BUTTON, STATIC, EDIT,
// LISTBOX, COMBOBOX, SCROLLBAR...): system classes are seen by every module
// by name, with a NULL instance in GetClassInfo, and cannot be unregistered
// by programs. The windowing layer itself registers only the desktop, dialog
// and menu classes; message boxes and dialogs create their controls by name.
#pragma once

#include "win/window.h"

namespace zw {

// Registers a system class; returns its atom (0 when the name exists).
ATOM register_system_class(const WNDCLASSEX& wc);

} // namespace zw

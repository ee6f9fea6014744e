// For the libraries that add standard controls (EDIT, LISTBOX, COMBOBOX,
// SCROLLBAR...): system classes are seen by every module by name, with a
// NULL instance in GetClassInfo, and cannot be unregistered by programs.
#pragma once

#include "win/window.h"

namespace zw {

// Registers a system class; returns its atom (0 when the name exists).
ATOM register_system_class(const WNDCLASSEX& wc);

} // namespace zw

// This library is the system's "USER32.DLL": programs that look a call up
// by name there (GetProcAddress(GetModuleHandle("User32"), ...)) find it.
#include "win/user.h"
#include "zw/module.h"
#include "zw/module_registration.h"

ZW_MODULE_EXPORTS({0, "SetLayeredWindowAttributes",
                   reinterpret_cast<const void*>(&SetLayeredWindowAttributes)},
                  {0, "GetLayeredWindowAttributes",
                   reinterpret_cast<const void*>(&GetLayeredWindowAttributes)},
                  {0, "AnimateWindow", reinterpret_cast<const void*>(&AnimateWindow)},
                  {0, "TrackMouseEvent", reinterpret_cast<const void*>(&TrackMouseEvent)},
                  {0, "GetAncestor", reinterpret_cast<const void*>(&GetAncestor)}, )
ZW_REGISTER_THIS_MODULE("USER32.DLL", false)

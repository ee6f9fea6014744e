// This library is also the system's "SHELL32.DLL": programs that load it by
// name and look a call up there find the shell functions it holds.
#include "win/shlobj.h"
#include "zw/module.h"
#include "zw/module_registration.h"

ZW_MODULE_EXPORTS({0, "SHFormatDrive", reinterpret_cast<const void*>(&SHFormatDrive)},
                  {0, "SHBrowseForFolderA", reinterpret_cast<const void*>(&SHBrowseForFolderA)},
                  {0, "SHGetPathFromIDListA",
                   reinterpret_cast<const void*>(&SHGetPathFromIDListA)}, )
ZW_REGISTER_THIS_MODULE("SHELL32.DLL", false)

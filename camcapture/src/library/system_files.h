// Files of the system folder: whether they exist, and loading libraries
// from there with the system's error boxes suppressed.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"
#include "win/vfw.h"

namespace camcapture {

bool DriveOrFileExists(std::string_view path);
bool SystemFolderFileExists(std::string_view name);
// The full path of a file of the system folder, empty when it would not
// fit the library's path room.
std::string SystemFolderPath(std::string_view name);
HMODULE LoadSystemLibrary(std::string_view name);
// "MSVFW32.DLL" of the system folder with its three DrawDib functions, or
// nothing (the module freed, every function null) unless all three exist.
HMODULE LoadDrawDib(DrawDibOpenProc& open, DrawDibCloseProc& close, DrawDibDrawProc& draw);

} // namespace camcapture

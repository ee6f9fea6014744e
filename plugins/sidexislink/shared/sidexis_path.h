// The folder of SIDEXIS, kept with its trailing backslash as [SIDEXIS]
// "Path" of ".\zwsdx.ini" (the current folder, the workstation's).
#pragma once

#include <cstddef>

#include "win/types.h"

namespace sidexis {

inline constexpr char kSettingsFile[] = ".\\zwsdx.ini";
inline constexpr std::size_t kPathSize = 256;

// Appends a backslash to a text that is not empty and does not end with one
// (when it fits `size`, its terminator included).
void AppendBackslash(char* text, std::size_t size);

// Whether the file exists: false for a text shorter than 3 characters; a
// trailing backslash is not part of the name tested. No system error box.
bool PathExists(const char* path);

// Fills `folder` with the stored folder, or with "<drive>:\SIDEXIS\" where
// the drive is that of the plug-in's own file `module`; true when
// SIDEXIS.EXE is in it. A stored folder without its backslash gets one.
bool FindSidexisPath(HINSTANCE module, char (&folder)[kPathSize]);

// Stores `folder` (the one FindSidexisPath gives when it is empty).
void WriteSidexisPath(HINSTANCE module, char (&folder)[kPathSize]);

} // namespace sidexis

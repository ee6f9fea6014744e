// File and folder tests that never show the system's critical-error boxes:
// a missing floppy or network drive simply does not exist.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "win/types.h"

// 1 when the path (3 to 256 characters) names a non-empty file or a drive
// root that exists; 0 otherwise, a folder included.
int FileExists(LPCSTR path);
// FileExists of the Windows system folder, a backslash and the name.
int SystemFileExists(LPCSTR name);
// 1 when the path (3 to 66 characters) names an existing drive root,
// folder or file.
int FolderExists(LPCSTR path);
// Creates every missing folder along the path (at most 65 characters);
// 1 when all exist at the end.
int CreateFolderPath(LPCSTR path);
// The whole file, opened for reading with `share`; nothing when it cannot
// be opened or read, or holds more than `most_bytes`.
std::optional<std::string> ReadWholeFile(LPCSTR path, DWORD share, std::uint64_t most_bytes);

// Windows paths <-> Linux paths, for the other areas of the platform
// (LoadLibrary, processes, the record manager...).
//
// Drive letters map onto Linux folders through the drive table (see
// zw/drive_control.h and docs/platform-files.md). A Windows path takes
// backslashes or slashes, "." and "..", and is taken against the
// per-process current folder of its drive when it is relative. Each
// component that exists is matched case-insensitively (Windows-1252 folding)
// against the folder's entries; the rest keeps the case it was given.
// Windows names are Windows-1252, Linux names UTF-8: conversion happens here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "win/types.h"

namespace zw {

struct ResolvedPath {
    std::string windows;              // full, normalised Windows path: "C:\\WINDOWS\\WIN.INI"
    std::filesystem::path linux_path; // what it names on Linux
    char drive = 0;                   // 'A'..'Z'
    bool exists = false;              // the whole path exists (file or folder)
};

// Resolves a Windows path. Fails with nullopt and the last error set:
// ERROR_PATH_NOT_FOUND for an unknown drive, ERROR_NOT_READY for a drive
// without its medium, ERROR_BAD_NETPATH for a UNC path, ERROR_INVALID_NAME
// for a name with characters Windows refuses, ERROR_BAD_PATHNAME for a path
// whose ".." would climb above its drive's root (refused rather than clamped,
// so a name taken from outside can never reach past the drive's folder).
std::optional<ResolvedPath> resolve_windows_path(std::string_view windows_path);

// The Linux path only (same rules and errors).
std::optional<std::filesystem::path> to_linux_path(std::string_view windows_path);

// The Windows path of a Linux file or folder that lies in a drive's folder
// (the deepest matching drive wins), or nullopt.
std::optional<std::string> to_windows_path(const std::filesystem::path& linux_path);

// Full Windows path without touching the disk (GetFullPathName's rules).
std::optional<std::string> full_windows_path(std::string_view windows_path);

// Name conversion at the Linux edge: Windows-1252 <-> UTF-8. Every byte
// survives the round trip (the five bytes that Windows-1252 leaves undefined
// travel as the C1 controls U+0081...).
std::string linux_name_from_windows(std::string_view windows_name);
std::string windows_name_from_linux(std::string_view linux_name);

// The program folder. The modules area registers the folder of the running
// program once at start-up; the result is its Windows path. A folder inside
// a drive's folder keeps that drive's path; any other folder becomes the root
// of drive P: (or the next free letter after P). Registering again replaces
// the earlier mapping.
std::string register_program_folder(const std::filesystem::path& linux_folder);
// The registered program folder's Windows path, empty when none was registered.
std::string program_folder();

// The current folder (GetCurrentDirectory's path) as a Linux path, for the
// working folder of a child process.
std::filesystem::path current_linux_directory();

// The Windows folder ("C:\\WINDOWS" by default), its Linux path, and the
// system folder; both folders are created on first use.
std::string windows_directory();
std::filesystem::path windows_directory_linux();
std::string system_directory();

} // namespace zw

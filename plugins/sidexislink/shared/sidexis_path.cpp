/*
 * Works out where SIDEXIS.EXE should be, from the settings file or from a default folder on the
 * plug-in's own drive, and stores that folder. FindSidexisPath builds the full program name in the
 * caller's buffer, tests it with PathExists, then cuts the buffer back to the folder.
 * WriteSidexisPath calls it first when it is given no folder.
 */
#include "sidexis_path.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/system_info.h"

namespace sidexis {

void AppendBackslash(char* text, std::size_t size) {
    const std::size_t n = std::strlen(text);
    if (n == 0 || text[n - 1] == '\\' || n + 2 > size) return;
    text[n] = '\\';
    text[n + 1] = '\0';
}

bool PathExists(const char* path) {
    std::string name = path ? path : "";
    if (name.size() < 3) return false;
    if (name.back() == '\\') name.pop_back();
    // The error mode belongs to the whole process, so the previous one is put back at once.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const DWORD attributes = GetFileAttributes(name.c_str());
    SetErrorMode(previous);
    // A directory that is called SIDEXIS.EXE does not count as the program.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FindSidexisPath(HINSTANCE module, char (&folder)[kPathSize]) {
    GetPrivateProfileString("SIDEXIS", "Path", "", folder, kPathSize, kSettingsFile);
    if (!folder[0]) {
        char own[260] = "";
        GetModuleFileName(module, own, sizeof own);
        std::snprintf(folder, kPathSize, "C:\\SIDEXIS\\SIDEXIS.EXE");
        // Drive of the plug-in's own file; a path without one keeps C:.
        if (own[0] && own[1] == ':') folder[0] = own[0];
    } else {
        AppendBackslash(folder, kPathSize);
        std::strncat(folder, "SIDEXIS.EXE", kPathSize - 1 - std::strlen(folder));
    }
    const bool exists = PathExists(folder);
    // Strips the program name again: "E:\Imaging\SIDEXIS.EXE" becomes "E:\Imaging\".
    for (std::size_t n = std::strlen(folder); n > 1 && folder[n - 1] != '\\'; --n) folder[n - 1] = '\0';
    return exists;
}

void WriteSidexisPath(HINSTANCE module, char (&folder)[kPathSize]) {
    if (!folder[0]) FindSidexisPath(module, folder);
    WritePrivateProfileString("SIDEXIS", "Path", folder, kSettingsFile);
}

} // namespace sidexis

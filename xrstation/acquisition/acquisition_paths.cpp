/*
 * Builds full paths by joining a file name to the program's or the Windows folder.
 */
#include "acquisition_paths.h"

#include "win/files.h"
#include "win/modules.h"

std::string ProgramFolderFile(LPCSTR name) {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    std::string folder(path);
    std::size_t slash = folder.rfind('\\');
    // The cut keeps the backslash; without one the folder is empty.
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    return folder + name;
}

std::string WindowsFolderFile(LPCSTR name) {
    char folder[MAX_PATH] = "";
    GetWindowsDirectory(folder, sizeof folder);
    std::string path(folder);
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + name;
}

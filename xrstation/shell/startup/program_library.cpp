#include "program_library.h"

#include <string>

#include "win/files.h"
#include "win/modules.h"

HINSTANCE LoadProgramLibrary(LPCSTR name) {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, 260);
    std::string folder(path);
    std::size_t slash = folder.rfind('\\');
    if (slash == std::string::npos) return HINSTANCE();
    folder.resize(slash);
    // "C:" alone would name the drive's current folder, not its root.
    SetCurrentDirectory(folder.size() == 2 ? (folder + "\\").c_str() : folder.c_str());
    return LoadLibrary((folder + "\\" + name).c_str());
}

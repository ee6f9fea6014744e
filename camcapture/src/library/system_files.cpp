/*
 * Builds paths in the system folder, tests them and loads libraries by full path. A path that
 * cannot be built comes back empty, which the existence test reports as missing and the loaders
 * turn into a null module.
 */
#include "system_files.h"

#include "library_state.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/system_info.h"
#include "win/user.h"

namespace camcapture {
namespace {

// Critical-error and open-file error boxes stay off while it lives.
struct QuietErrors {
    // The initializer switches the mode and keeps the old one, so the destructor restores it on
    // every way out of the scope.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ~QuietErrors() { SetErrorMode(old); }
};

} // namespace

bool DriveOrFileExists(std::string_view path) {
    if (path.size() < 3 || path.size() > kPathRoom) return false;
    std::string p(path);
    // FindFirstFile refuses a path that ends in a backslash. The cut also turns "D:\" into "D:",
    // which the next test takes as a drive.
    if (p.back() == '\\') p.pop_back();
    if (p.size() <= 3) {
        const char root[4] = {p[0], ':', '\\', 0};
        return GetDriveType(root) != DRIVE_UNKNOWN;
    }
    QuietErrors quiet;
    WIN32_FIND_DATA found;
    HANDLE search = FindFirstFile(p.c_str(), &found);
    // A folder of that name counts as found too.
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

std::string SystemFolderPath(std::string_view name) {
    char folder[kPathRoom];
    const UINT n = GetSystemDirectory(folder, sizeof folder);
    // When the buffer is too small the call returns the size needed, so n may exceed it without
    // the text being there.
    if (n == 0 || n >= sizeof folder) return {};
    std::string path(folder, n);
    if (path.back() != '\\') path += '\\';
    path += name;
    return path.size() < kPathRoom ? path : std::string();
}

bool SystemFolderFileExists(std::string_view name) {
    const std::string path = SystemFolderPath(name);
    return !path.empty() && DriveOrFileExists(path);
}

HMODULE LoadSystemLibrary(std::string_view name) {
    // Tested first, so a missing library gives null without a load attempt or a change of cursor.
    if (!SystemFolderFileExists(name)) return nullptr;
    QuietErrors quiet;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    HMODULE module = LoadLibrary(SystemFolderPath(name).c_str());
    SetCursor(old);
    return module;
}

HMODULE LoadDrawDib(DrawDibOpenProc& open, DrawDibCloseProc& close, DrawDibDrawProc& draw) {
    HMODULE module = LoadSystemLibrary("MSVFW32.DLL");
    open = module ? (DrawDibOpenProc)GetProcAddress(module, "DrawDibOpen") : nullptr;
    close = module ? (DrawDibCloseProc)GetProcAddress(module, "DrawDibClose") : nullptr;
    draw = module ? (DrawDibDrawProc)GetProcAddress(module, "DrawDibDraw") : nullptr;
    if (open && close && draw) return module;
    open = nullptr;
    close = nullptr;
    draw = nullptr;
    if (module) FreeLibrary(module);
    return nullptr;
}

} // namespace camcapture

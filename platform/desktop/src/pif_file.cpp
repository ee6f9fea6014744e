/*
 * Reads a program and its folder from a ".pif" file through the profile functions, and works out
 * what the file leaves open.
 */
#include "pif_file.h"

#include "win/errors.h"
#include "win/files.h"
#include "win/profile.h"
#include "zw/codepage.h"
#include "zw/paths.h"

namespace zw::desktop {

namespace {

std::string folder_of(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool is_absolute(const std::string& p) {
    // A drive letter with a colon is enough, and so is a leading slash of either kind.
    return (p.size() >= 2 && p[1] == ':') || (!p.empty() && (p[0] == '\\' || p[0] == '/'));
}

} // namespace

bool is_pif_name(const std::string& name) {
    // The name must be longer than the extension, so ".pif" alone does not count.
    return name.size() > 4 && zw::equal_nocase_1252(name.substr(name.size() - 4), ".pif");
}

std::optional<PifProgram> read_pif(const std::string& windows_path) {
    auto resolved = zw::resolve_windows_path(windows_path);
    if (!resolved || !resolved->exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    const std::string& file = resolved->windows;
    char program[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    GetPrivateProfileString("Program", "Path", "", program, sizeof program, file.c_str());
    GetPrivateProfileString("Program", "Folder", "", folder, sizeof folder, file.c_str());
    PifProgram out;
    out.program = program;
    if (out.program.empty()) {
        SetLastError(ERROR_BAD_FORMAT);
        return std::nullopt;
    }
    // A relative program is taken from the folder of the file that names it.
    if (!is_absolute(out.program)) out.program = folder_of(file) + "\\" + out.program;
    // Without a folder entry the program's own folder is used: C:\APPS\GAME.PIF naming
    // BIN\GAME.EXE gives C:\APPS\BIN\GAME.EXE, run in C:\APPS\BIN.
    out.folder = folder[0] ? std::string(folder) : folder_of(out.program);
    return out;
}

} // namespace zw::desktop

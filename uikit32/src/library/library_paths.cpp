/*
 * Finds the folder of the library's own file and builds the skin file's path from it. Both buffer
 * functions go through LibraryFolder and give an empty text rather than a cut path when the buffer
 * is too small.
 */
#include "library_paths.h"

#include <cstring>

#include "library_state.h"
#include "win/modules.h"

namespace uikit32 {

HINSTANCE LibraryModule;

std::string LibraryFolder() {
    char path[MAX_PATH] = {};
    HMODULE module = ControlInstance ? ControlInstance : LibraryModule;
    if (!module || GetModuleFileName(module, path, sizeof path) == 0) return {};
    std::string folder(path);
    auto slash = folder.find_last_of("\\/");
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    return folder;
}

void GetLibraryFolder(LPSTR buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = '\0';
    auto folder = LibraryFolder();
    if (folder.size() >= static_cast<std::size_t>(size)) return;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
}

int GetSkinIniPath(LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    auto path = LibraryFolder() + "zwfonds.ini";
    if (path.size() >= static_cast<std::size_t>(size)) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<int>(path.size());
}

} // namespace uikit32

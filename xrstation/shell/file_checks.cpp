/*
 * Tells whether a path leads to content: a drive root counts when Windows knows the drive, and an
 * entry found by searching counts when its size is not zero. Opening the file is tried only when
 * the search finds nothing.
 */
#include "file_checks.h"

#include <string>

#include "win/files.h"
#include "win/system_info.h"

int FileExists(LPCSTR path) {
    if (!path) return 0;
    std::string p(path);
    if (p.size() < 3 || p.size() > 256) return 0;
    bool root = p.size() <= 3;
    // FindFirstFile fails on a path that ends in a backslash.
    if (p.back() == '\\') p.pop_back();
    if (root) {
        std::string drive = p.substr(0, 1) + ":\\";
        UINT type = GetDriveType(drive.c_str());
        if (type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR) return 1;
    }
    // Keeps Windows from showing an error box for a drive with no disk in it; the old mode returns
    // at the end.
    UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile(p.c_str(), &found);
    int result = 0;
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        result = (found.nFileSizeLow != 0 || found.nFileSizeHigh != 0) ? 1 : 0;
    } else {
        HANDLE f = CreateFile(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, HANDLE());
        if (f != INVALID_HANDLE_VALUE) {
            DWORD size = GetFileSize(f, nullptr);
            result = SetFilePointer(f, static_cast<LONG>(size) + 1, nullptr, FILE_BEGIN) !=
                             INVALID_SET_FILE_POINTER
                         ? 1
                         : 0;
            CloseHandle(f);
        }
    }
    SetErrorMode(old_mode);
    return result;
}

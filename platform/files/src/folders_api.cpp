// The special folders, the current folder and full path names.
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstring>

#include "path_resolver.h"
#include "win/files.h"
#include "zw/paths.h"

using namespace zw::files;

namespace {

// Copies the text when it fits with its NUL and returns its length; else
// returns the size needed, NUL included, as these calls do.
DWORD copy_out(const std::string& s, LPSTR buffer, DWORD size) {
    // A caller tells the two results apart by comparing with its size. "C:\WINDOWS" has 10
    // characters: with size 11 it is copied and 10 is returned, with size 10 nothing is written
    // and 11 is returned.
    if (!buffer || s.size() + 1 > size) return static_cast<DWORD>(s.size() + 1);
    std::memmove(buffer, s.c_str(), s.size() + 1);
    return static_cast<DWORD>(s.size());
}

// The configured temporary folder, or TEMP under the Windows folder when none is set, ending in a
// backslash. A missing folder is created on the way; if that fails, the error is dropped and the
// path is returned all the same.
std::string temp_folder() {
    auto table = drive_table();
    std::string folder =
        table->temp_folder.empty() ? table->windows_folder + "\\TEMP" : table->temp_folder;
    if (auto where = locate(folder)) {
        if (!where->exists) {
            std::error_code ec;
            std::filesystem::create_directories(where->linux_path, ec);
        }
        folder = where->windows;
    }
    // A drive's root already ends in a backslash and must not get a second one.
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

} // namespace

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
    return copy_out(zw::windows_directory(), lpBuffer, uSize);
}

UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize) {
    return copy_out(zw::system_directory(), lpBuffer, uSize);
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
    return copy_out(temp_folder(), lpBuffer, nBufferLength);
}

// Works in two modes. With a nonzero uUnique it only builds the name and neither creates a file
// nor looks for one; with 0 it searches for a free number and leaves an empty file under that
// name.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = lpPathName;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
    auto make = [&](UINT number) {
        char tail[16];
        // Only the low 16 bits count: prefix "abc" with number 0x1234A gives "abc234A.TMP".
        std::snprintf(tail, sizeof tail, "%X.TMP", number & 0xFFFF);
        return folder + prefix + tail;
    };
    if (uUnique != 0) {
        std::string name = make(uUnique);
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return uUnique & 0xFFFF;
    }
    auto where = locate(folder);
    if (!where) return 0;
    if (!where->exists) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // The clock picks the starting number so that calls at different times tend not to try the
    // same names. Number 0 is left out because a return of 0 means failure.
    UINT start = static_cast<UINT>((ts.tv_nsec / 1000) ^ ts.tv_sec) & 0xFFFF;
    if (start == 0) start = 1;
    UINT number = start;
    do {
        std::string name = make(number);
        // CREATE_NEW fails if the name exists, so checking and claiming are one step and two
        // processes cannot both get the same name.
        HANDLE h = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        // Only a taken name is a reason to try the next number. Any other error, such as a denied
        // write, would repeat for each number, so the search stops and leaves the last error as it
        // is.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return 0;
        // After 0xFFFF the count goes on at 1. Coming back to start means that all 65535 numbers
        // were tried.
        number = (number + 1) & 0xFFFF;
        if (number == 0) number = 1;
    } while (number != start);
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer) {
    return copy_out(format_windows_path(current_directory()), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectory(LPCSTR lpPathName) {
    if (!lpPathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto where = locate(lpPathName);
    if (!where) return FALSE;
    struct stat st {};
    if (!where->exists || ::stat(where->linux_path.c_str(), &st) != 0) {
        // Tells a missing last part from a missing folder further up the path.
        SetLastError(where->parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    set_current_directory(where->win);
    return TRUE;
}

// Works on the text of the path and the current folder alone; the file need not exist.
DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
    if (lpFilePart) *lpFilePart = nullptr;
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto parsed = parse_windows_path(lpFileName, Wildcards::AllowInLast);
    if (!parsed) return 0;
    std::string full = format_windows_path(*parsed);
    std::string_view given = lpFileName;
    // A separator at the end of the input is kept in the result, and such a path has no file part.
    // A root is left out here because it has no parts to follow.
    bool folder_form =
        !given.empty() && (given.back() == '\\' || given.back() == '/') && !parsed->parts.empty();
    if (folder_form) full += '\\';
    DWORD n = copy_out(full, lpBuffer, nBufferLength);
    // The file part starts after the last backslash: in "C:\A\B.TXT" that is index 4, so the
    // pointer goes to index 5.
    if (n < nBufferLength && lpFilePart && !folder_form && !parsed->parts.empty())
        *lpFilePart = lpBuffer + full.rfind('\\') + 1;
    return n;
}

namespace {

// Checks that the path exists and then returns the caller's own spelling, not the resolved one.
DWORD identity_path(LPCSTR in, LPSTR out, DWORD size) {
    if (!in) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto where = locate(in);
    if (!where) return 0;
    if (!where->exists) {
        SetLastError(where->parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // in is turned into a std::string before anything is written, so in and out may be the same
    // buffer.
    return copy_out(in, out, size);
}

} // namespace

// Every name is its own short and long name here.
DWORD GetShortPathName(LPCSTR lpszLongPath, LPSTR lpszShortPath, DWORD cchBuffer) {
    return identity_path(lpszLongPath, lpszShortPath, cchBuffer);
}

DWORD GetLongPathName(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer) {
    return identity_path(lpszShortPath, lpszLongPath, cchBuffer);
}

// OpenFile and the _l calls, over the file handles.
#include <cstring>

#include "drive_table.h"
#include "path_resolver.h"
#include "win/files.h"
#include "zw/paths.h"

using namespace zw::files;

namespace {

// An HFILE holds the same 32 bits as the HANDLE, only signed, so handles from OpenFile also work
// with ReadFile or CloseHandle.
HANDLE to_handle(HFILE h) {
    return HANDLE(static_cast<std::uint32_t>(h));
}
HFILE to_hfile(HANDLE h) {
    return h == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(h.value);
}

// Only the low two bits select the access; OF_READ is zero and so falls to the default.
DWORD access_of_style(UINT style) {
    switch (style & 3) {
    case OF_WRITE:
        return GENERIC_WRITE;
    case OF_READWRITE:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

DWORD share_of_style(UINT style) {
    switch (style & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        return 0;
    case OF_SHARE_DENY_WRITE:
        return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ:
        return FILE_SHARE_WRITE;
    default:
        return FILE_SHARE_READ | FILE_SHARE_WRITE; // deny none and compatibility mode
    }
}

// A colon counts too, so "C:a.txt" is not a bare name and is never searched for.
bool has_folder(std::string_view name) {
    return name.find_first_of("\\/:") != std::string_view::npos;
}

bool exists(const std::string& path) {
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A bare name is looked for in the current folder, the program folder, the
// Windows folder and the system folder, in that order.
std::string search_bare_name(const std::string& name) {
    // The program folder is empty until one is registered, and that candidate is then skipped. It
    // may also be a drive root: "P:\" gives "P:\\name", whose doubled separator the path parser
    // ignores.
    std::string candidates[] = {
        name,
        zw::program_folder().empty() ? std::string() : zw::program_folder() + "\\" + name,
        zw::windows_directory() + "\\" + name,
        zw::system_directory() + "\\" + name,
    };
    for (const auto& c : candidates)
        if (!c.empty() && exists(c)) return c;
    // With no match the name goes back unchanged, so the caller's open or delete fails on it and
    // supplies the error.
    return name;
}

void fill(LPOFSTRUCT of, const std::string& full, WORD error) {
    if (!of) return;
    of->cBytes = sizeof(OFSTRUCT);
    of->nErrCode = error;
    // A name that does not parse leaves szPathName and fFixedDisk as they were; only the size and
    // error code are set.
    if (auto parsed = parse_windows_path(full)) {
        // Held for as long as d is used, since d points into this table.
        auto table = drive_table();
        const DriveSettings* d = table->find(parsed->drive);
        of->fFixedDisk = d && d->type != DRIVE_REMOVABLE ? 1 : 0;
        std::string path = format_windows_path(*parsed);
        // Leaves room for the NUL: with a limit of 128, a path of 200 characters is cut to 127.
        std::size_t n = path.size() < OFS_MAXPATHNAME - 1 ? path.size() : OFS_MAXPATHNAME - 1;
        std::memcpy(of->szPathName, path.data(), n);
        of->szPathName[n] = '\0';
    }
}

} // namespace

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle) {
    std::string name;
    // The name is copied out first because fill() later writes to the same buffer that a reopen
    // reads it from.
    if (uStyle & OF_REOPEN)
        name = lpReOpenBuff ? lpReOpenBuff->szPathName : "";
    else
        name = lpFileName ? lpFileName : "";
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        fill(lpReOpenBuff, name, ERROR_FILE_NOT_FOUND);
        return HFILE_ERROR;
    }
    // A file to be created is not searched for; otherwise a bare name could empty a file of that
    // name in the Windows folder instead of making one in the current folder.
    if (!(uStyle & OF_CREATE) && !has_folder(name)) name = search_bare_name(name);
    if (uStyle & OF_PARSE) {
        fill(lpReOpenBuff, name, 0);
        return 0;
    }
    if (uStyle & OF_DELETE) {
        // The result is 1 for success, not a handle, so there is nothing to close.
        BOOL ok = DeleteFile(name.c_str());
        fill(lpReOpenBuff, name, ok ? 0 : static_cast<WORD>(GetLastError()));
        return ok ? 1 : HFILE_ERROR;
    }
    DWORD access = (uStyle & OF_EXIST) ? GENERIC_READ : access_of_style(uStyle);
    // Creating with plain OF_READ, which is zero, asks for read and write; OF_WRITE alone stays
    // write only.
    if (uStyle & OF_CREATE)
        access = access_of_style(uStyle) == GENERIC_READ ? GENERIC_READ | GENERIC_WRITE
                                                         : access_of_style(uStyle);
    HANDLE h = CreateFile(name.c_str(), access, share_of_style(uStyle), nullptr,
                          (uStyle & OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // The error is read as an argument, before fill() makes calls that could change it.
        fill(lpReOpenBuff, name, static_cast<WORD>(GetLastError()));
        return HFILE_ERROR;
    }
    fill(lpReOpenBuff, name, 0);
    // The test for existence is a real open, so a file that cannot be opened for reading in the
    // requested share mode also counts as a failure.
    if (uStyle & OF_EXIST) {
        CloseHandle(h);
        return 1;
    }
    // Clears what a successful open may leave behind, such as ERROR_ALREADY_EXISTS after
    // CREATE_ALWAYS replaced a file.
    SetLastError(NO_ERROR);
    return to_hfile(h);
}

HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
    if (!lpPathName) return HFILE_ERROR;
    auto style = static_cast<UINT>(iReadWrite);
    // One argument carries both the access bits and the share bits. Unlike OpenFile, a bare name
    // is looked up in the current folder only.
    return to_hfile(CreateFile(lpPathName, access_of_style(style), share_of_style(style), nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

HFILE _lcreat(LPCSTR lpPathName, int iAttribute) {
    if (!lpPathName) return HFILE_ERROR;
    // Other attribute bits are dropped; if none of these three is left, the file is created as
    // normal.
    DWORD attrs = static_cast<DWORD>(iAttribute) &
                  (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    return to_hfile(CreateFile(lpPathName, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                               attrs ? attrs : FILE_ATTRIBUTE_NORMAL, nullptr));
}

UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
    DWORD got = 0;
    // Failure comes back as 0xFFFFFFFF, which keeps it apart from 0, the count at the end of the
    // file.
    if (!ReadFile(to_handle(hFile), lpBuffer, uBytes, &got, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return got;
}

UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes) {
    DWORD put = 0;
    if (!WriteFile(to_handle(hFile), lpBuffer, uBytes, &put, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return put;
}

LONG _hread(HFILE hFile, LPVOID lpBuffer, LONG lBytes) {
    // Without this check -1 would turn into a request for 4294967295 bytes. It also means the
    // count read fits a LONG.
    if (lBytes < 0) return HFILE_ERROR;
    DWORD got = 0;
    if (!ReadFile(to_handle(hFile), lpBuffer, static_cast<DWORD>(lBytes), &got, nullptr))
        return HFILE_ERROR;
    return static_cast<LONG>(got);
}

LONG _hwrite(HFILE hFile, LPCSTR lpBuffer, LONG lBytes) {
    if (lBytes < 0) return HFILE_ERROR;
    DWORD put = 0;
    if (!WriteFile(to_handle(hFile), lpBuffer, static_cast<DWORD>(lBytes), &put, nullptr))
        return HFILE_ERROR;
    return static_cast<LONG>(put);
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
    // The origin is passed on as is, since 0, 1 and 2 mean start, current position and end in both
    // calls. The null high part limits the offset to a signed 32-bit move.
    DWORD pos = SetFilePointer(to_handle(hFile), lOffset, nullptr, static_cast<DWORD>(iOrigin));
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return HFILE_ERROR;
    return static_cast<LONG>(pos);
}

HFILE _lclose(HFILE hFile) {
    // Turns the BOOL round: zero is success here.
    return CloseHandle(to_handle(hFile)) ? 0 : HFILE_ERROR;
}

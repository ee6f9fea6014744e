// Libraries and modules of the Windows-style interface: loading and freeing
// libraries, exports by name and by ordinal, module handles and file names.
// Every deliverable registers one module entry when it is loaded (see
// zw/module.h for how a source declares its exports and its entry).
#pragma once

#include "win/errors.h"
#include "win/types.h"

// Reasons passed to a module's attach/detach entry.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Flags of LoadLibraryEx.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

// Loads a library by Windows name or path. A bare name is looked up among the
// modules already loaded, then case-insensitively in the program folder, the
// current folder and the system folder; ".DLL" is appended when the name has
// no extension (a trailing "." means "no extension"). Runs the module's
// attach entry; a failing attach fails the load (ERROR_DLL_INIT_FAILED).
// Errors: ERROR_MOD_NOT_FOUND for a missing file, ERROR_BAD_EXE_FORMAT for a
// file that is no library.
HMODULE LoadLibrary(LPCSTR lpLibFileName);
// LOAD_LIBRARY_AS_DATAFILE (or _AS_IMAGE_RESOURCE) reads only the file's
// resources: no code of the module runs and GetProcAddress finds nothing.
HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
// Drops one reference; the last one runs the detach entry and unloads.
BOOL FreeLibrary(HMODULE hLibModule);
// By name (case-sensitive) or by ordinal (MAKEINTRESOURCE). NULL module =
// the program. ERROR_PROC_NOT_FOUND when the module has no such export.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// A loaded module by name (NULL = the program), without a new reference.
HMODULE GetModuleHandle(LPCSTR lpModuleName);
// The module's file as a Windows path. Returns the length copied; a path
// that does not fit is truncated, NUL-terminated, the result is nSize and
// the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// Thread notifications are never sent; accepted for compatibility.
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);

inline HMODULE LoadLibraryA(LPCSTR n) {
    return LoadLibrary(n);
}
inline HMODULE LoadLibraryExA(LPCSTR n, HANDLE f, DWORD fl) {
    return LoadLibraryEx(n, f, fl);
}
inline HMODULE GetModuleHandleA(LPCSTR n) {
    return GetModuleHandle(n);
}
inline DWORD GetModuleFileNameA(HMODULE m, LPSTR b, DWORD n) {
    return GetModuleFileName(m, b, n);
}

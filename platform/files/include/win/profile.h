// INI files ("profiles") with Windows semantics. A file name without a folder
// names a file of the Windows folder; GetProfile*/WriteProfile* work on
// WIN.INI there. Every read goes to the file, so a write of another process
// is seen at once; writes lock the file's folder and replace the file whole.
#pragma once

#include "win/errors.h"
#include "win/types.h"

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                               LPCSTR lpFileName);
DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName);
BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                       DWORD nSize);
UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
DWORD GetProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize);
BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
BOOL WriteProfileSection(LPCSTR lpAppName, LPCSTR lpString);

inline DWORD GetPrivateProfileStringA(LPCSTR a, LPCSTR k, LPCSTR d, LPSTR r, DWORD n, LPCSTR f) {
    return GetPrivateProfileString(a, k, d, r, n, f);
}
inline UINT GetPrivateProfileIntA(LPCSTR a, LPCSTR k, INT d, LPCSTR f) {
    return GetPrivateProfileInt(a, k, d, f);
}
inline BOOL WritePrivateProfileStringA(LPCSTR a, LPCSTR k, LPCSTR s, LPCSTR f) {
    return WritePrivateProfileString(a, k, s, f);
}
inline DWORD GetProfileStringA(LPCSTR a, LPCSTR k, LPCSTR d, LPSTR r, DWORD n) {
    return GetProfileString(a, k, d, r, n);
}
inline UINT GetProfileIntA(LPCSTR a, LPCSTR k, INT d) {
    return GetProfileInt(a, k, d);
}
inline BOOL WriteProfileStringA(LPCSTR a, LPCSTR k, LPCSTR s) {
    return WriteProfileString(a, k, s);
}

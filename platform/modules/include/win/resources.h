// Resources of a module: finding, loading and locking them, strings, and the
// icon and cursor directories. Resources are read from the module file's
// ".zwrsrc" section (written by our resource compiler) in the documented
// binary layouts of each resource type.
#pragma once

#include "win/errors.h"
#include "win/types.h"

// Predefined resource types.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINCLUDE MAKEINTRESOURCE(17)
#define RT_PLUGPLAY MAKEINTRESOURCE(19)
#define RT_VXD MAKEINTRESOURCE(20)
#define RT_ANICURSOR MAKEINTRESOURCE(21)
#define RT_ANIICON MAKEINTRESOURCE(22)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)

// Language identifiers.
#ifndef MAKELANGID
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#endif
#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_FRENCH 0x0c
#define LANG_GERMAN 0x07
#define LANG_ITALIAN 0x10
#define LANG_SPANISH 0x0a
#endif
#ifndef SUBLANG_NEUTRAL
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#endif

// Flags of LookupIconIdFromDirectoryEx (the same values as LoadImage's).
#ifndef LR_DEFAULTCOLOR
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#endif

using ENUMRESNAMEPROCA = BOOL (*)(HMODULE hModule, LPCSTR lpType, LPSTR lpName, LONG_PTR lParam);
using ENUMRESNAMEPROC = ENUMRESNAMEPROCA;

// Names and types are integers (MAKEINTRESOURCE) or strings, compared
// without regard to case; "#123" names the integer 123. A NULL module is
// the program. FindResource prefers the neutral language, then any.
HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
// Prefers the given language, then the neutral one, then any.
HRSRC FindResourceEx(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
// The returned handle stays valid while the module is loaded.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
// A read-only pointer to the resource's bytes (DWORD-aligned).
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resources are freed with their module; always FALSE, as documented.
BOOL FreeResource(HGLOBAL hResData);
// Calls lpEnumFunc for every name of the type (string names are passed as
// strings, integer names as MAKEINTRESOURCE) until it returns FALSE.
BOOL EnumResourceNames(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc,
                       LONG_PTR lParam);

// Copies string uID (0..65535) of the module's string table into lpBuffer,
// truncated to cchBufferMax - 1 characters and NUL-terminated; returns the
// characters copied. 0 when the string does not exist or is empty (the
// buffer then holds an empty string). A buffer size of 0 or less, or a NULL
// buffer, copies nothing and returns 0 (ERROR_INVALID_PARAMETER).
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

// The resource id, in an RT_GROUP_ICON or RT_GROUP_CURSOR directory, of the
// image that best fits the size (0 = the system's icon or cursor size) and
// colour depth; 0 when the directory is damaged or empty.
int LookupIconIdFromDirectory(PBYTE presbits, BOOL fIcon);
int LookupIconIdFromDirectoryEx(PBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired,
                                UINT Flags);

inline HRSRC FindResourceA(HMODULE m, LPCSTR n, LPCSTR t) {
    return FindResource(m, n, t);
}
inline HRSRC FindResourceExA(HMODULE m, LPCSTR t, LPCSTR n, WORD l) {
    return FindResourceEx(m, t, n, l);
}
inline BOOL EnumResourceNamesA(HMODULE m, LPCSTR t, ENUMRESNAMEPROCA f, LONG_PTR p) {
    return EnumResourceNames(m, t, f, p);
}
inline int LoadStringA(HINSTANCE h, UINT id, LPSTR b, int n) {
    return LoadString(h, id, b, n);
}

// Version information of files: read from the file's version resource
// without loading or running the file.
#pragma once

#include "win/errors.h"
#include "win/types.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VS_FFI_FILEFLAGSMASK 0x0000003FL

#define VS_FF_DEBUG 0x00000001L
#define VS_FF_PRERELEASE 0x00000002L
#define VS_FF_PATCHED 0x00000004L
#define VS_FF_PRIVATEBUILD 0x00000008L
#define VS_FF_INFOINFERRED 0x00000010L
#define VS_FF_SPECIALBUILD 0x00000020L

#define VOS_UNKNOWN 0x00000000L
#define VOS_DOS 0x00010000L
#define VOS_NT 0x00040000L
#define VOS__WINDOWS16 0x00000001L
#define VOS__WINDOWS32 0x00000004L
#define VOS_DOS_WINDOWS16 0x00010001L
#define VOS_DOS_WINDOWS32 0x00010004L
#define VOS_NT_WINDOWS32 0x00040004L

#define VFT_UNKNOWN 0x00000000L
#define VFT_APP 0x00000001L
#define VFT_DLL 0x00000002L
#define VFT_DRV 0x00000003L
#define VFT_FONT 0x00000004L
#define VFT_VXD 0x00000005L
#define VFT_STATIC_LIB 0x00000007L
#define VFT2_UNKNOWN 0x00000000L

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The bytes GetFileVersionInfo needs for the file's version block (the
// block and room for the ANSI copies VerQueryValue makes); 0 when the file
// is missing (ERROR_FILE_NOT_FOUND) or has no version resource
// (ERROR_RESOURCE_TYPE_NOT_FOUND). *lpdwHandle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies the version block into lpData (at most dwLen bytes).
BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\\" gives the VS_FIXEDFILEINFO; "\\VarFileInfo\\Translation" the array of
// language / code page words (puLen in bytes); "\\StringFileInfo\\040C04E4\\
// FileVersion" a Windows-1252 string (puLen in characters, with the NUL).
// Keys match without regard to case. FALSE when the value does not exist.
BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

inline DWORD GetFileVersionInfoSizeA(LPCSTR f, LPDWORD h) {
    return GetFileVersionInfoSize(f, h);
}
inline BOOL GetFileVersionInfoA(LPCSTR f, DWORD h, DWORD n, LPVOID d) {
    return GetFileVersionInfo(f, h, n, d);
}
inline BOOL VerQueryValueA(LPCVOID b, LPCSTR s, LPVOID* p, UINT* n) {
    return VerQueryValue(b, s, p, n);
}

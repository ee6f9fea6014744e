// Code-page conversions of the Windows-style interface. The ANSI code page is
// Windows-1252 and the OEM code page 850, whatever the user locale.
#pragma once

#include "win/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Code pages: CP_ACP, CP_THREAD_ACP and 1252; CP_OEMCP and 850; CP_UTF8.
// A length of -1 takes the text up to and including its terminating null.
// An output size of 0 asks for the size needed. Returns the number of units
// written, or 0 with the last error set (ERROR_INSUFFICIENT_BUFFER,
// ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS, ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int text_bytes, LPWSTR out,
                        int out_chars);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int text_chars, LPSTR out,
                        int out_bytes, LPCSTR default_char, LPBOOL used_default_char);

UINT GetACP();
UINT GetOEMCP();
BOOL IsDBCSLeadByte(BYTE byte);

// ANSI <-> OEM; the source and destination may be the same buffer.
BOOL CharToOem(LPCSTR src, LPSTR dest);
BOOL OemToChar(LPCSTR src, LPSTR dest);
BOOL CharToOemBuff(LPCSTR src, LPSTR dest, DWORD length);
BOOL OemToCharBuff(LPCSTR src, LPSTR dest, DWORD length);
#define AnsiToOem CharToOem
#define OemToAnsi OemToChar
#define AnsiToOemBuff CharToOemBuff
#define OemToAnsiBuff OemToCharBuff

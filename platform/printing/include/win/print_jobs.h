// Print jobs on a printer DC: documents, pages, the abort procedure and the
// printer escapes that banding code uses.
#pragma once

#include "win/gdi.h"
#include "win/types.h"

using ABORTPROC = BOOL(CALLBACK*)(HDC dc, int code);

struct DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // a file to print to; NULL prints to the device
    LPCSTR lpszDatatype;
    DWORD fwType;
};
using DOCINFO = DOCINFOA;
using LPDOCINFOA = DOCINFOA*;
using LPDOCINFO = DOCINFOA*;

// Results of the job calls below zero.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)
#define SP_NOTREPORTED 0x4000

int StartDocA(HDC dc, const DOCINFOA* info);
#define StartDoc StartDocA
int EndDoc(HDC dc);
int StartPage(HDC dc);
int EndPage(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

// Escapes.
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define BANDINFO 24

struct BANDINFOSTRUCT {
    BOOL fGraphics;
    BOOL fText;
    RECT rcGraphics;
};
using PBANDINFOSTRUCT = BANDINFOSTRUCT*;

// QUERYESCSUPPORT: in = the escape number (an int), answer nonzero when
// supported. NEXTBAND: out = the band's RECT (empty after the last band of
// a page). BANDINFO: in and out = BANDINFOSTRUCT. SETABORTPROC: in = the
// ABORTPROC. Unknown escapes answer 0.
int Escape(HDC dc, int escape, int input_size, LPCSTR input, LPVOID output);

// Video for Windows as the system's camera code uses it: the capture window
// of "avicap32.dll" with its WM_CAP messages, and DrawDib of "MSVFW32.DLL".
// Both are modules of their own (built into the system-module folder), so
// the code binds these by name with GetProcAddress, as on the target system;
// the prototypes here give the pointer types.
//
// Records keep their natural sizes (handles are 4 bytes here, so
// CAPDRIVERCAPS is 44 bytes as the code expects); callers pass sizeof.
#pragma once

#include "win/bitmap_types.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/types.h"

#define WM_CAP_START WM_USER
#define WM_CAP_SET_CALLBACK_FRAME (WM_CAP_START + 5)
#define WM_CAP_DRIVER_CONNECT (WM_CAP_START + 10)
#define WM_CAP_DRIVER_DISCONNECT (WM_CAP_START + 11)
#define WM_CAP_DRIVER_GET_NAMEA (WM_CAP_START + 12)
#define WM_CAP_DRIVER_GET_VERSIONA (WM_CAP_START + 13)
#define WM_CAP_DRIVER_GET_CAPS (WM_CAP_START + 14)
#define WM_CAP_EDIT_COPY (WM_CAP_START + 30)
#define WM_CAP_DLG_VIDEOFORMAT (WM_CAP_START + 41)
#define WM_CAP_DLG_VIDEOSOURCE (WM_CAP_START + 42)
#define WM_CAP_DLG_VIDEODISPLAY (WM_CAP_START + 43)
#define WM_CAP_GET_VIDEOFORMAT (WM_CAP_START + 44)
#define WM_CAP_SET_VIDEOFORMAT (WM_CAP_START + 45)
#define WM_CAP_SET_PREVIEW (WM_CAP_START + 50)
#define WM_CAP_SET_OVERLAY (WM_CAP_START + 51)
#define WM_CAP_SET_PREVIEWRATE (WM_CAP_START + 52)
#define WM_CAP_SET_SCALE (WM_CAP_START + 53)
#define WM_CAP_GRAB_FRAME (WM_CAP_START + 60)
#define WM_CAP_GRAB_FRAME_NOSTOP (WM_CAP_START + 61)
#define WM_CAP_STOP (WM_CAP_START + 68)
#define WM_CAP_DRIVER_GET_NAME WM_CAP_DRIVER_GET_NAMEA
#define WM_CAP_DRIVER_GET_VERSION WM_CAP_DRIVER_GET_VERSIONA

struct CAPDRIVERCAPS {
    UINT wDeviceIndex;
    BOOL fHasOverlay;
    BOOL fHasDlgVideoSource;
    BOOL fHasDlgVideoFormat;
    BOOL fHasDlgVideoDisplay;
    BOOL fCaptureInitialized;
    BOOL fDriverSuppliesPalettes;
    HANDLE hVideoIn;
    HANDLE hVideoOut;
    HANDLE hVideoExtIn;
    HANDLE hVideoExtOut;
};
static_assert(sizeof(CAPDRIVERCAPS) == 44);
using LPCAPDRIVERCAPS = CAPDRIVERCAPS*;

#define VHDR_DONE 0x00000001
#define VHDR_KEYFRAME 0x00000008

struct VIDEOHDR {
    LPBYTE lpData;
    DWORD dwBufferLength;
    DWORD dwBytesUsed;
    DWORD dwTimeCaptured;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD_PTR dwReserved[4];
};
using LPVIDEOHDR = VIDEOHDR*;
using CAPVIDEOCALLBACK = LRESULT (*)(HWND window, LPVIDEOHDR header);

HWND capCreateCaptureWindowA(LPCSTR window_name, DWORD style, int x, int y, int width, int height,
                             HWND parent, int id);
BOOL capGetDriverDescriptionA(UINT index, LPSTR name, int name_size, LPSTR version, int version_size);
using CapCreateCaptureWindowProc = decltype(&capCreateCaptureWindowA);
using CapGetDriverDescriptionProc = decltype(&capGetDriverDescriptionA);

// DrawDib.
using HDRAWDIB = HANDLE;
#define DDF_UPDATE 0x0002
#define DDF_SAME_HDC 0x0004
#define DDF_SAME_DRAW 0x0008
#define DDF_DONTDRAW 0x0010
#define DDF_NOTKEYFRAME 0x0080
#define DDF_HALFTONE 0x1000

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB drawdib);
BOOL DrawDibDraw(HDRAWDIB drawdib, HDC dc, int x_dst, int y_dst, int dx_dst, int dy_dst,
                 LPBITMAPINFOHEADER header, LPVOID bits, int x_src, int y_src, int dx_src, int dy_src,
                 UINT flags);
using DrawDibOpenProc = decltype(&DrawDibOpen);
using DrawDibCloseProc = decltype(&DrawDibClose);
using DrawDibDrawProc = decltype(&DrawDibDraw);

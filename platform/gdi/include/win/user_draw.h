// The drawing helpers of the Windows-style user interface: rectangle
// arithmetic, system colours, rectangle fills and frames, 3-D edges and
// frame controls, formatted text, icons and cursors, and loading pictures
// from resources and files. Included by win/gdi.h.
#pragma once

#include "win/bitmap_types.h"
#include "win/types.h"

// ---------------------------------------------------------------------------
// Rectangles.
// ---------------------------------------------------------------------------
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dest, const RECT* src);
// Both opposite sides move, so the width changes by twice dx: inflating 10..20 by 3 gives 7..23.
// Negative amounts shrink the rectangle.
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* rect);
// The left and top edges are inside, the right and bottom ones outside. In a rectangle from 0 to
// 10, x = 0 hits and x = 10 misses, so adjoining rectangles do not both claim a point.
BOOL PtInRect(const RECT* rect, POINT point);

// ---------------------------------------------------------------------------
// System colours (classic scheme by default).
// ---------------------------------------------------------------------------
#define COLOR_SCROLLBAR 0
// These are indexes, and 25 is unused. Since COLOR_SCROLLBAR is 0, passing an index directly as a
// brush would make it a null handle; the plus-one form avoids that, so COLOR_WINDOW is passed as
// 6.
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

DWORD GetSysColor(int index);
// The brush belongs to the system, so callers do not delete it. It is also left out of
// gdi_object_count.
HBRUSH GetSysColorBrush(int index);

// ---------------------------------------------------------------------------
// Rectangle fills and frames.
// ---------------------------------------------------------------------------
// A brush argument may also be a system colour index plus one, as documented.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// Drawn by exclusive or, so a second call with the same rectangle takes it away again. Erase it
// before the rectangle moves or what lies below is repainted.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
// An edge is one outer bit (1 or 2) plus one inner bit (4 or 8). Raised is 1 + 4 = 5, sunken 2 + 8
// = 10, etched 2 + 4 = 6 and bump 1 + 8 = 9.
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)

#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_DIAGONAL_ENDTOPRIGHT (BF_DIAGONAL | BF_TOP | BF_RIGHT)
#define BF_DIAGONAL_ENDTOPLEFT (BF_DIAGONAL | BF_TOP | BF_LEFT)
#define BF_DIAGONAL_ENDBOTTOMLEFT (BF_DIAGONAL | BF_BOTTOM | BF_LEFT)
#define BF_DIAGONAL_ENDBOTTOMRIGHT (BF_DIAGONAL | BF_BOTTOM | BF_RIGHT)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
// Makes DrawEdge shrink the caller's rectangle to the area inside the edge, so the rectangle is an
// output as well as an input.
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);

#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFC_POPUPMENU 5

// The low values are reused for the different control types: 0x0001 is a minimise button, a menu
// check, a down arrow or a radio image, depending on the type given to DrawFrameControl. The flags
// from DFCS_INACTIVE upwards do not overlap them and can be added.
#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
#define DFCS_CAPTIONRESTORE 0x0003
#define DFCS_CAPTIONHELP 0x0004
#define DFCS_MENUARROW 0x0000
#define DFCS_MENUCHECK 0x0001
#define DFCS_MENUBULLET 0x0002
#define DFCS_MENUARROWRIGHT 0x0004
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_SCROLLSIZEGRIP 0x0008
#define DFCS_SCROLLSIZEGRIPRIGHT 0x0010
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIOIMAGE 0x0001
#define DFCS_BUTTONRADIOMASK 0x0002
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_TRANSPARENT 0x0800
#define DFCS_HOT 0x1000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);

// ---------------------------------------------------------------------------
// Formatted text.
// ---------------------------------------------------------------------------
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// Vertical placement by DT_VCENTER or DT_BOTTOM takes effect together with DT_SINGLELINE. DT_TOP
// and DT_LEFT are zero, so they are the absence of the other placements and cannot be tested with
// &.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
// In DrawText this turns bits 8 to 15 of the format into the tab width, where flags such as
// DT_NOCLIP and DT_CALCRECT otherwise sit. A width of 4 makes 0x0480, whose 0x0400 is then part of
// the number and not DT_CALCRECT.
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
// Measures without drawing and writes the size needed into rect. Use a copy if the original
// rectangle is still wanted.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

struct DRAWTEXTPARAMS {
    // Set this to sizeof(DRAWTEXTPARAMS) before the call. uiLengthDrawn is filled in by the call,
    // while the tab length and margins are inputs.
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};
using LPDRAWTEXTPARAMS = DRAWTEXTPARAMS*;

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
int DrawTextExA(HDC dc, LPSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);
LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int length, int tab_count, const INT* tab_stops,
                    int tab_origin);
// One DWORD carries both sizes, height in the high word and width in the low word: 0x00100050
// means 16 high and 80 wide.
DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int length, int tab_count, const INT* tab_stops);
#define DrawText DrawTextA
#define DrawTextEx DrawTextExA
#define TabbedTextOut TabbedTextOutA
#define GetTabbedTextExtent GetTabbedTextExtentA

using GRAYSTRINGPROC = BOOL (*)(HDC, LPARAM, int);
BOOL GrayStringA(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                 int height);
#define GrayString GrayStringA

#define DST_COMPLEX 0x0000
#define DST_TEXT 0x0001
#define DST_PREFIXTEXT 0x0002
// The picture type is a number in the low four bits, not a flag: DST_ICON is 3, the same as
// DST_TEXT | DST_PREFIXTEXT. The DSS_ values start above it, so DST_ICON | DSS_DISABLED is 0x23.
#define DST_ICON 0x0003
#define DST_BITMAP 0x0004
#define DSS_NORMAL 0x0000
#define DSS_UNION 0x0010
#define DSS_DISABLED 0x0020
#define DSS_MONO 0x0080
#define DSS_HIDEPREFIX 0x0200
#define DSS_PREFIXONLY 0x0400
#define DSS_RIGHT 0x8000
using DRAWSTATEPROC = BOOL (*)(HDC, LPARAM, WPARAM, int, int);
BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC output, LPARAM data, WPARAM wdata, int x, int y, int width,
                int height, UINT flags);
#define DrawState DrawStateA

// ---------------------------------------------------------------------------
// Icons and cursors.
// ---------------------------------------------------------------------------
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // AND plane; for a monochrome icon AND over XOR, twice the height
    HBITMAP hbmColor;  // XOR plane, or 0 for a monochrome icon
};
using PICONINFO = ICONINFO*;

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
// DI_MASK and DI_IMAGE together, which applies the AND plane and then the XOR plane.
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008
#define DI_NOMIRROR 0x0010

// A pixel becomes (screen AND and-bit) XOR xor-bit. In a monochrome icon, 0 and 0 give black, 0
// and 1 white, 1 and 0 keep the screen, and 1 and 1 invert it.
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bits_per_pixel,
                 const BYTE* and_bits, const BYTE* xor_bits);
HCURSOR CreateCursor(HINSTANCE instance, int x_hotspot, int y_hotspot, int width, int height,
                     const void* and_plane, const void* xor_plane);
HICON CreateIconIndirect(PICONINFO info);
HICON CreateIconFromResource(PBYTE bits, DWORD size, BOOL icon, DWORD version);
HICON CreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD version, int width, int height,
                               UINT flags);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// The bitmaps placed in info are new copies that the caller must delete, hbmMask as well as
// hbmColor when it is not 0.
BOOL GetIconInfo(HICON icon, PICONINFO info);
HICON CopyIcon(HICON icon);
#define CopyCursor(c) ((HCURSOR)CopyIcon((HICON)(c)))
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker_free,
                UINT flags);

// The numbers overlap with those of the icons below: 32512 is both IDC_ARROW and IDI_APPLICATION.
// What is loaded depends on whether LoadCursor or LoadIcon gets the value.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// ---------------------------------------------------------------------------
// Pictures from resources and files.
// ---------------------------------------------------------------------------
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#ifndef LR_DEFAULTCOLOR
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#endif
#define LR_COLOR 0x00000002
#define LR_COPYRETURNORG 0x00000004
#define LR_COPYDELETEORG 0x00000008
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_VGACOLOR 0x00000080
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_COPYFROMRESOURCE 0x00004000
// A shared picture belongs to the system and is not destroyed by the caller. Without this flag,
// the handle from LoadImage must be released with DeleteObject, DestroyIcon or DestroyCursor,
// according to its type.
#define LR_SHARED 0x00008000

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorFromFileA(LPCSTR file);
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);
#define LoadBitmap LoadBitmapA
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA
#define LoadCursorFromFile LoadCursorFromFileA
#define LoadImage LoadImageA

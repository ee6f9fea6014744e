// The exports of the suite's control library "uikit32.dll". Programs bind
// them by ordinal (the numbers below are a contract: keep them) or link the
// library and call them directly.
#pragma once

#include "win/gdi.h"
#include "win/types.h"
#include "win/user.h"

// Custom-control information for dialog editors (export 1).
inline constexpr int CCHCCCLASS = 32;
inline constexpr int CCHCCDESC = 32;
inline constexpr int CCHCCTEXT = 256;

struct CCSTYLEA {
    DWORD flStyle;
    DWORD flExtStyle;
    CHAR szText[CCHCCTEXT];
    LANGID lgid;
    WORD wReserved1;
};
using LPCCSTYLEA = CCSTYLEA*;
using LPFNCCSTYLEA = BOOL (*)(HWND parent, LPCCSTYLEA style);
using LPFNCCSIZETOTEXTA = INT (*)(DWORD style, DWORD ext_style, HFONT font, LPSTR text);

struct CCSTYLEFLAGA {
    DWORD flStyle;
    DWORD flStyleMask;
    LPSTR pszStyle;
};
using LPCCSTYLEFLAGA = CCSTYLEFLAGA*;

struct CCINFOA {
    CHAR szClass[CCHCCCLASS];
    DWORD flOptions;
    CHAR szDesc[CCHCCDESC];
    UINT cxDefault;
    UINT cyDefault;
    DWORD flStyleDefault;
    DWORD flExtStyleDefault;
    DWORD flCtrlTypeMask;
    CHAR szTextDefault[CCHCCTEXT];
    INT cStyleFlags;
    LPCCSTYLEFLAGA aStyleFlags;
    LPFNCCSTYLEA lpfnStyle;
    LPFNCCSIZETOTEXTA lpfnSizeToText;
    DWORD dwReserved1;
    DWORD dwReserved2;
};
using LPCCINFOA = CCINFOA*;

// Window properties (integer atoms) through which the library keeps state
// on dialogs.
inline constexpr WORD PROP_CTRLSIZES = 555;
inline constexpr WORD PROP_ASPECTS = 4013;
inline constexpr WORD PROP_NUMDLG = 4014;

// Text colour that marks an erase request from a child borrowing its
// parent's background.
inline constexpr COLORREF BORROW_BACKGROUND_MARK = 0x030201;

UINT WINAPI CustomControlInfoA(LPCCINFOA info); // 1
// Bitmaps of a BOUTON: `which` 1 disabled, 2 pushed, 3 hover, any other
// value normal. The button owns the bitmap; the slot's old one is deleted.
BOOL WINAPI SetZenlaButtonBitmap(HWND button, HBITMAP bitmap, int which); // 6
// Colours of a STATIQUE: each stores the colour and invalidates the control.
BOOL WINAPI SetBKStatColor(HWND control, COLORREF colour);       // 31
BOOL WINAPI SetDKStatColor(HWND control, COLORREF colour);       // 32
BOOL WINAPI SetLTStatColor(HWND control, COLORREF colour);       // 33
BOOL WINAPI SetTexteStatColor(HWND control, COLORREF colour);    // 34
BOOL WINAPI SetOmbTexteStatColor(HWND control, COLORREF colour); // 35
// The skin's list look for owner-drawn lists. The brush belongs to the list
// record: callers never delete it.
BOOL WINAPI EraseBKItemListBox(const DRAWITEMSTRUCT* item, BOOL flag);                  // 50
BOOL WINAPI EraseBKListBox(HWND list, HDC dc, BOOL flag);                               // 51
BOOL WINAPI EraseRectBKListBox(HWND list, HDC dc, const RECT* rect, BOOL same_colours); // 52
COLORREF WINAPI GetTextColorItemListBox(HWND list, COLORREF* text, COLORREF* shadow);   // 53
HBRUSH WINAPI GetBkBrushListBox(HWND list);                                             // 54
COLORREF WINAPI GetBkColorListBox(HWND list, COLORREF* first, COLORREF* second);        // 55
int WINAPI GetCurrentAspectZenla();                                                     // 56
BOOL WINAPI ZwSetNumDlg(HWND dialog, int number);                                       // 66
int WINAPI ZwGetNumDlg(HWND dialog);                                                    // 67
// Tab dialogs: pages under their tab buttons, the modal loop and the
// Alt+letter reach into the visible page.
HWND WINAPI ZwCreateTabPage(HINSTANCE instance, HWND dialog, WORD template_id, DLGPROC proc,
                            int button_id); // 200
INT_PTR WINAPI ZwTabDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                   LPARAM param);                       // 201
BOOL WINAPI ZwTabEndDialog(HWND dialog, INT_PTR result);                // 202
BOOL WINAPI IsTabSysKeyMessage(HWND dialog, MSG* msg);                  // 203
BOOL WINAPI ZwResizeTheControls(HWND dialog);                           // 210
BOOL WINAPI ZwRegisterSizesOfControls(HWND dialog);                     // 211
void WINAPI ZwUnregisterSizesOfControls(HWND dialog);                   // 212
BOOL WINAPI FillDlgWithTexture(HWND dialog, HDC dc, int dialog_number); // 220
void WINAPI EndDlgTexture(HWND dialog);                                 // 221
void WINAPI ZwDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y,
                                    COLORREF transparent);                           // 230
void WINAPI ZwDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y);                      // 231
BOOL WINAPI ZwPatDIBBlt(HDC dc, HGLOBAL dib, const RECT* rect);                      // 232
void WINAPI fill_rect_Hgradient(HDC dc, const RECT* rect, COLORREF c1, COLORREF c2); // 233
void WINAPI fill_rect_Vgradient(HDC dc, const RECT* rect, COLORREF c1, COLORREF c2); // 234
void WINAPI draw_dotVLine(HDC dc, int x, int y, int length, COLORREF colour);        // 235
void WINAPI draw_dotHLine(HDC dc, int x, int y, int length, COLORREF colour);        // 236
// Drag images: the image follows the mouse while the left button is down;
// `position` (the image's top-left, in the window's client coordinates or
// on the screen) ends where it was dropped. 0 for an empty image.
BOOL WINAPI ZwDragBitmapInWindow(HWND window, HBITMAP bitmap, POINT* position, int dx,
                                 int dy); // 237
BOOL WINAPI ZwDragTransparentBitmap(HBITMAP bitmap, POINT* position, int dx, int dy,
                                    COLORREF colour); // 238
BOOL WINAPI ZwDragTransparentBitmapInWindow(HWND window, HBITMAP bitmap, POINT* position, int dx,
                                            int dy, COLORREF colour);                     // 239
BOOL WINAPI ZwDragBitmap(HBITMAP bitmap, POINT* position, int dx, int dy);                // 240
BOOL WINAPI ZwDragDibInWindow(HWND window, HGLOBAL dib, POINT* position, int dx, int dy); // 241
BOOL WINAPI ZwDragTransparentDib(HGLOBAL dib, POINT* position, int dx, int dy,
                                 COLORREF colour); // 242
BOOL WINAPI ZwDragTransparentDibInWindow(HWND window, HGLOBAL dib, POINT* position, int dx, int dy,
                                         COLORREF colour);                                    // 243
BOOL WINAPI SetCommonDataPath(LPCSTR folder);                                                 // 244
COLORREF WINAPI GetHiliteCabColorFromIni(int practice);                                       // 245
COLORREF WINAPI GetShadowCabColorFromIni(int practice);                                       // 246
BOOL WINAPI ReadCabColorFromIni(int practice, int* type, COLORREF* c1, COLORREF* c2);         // 247
BOOL WINAPI WriteCabColorToIni(int practice, int type, COLORREF c1, COLORREF c2);             // 248
void WINAPI draw_dotHVLine(HDC dc, int x, int y, int length, COLORREF colour, BOOL vertical); // 249
BOOL WINAPI InitZControl();                                                                   // 250
void WINAPI EndZControl();                                                                    // 251
// The background chooser for `target` (a dialog of the suite), modal over
// `owner`. Always 1; a second call while it is open opens nothing.
BOOL WINAPI ChooseDlgFond(HWND owner, HWND target); // 252

#include "uikit32/fields.h"
#include "uikit32/numbers.h"

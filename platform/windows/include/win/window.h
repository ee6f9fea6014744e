// Window classes and windows: registration, creation and destruction, the
// window tree, placement, window words, properties and texts.
#pragma once

#include "win/any_handle.h"
#include "win/messages.h"
#include "win/types.h"

// ---------------------------------------------------------------------------
// Class styles.
// ---------------------------------------------------------------------------
#define CS_VREDRAW 0x0001
// Redraws the whole client area when the width changes; CS_VREDRAW does so for the height. Without
// them a resize repaints just the newly uncovered part.
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
// Lies above the low 16 bits, so a class style kept in a WORD would lose it.
#define CS_DROPSHADOW 0x00020000

// ---------------------------------------------------------------------------
// Window styles.
// ---------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000
// The top bit: a style held in a signed LONG turns negative with it, so test it with a mask and
// not by order. WS_OVERLAPPED is 0 and cannot be tested with a mask; it shows as neither WS_POPUP
// nor WS_CHILD being set.
#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_MINIMIZE 0x20000000
#define WS_VISIBLE 0x10000000
#define WS_DISABLED 0x08000000
#define WS_CLIPSIBLINGS 0x04000000
#define WS_CLIPCHILDREN 0x02000000
#define WS_MAXIMIZE 0x01000000
// Two bits, WS_BORDER | WS_DLGFRAME. A plain style & WS_CAPTION is also nonzero for a window with
// just a border, so compare the masked value with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000
#define WS_BORDER 0x00800000
#define WS_DLGFRAME 0x00400000
#define WS_VSCROLL 0x00200000
#define WS_HSCROLL 0x00100000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000
// The same bit as WS_GROUP, as WS_MAXIMIZEBOX is the same as WS_TABSTOP. The box meaning belongs
// to windows with a caption and system menu, the other to controls in a dialog.
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// Comes to 0x00CF0000. Since it holds the bits of WS_GROUP and WS_TABSTOP, clearing it from a
// style clears those as well.
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001
#define WS_EX_NOPARENTNOTIFY 0x00000004
#define WS_EX_TOPMOST 0x00000008
#define WS_EX_ACCEPTFILES 0x00000010
#define WS_EX_TRANSPARENT 0x00000020
#define WS_EX_MDICHILD 0x00000040
#define WS_EX_TOOLWINDOW 0x00000080
#define WS_EX_WINDOWEDGE 0x00000100
#define WS_EX_CLIENTEDGE 0x00000200
#define WS_EX_CONTEXTHELP 0x00000400
#define WS_EX_RIGHT 0x00001000
#define WS_EX_LEFT 0x00000000
#define WS_EX_RTLREADING 0x00002000
#define WS_EX_LTRREADING 0x00000000
#define WS_EX_LEFTSCROLLBAR 0x00004000
#define WS_EX_RIGHTSCROLLBAR 0x00000000
#define WS_EX_CONTROLPARENT 0x00010000
#define WS_EX_STATICEDGE 0x00020000
#define WS_EX_APPWINDOW 0x00040000
#define WS_EX_LAYERED 0x00080000
#define WS_EX_NOACTIVATE 0x08000000
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// The lowest int, -2147483648, used as a marker no real position would take. The cast keeps it
// signed, so it compares equal to the int parameters of CreateWindowEx.
#define CW_USEDEFAULT ((int)0x80000000)

// ---------------------------------------------------------------------------
// Window and class words.
// ---------------------------------------------------------------------------
#define GWL_WNDPROC (-4)
// The system's words have negative indexes, so they cannot collide with the byte offsets from 0
// upward that address a window's own cbWndExtra bytes.
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWL_ID (-12)
// The numbers equal the GWL_ ones; the function called sets the width. Pointers belong with
// GetWindowLongPtr and SetWindowLongPtr, since a 32-bit LONG cannot hold a 64-bit pointer.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

#define GCL_MENUNAME (-8)
// Class indexes overlap window indexes: -12 is GCL_HCURSOR here but GWL_ID for a window, and -16
// is GCL_HMODULE but GWL_STYLE. A constant passed to the wrong family of functions still compiles
// and addresses another word.
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCL_HICONSM (-34)
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCLP_WNDPROC (-24)
#define GCLP_HICONSM (-34)

// Dialog words. They live in the platform's own window data, not in the
// extra bytes; the pointer-sized forms address the same words (the 32-bit
// form of DWL_DLGPROC hands out a procedure handle). A dialog class's own
// extra bytes begin at DLGWINDOWEXTRA.
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8
#define DWLP_MSGRESULT 0
// Use the names rather than computing offsets. With an 8-byte LRESULT, DWLP_MSGRESULT +
// sizeof(LRESULT) gives 8, which is DWLP_USER here and not DWLP_DLGPROC.
#define DWLP_DLGPROC 4
#define DWLP_USER 8
// A dialog class with 8 bytes of its own asks for 38 in cbWndExtra and reads them from index 30.
#define DLGWINDOWEXTRA 30

// ---------------------------------------------------------------------------
// ShowWindow, SetWindowPos, GetWindow.
// ---------------------------------------------------------------------------
#define SW_HIDE 0
// Commands, not bits: 3 is SW_SHOWMAXIMIZED, not SW_SHOWNORMAL joined with SW_SHOWMINIMIZED.
// Compare them with ==.
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11
#define SW_MAX 11

// Mostly flags that switch parts off: with none of them, SetWindowPos moves, sizes, reorders and
// activates. To apply a changed frame style alone, pass NOSIZE | NOMOVE | NOZORDER | FRAMECHANGED,
// 0x0027, plus SWP_NOACTIVATE to leave activation as it is.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

// Zero means the top of the order as insert_after, but the screen as HWND_DESKTOP in
// MapWindowPoints. The other values here are markers for particular parameters, not handles of
// windows.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)
#define HWND_DESKTOP ((HWND)0)

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6

#define GA_PARENT 1
// GetAncestor with GA_PARENT or GA_ROOT follows parents and leaves owners out; GA_ROOTOWNER
// follows both.
#define GA_ROOT 2
#define GA_ROOTOWNER 3

#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002

// Layered windows and animation.
#define LWA_COLORKEY 0x00000001
// Tells SetLayeredWindowAttributes which of key and alpha to use; the argument without its flag is
// ignored.
#define LWA_ALPHA 0x00000002
#define AW_HOR_POSITIVE 0x00000001
#define AW_HOR_NEGATIVE 0x00000002
#define AW_VER_POSITIVE 0x00000004
#define AW_VER_NEGATIVE 0x00000008
#define AW_CENTER 0x00000010
#define AW_HIDE 0x00010000
#define AW_ACTIVATE 0x00020000
#define AW_SLIDE 0x00040000
#define AW_BLEND 0x00080000

// ---------------------------------------------------------------------------
// Structures.
// ---------------------------------------------------------------------------
struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // May also be a system colour number plus one, cast to a brush. The added one keeps colour 0
    // apart from a null brush, which means that no background is painted.
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using LPWNDCLASS = WNDCLASS*;
using PWNDCLASS = WNDCLASS*;

// The fields of WNDCLASS with cbSize in front and hIconSm behind, so a pointer to one cannot stand
// for the other. Set cbSize to sizeof(WNDCLASSEX) before the call.
struct WNDCLASSEX {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
using LPWNDCLASSEX = WNDCLASSEX*;
using PWNDCLASSEX = WNDCLASSEX*;

// Holds the arguments of CreateWindowEx in reverse order, from param to ex_style. So cy comes
// before cx and y before x: fill it by name, as a positional list in the usual order would swap
// them. lpCreateParams carries param to the new window's procedure.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;
using PWINDOWPOS = WINDOWPOS*;

// Arrives in WM_GETMINMAXINFO already filled with defaults, so a handler changes just the points
// it cares about.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO*;

struct NCCALCSIZE_PARAMS {
    // The meaning changes during WM_NCCALCSIZE. On entry: the new window rectangle, the old one
    // and the old client area. On return the first must be the new client area; the other two
    // count as destination and source to copy just when WVR_VALIDRECTS is returned.
    RECT rgrc[3];
    PWINDOWPOS lppos;
};
using LPNCCALCSIZE_PARAMS = NCCALCSIZE_PARAMS*;

// WM_NCCALCSIZE results
#define WVR_ALIGNTOP 0x0010
#define WVR_ALIGNLEFT 0x0020
#define WVR_ALIGNBOTTOM 0x0040
#define WVR_ALIGNRIGHT 0x0080
#define WVR_HREDRAW 0x0100
#define WVR_VREDRAW 0x0200
#define WVR_REDRAW (WVR_HREDRAW | WVR_VREDRAW)
#define WVR_VALIDRECTS 0x0400

struct WINDOWPLACEMENT {
    // Set to sizeof(WINDOWPLACEMENT) before the get call as well as the set call.
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;
using PWINDOWPLACEMENT = WINDOWPLACEMENT*;

struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};
using LPSTYLESTRUCT = STYLESTRUCT*;

struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    // Counts bytes, not characters: a text of 5 chars with its terminator needs 6. The receiver
    // must copy lpData before it returns, because the block is valid just during the message.
    DWORD cbData;
    PVOID lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

// Stands first in the larger notification structures, so a WM_NOTIFY handler can read code through
// this type and then cast to the full one.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// Owner-drawn controls.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
// States go in itemState and are tested bit by bit. The ODA_ actions reuse the numbers: 0x0004 is
// ODA_FOCUS in itemAction but ODS_DISABLED here.
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_COMBOBOXEDIT 0x1000
#define ODS_HOTLIGHT 0x0040
#define ODS_INACTIVE 0x0080
#define ODS_NOACCEL 0x0100
#define ODS_NOFOCUSRECT 0x0200

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    // An empty list box asks for its focus mark with (UINT)-1, 4294967295; check for that before
    // using it as an index.
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// The handler answers by writing itemWidth and itemHeight. There is no window handle here, so the
// control is known by CtlID.
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct DELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    ULONG_PTR itemData;
};
using LPDELETEITEMSTRUCT = DELETEITEMSTRUCT*;

struct COMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    ULONG_PTR itemData1;
    UINT itemID2;
    ULONG_PTR itemData2;
    DWORD dwLocaleId;
};
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
using LPHELPINFO = HELPINFO*;
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using PROPENUMPROC = BOOL (*)(HWND, LPCSTR, HANDLE);
using PROPENUMPROCEX = BOOL (*)(HWND, LPSTR, HANDLE, ULONG_PTR);

// ---------------------------------------------------------------------------
// Classes.
// ---------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, LPWNDCLASS wc);
BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR class_name, LPWNDCLASSEX wc);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
DWORD GetClassLong(HWND hwnd, int index);
DWORD SetClassLong(HWND hwnd, int index, LONG value);
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);

// ---------------------------------------------------------------------------
// Creation and destruction.
// ---------------------------------------------------------------------------
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param);
// Forwards with an extended style of 0. It is a real function, so its arguments are evaluated once
// and the name follows scope rules.
inline HWND CreateWindow(LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                         int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                         LPVOID param) {
    return CreateWindowEx(0, class_name, window_name, style, x, y, width, height, parent, menu,
                          instance, param);
}
BOOL DestroyWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A replaced procedure must be called through this, not directly, since the value that was saved
// may be a handle instead of an address.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Window words.
// ---------------------------------------------------------------------------
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Returns the previous value, so 0 can mean failure or an old value of 0. Clear the last error
// beforehand to tell them apart.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);

// ---------------------------------------------------------------------------
// The tree.
// ---------------------------------------------------------------------------
BOOL IsWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
HWND GetParent(HWND hwnd);
// Does not touch WS_CHILD or WS_POPUP; the caller changes those to match the new place in the
// tree.
HWND SetParent(HWND child, HWND new_parent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT cmd);
HWND GetDesktopWindow();
HWND GetLastActivePopup(HWND hwnd);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lParam);
HWND FindWindow(LPCSTR class_name, LPCSTR window_name);
HWND FindWindowEx(HWND parent, HWND child_after, LPCSTR class_name, LPCSTR window_name);
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id);

// ---------------------------------------------------------------------------
// Placement and geometry.
// ---------------------------------------------------------------------------
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL ShowWindowAsync(HWND hwnd, int cmd);
BOOL ShowOwnedPopups(HWND owner, BOOL show);
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
HDWP BeginDeferWindowPos(int count);
// May return a different handle from the one passed, so carry the result into the next call. After
// a null result the batch is lost and EndDeferWindowPos must not be called.
HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                    UINT flags);
BOOL EndDeferWindowPos(HDWP dwp);
BOOL BringWindowToTop(HWND hwnd);
BOOL CloseWindow(HWND hwnd);
BOOL OpenIcon(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// A RECT can be mapped as two points with count 2. The result packs the shift applied, x in the
// low word and y in the high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
// Turns a wanted client rectangle into the window rectangle, so left and top can go negative: feed
// the differences, right - left and bottom - top, to CreateWindowEx as width and height.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
BOOL AnimateWindow(HWND hwnd, DWORD time_ms, DWORD flags);
BOOL FlashWindow(HWND hwnd, BOOL invert);

// ---------------------------------------------------------------------------
// Properties and texts.
// ---------------------------------------------------------------------------
// Property values are pointer-sized: any handle, pointer or integer can be
// stored, and what GetProp returns converts back to the kind stored.
BOOL SetProp(HWND hwnd, LPCSTR name, AnyHandle data);
AnyValue GetProp(HWND hwnd, LPCSTR name);
// Hands the stored value back, and the caller must free whatever it refers to. Remove properties
// before the window is gone.
AnyValue RemoveProp(HWND hwnd, LPCSTR name);
int EnumProps(HWND hwnd, PROPENUMPROC proc);
int EnumPropsEx(HWND hwnd, PROPENUMPROCEX proc, LPARAM lParam);

BOOL SetWindowText(HWND hwnd, LPCSTR text);
// size includes the terminator: a buffer of 16 takes at most 15 characters, and longer text is
// cut. Add one to GetWindowTextLength when allocating.
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
UINT GetWindowModuleFileName(HWND hwnd, LPSTR buffer, UINT size);

// ---------------------------------------------------------------------------
// Atoms (the global atom table also keys properties by name).
// ---------------------------------------------------------------------------
ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
// Global atoms are counted, so each successful GlobalAddAtom needs its own delete before the name
// goes away.
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);
ATOM AddAtom(LPCSTR name);
ATOM FindAtom(LPCSTR name);
ATOM DeleteAtom(ATOM atom);
UINT GetAtomName(ATOM atom, LPSTR buffer, int size);

// ---------------------------------------------------------------------------
// Help (recorded; there is no help viewer).
// ---------------------------------------------------------------------------
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
// The same number as HELP_INDEX, as HELP_SETCONTENTS is the same as HELP_SETINDEX, so code that
// switches on the command can name just one of each pair.
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_SETCONTENTS 0x0005
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_FORCEFILE 0x0009
#define HELP_KEY 0x0101
#define HELP_COMMAND 0x0102
#define HELP_PARTIALKEY 0x0105
#define HELP_MULTIKEY 0x0201
#define HELP_SETWINPOS 0x0203
#define HELP_CONTEXTMENU 0x000a
#define HELP_FINDER 0x000b
#define HELP_WM_HELP 0x000c
#define HELP_SETPOPUP_POS 0x000d
// The command decides how data is read: a number for HELP_CONTEXT, a pointer to the keyword text
// for HELP_KEY.
BOOL WinHelp(HWND hwnd, LPCSTR help_file, UINT command, ULONG_PTR data);

// Dialog boxes: creation from templates, the dialog manager (keyboard
// navigation, default buttons), dialog items and dialog units.
#pragma once

#include "win/dialog_template.h"
#include "win/message_box.h" // the button ids (IDOK...)
#include "win/messages.h"
#include "win/types.h"
#include "win/window.h"

// Dialog styles.
#define DS_ABSALIGN 0x01
#define DS_SYSMODAL 0x02
#define DS_LOCALEDIT 0x20
#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80
#define DS_NOIDLEMSG 0x100
#define DS_SETFOREGROUND 0x200
#define DS_3DLOOK 0x0004
#define DS_FIXEDSYS 0x0008
#define DS_NOFAILCREATE 0x0010
#define DS_CONTROL 0x0400
#define DS_CENTER 0x0800
#define DS_CENTERMOUSE 0x1000
#define DS_CONTEXTHELP 0x2000
// Two bits together, 0x48, so a test must compare (style & DS_SHELLFONT) == DS_SHELLFONT; a plain
// non-zero test also matches DS_SETFONT alone.
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Dialog messages.
#define DM_GETDEFID (WM_USER + 0)
// These numbers start at WM_USER, so they mean this only to a dialog window; another class may use
// 0x0401 for something else.
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
// Stands in the high word of the DM_GETDEFID answer, with the button id in the low word.
#define DC_HASDEFID 0x534B

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// Same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// The call returns with the dialog still open, and param reaches the dialog procedure as the
// lParam of WM_INITDIALOG.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc,
                       LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
// Modal: the call runs its own message loop and returns the value given to EndDialog.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc,
                       LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
// The four short forms pass 0 as param, so WM_INITDIALOG carries a zero lParam.
inline HWND CreateDialog(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, template_name, owner, proc, 0);
}
inline HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner,
                                 DLGPROC proc) {
    return CreateDialogIndirectParam(instance, tmpl, owner, proc, 0);
}
inline INT_PTR DialogBox(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, template_name, owner, proc, 0);
}
inline INT_PTR DialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner,
                                 DLGPROC proc) {
    return DialogBoxIndirectParam(instance, tmpl, owner, proc, 0);
}
// For modal dialogs only; a modeless one is closed with DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A non-zero return means the message has been dealt with, so the loop must not translate or
// dispatch it again.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
// Converts dialog units to pixels in place, by quarters of the base width and eighths of the base
// height: with a base of 8 by 16, (50, 14) becomes (100, 28).
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// A return of 0 may be a real zero or a failed conversion; translated tells which.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

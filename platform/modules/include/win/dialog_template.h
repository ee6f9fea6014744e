// The binary dialog templates of the Windows-style interface, as resources
// store them and CreateDialogIndirectParam takes them. Each fixed part is
// followed by variable-length arrays of 16-bit elements (menu, class, title,
// font; then per item class, title and creation data); zw/dialog_template.h
// parses both layouts into one checked view.
#pragma once

#include "win/types.h"

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18);
static_assert(sizeof(DLGITEMTEMPLATE) == 18);

using LPDLGTEMPLATE = DLGTEMPLATE*;
using LPCDLGTEMPLATE = const DLGTEMPLATE*;
using LPDLGTEMPLATEA = DLGTEMPLATE*;
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;
using LPDLGITEMTEMPLATE = DLGITEMTEMPLATE*;

// The extended layout (DLGTEMPLATEEX) begins with version 1 and signature
// 0xFFFF instead of the style.
#define ZW_DLGTEMPLATEEX_SIGNATURE 0xFFFF

// Atoms of the predefined control classes in item templates.
#define ZW_DLG_ATOM_BUTTON 0x0080
#define ZW_DLG_ATOM_EDIT 0x0081
#define ZW_DLG_ATOM_STATIC 0x0082
#define ZW_DLG_ATOM_LISTBOX 0x0083
#define ZW_DLG_ATOM_SCROLLBAR 0x0084
#define ZW_DLG_ATOM_COMBOBOX 0x0085

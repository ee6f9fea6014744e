// A language library of the workstation: its dialog templates, strings and
// lists are resources of this module; its three exports create a dialog
// from one of its templates on behalf of the caller, with the caller's
// instance and dialog procedure.
#include "win/dialog.h"
#include "win/modules.h"
#include "win/resources.h"
#include "zw/module.h"

namespace {

HINSTANCE g_self;

LPCDLGTEMPLATE find_template(LPCSTR id) {
    HRSRC found = FindResource(g_self, id, RT_DIALOG);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(g_self, found);
    return loaded ? static_cast<LPCDLGTEMPLATE>(LockResource(loaded)) : nullptr;
}

} // namespace

HWND WINAPI ZWCreateDialogParam(HINSTANCE instance, LPCSTR id, HWND owner, DLGPROC proc,
                                LPARAM param) {
    LPCDLGTEMPLATE tmpl = find_template(id);
    return tmpl ? CreateDialogIndirectParam(instance, tmpl, owner, proc, param) : HWND();
}

HWND WINAPI ZWCreateDialog(HINSTANCE instance, LPCSTR id, HWND owner, DLGPROC proc) {
    return ZWCreateDialogParam(instance, id, owner, proc, 0);
}

INT_PTR WINAPI ZWDialogBoxParam(HINSTANCE instance, LPCSTR id, HWND owner, DLGPROC proc,
                                LPARAM param) {
    LPCDLGTEMPLATE tmpl = find_template(id);
    return tmpl ? DialogBoxIndirectParam(instance, tmpl, owner, proc, param) : -1;
}

BOOL WINAPI LanguageLibraryMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_self = instance;
    return TRUE;
}

ZW_MODULE_EXPORTS({0, "ZWCreateDialog", (void*)&ZWCreateDialog},
                  {0, "ZWCreateDialogParam", (void*)&ZWCreateDialogParam},
                  {0, "ZWDialogBoxParam", (void*)&ZWDialogBoxParam}, )
ZW_MODULE_ENTRY(LanguageLibraryMain)

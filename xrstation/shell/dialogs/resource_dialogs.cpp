/*
 * Creates dialogs through exports of the language library, or directly through Windows when no
 * such library is loaded. Once a library is loaded there is no way back to the direct call: a
 * missing export gives a null window or 0.
 */
#include "resource_dialogs.h"

#include "program_state.h"
#include "win/modules.h"

namespace {

using CreateProc = HWND(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC);
using CreateParamProc = HWND(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
using BoxParamProc = INT_PTR(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);

// An export of the language library. Looked up on each call, so that it
// always belongs to the library loaded now.
template <class Proc>
Proc language_export(LPCSTR name) {
    // The cast checks nothing, so Proc must match the signature of the export named.
    return reinterpret_cast<Proc>(GetProcAddress(Modules.language, name));
}

} // namespace

HWND ResCreateDialog(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc) {
    if (!Modules.language) return CreateDialogParam(instance, tmpl, owner, proc, 0);
    auto fn = language_export<CreateProc>("ZWCreateDialog");
    return fn ? fn(instance, tmpl, owner, proc) : HWND();
}

HWND ResCreateDialogParam(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    if (!Modules.language) return CreateDialogParam(instance, tmpl, owner, proc, param);
    auto fn = language_export<CreateParamProc>("ZWCreateDialogParam");
    return fn ? fn(instance, tmpl, owner, proc, param) : HWND();
}

INT_PTR ResDialogBoxParam(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    if (!Modules.language) return DialogBoxParam(instance, tmpl, owner, proc, param);
    auto fn = language_export<BoxParamProc>("ZWDialogBoxParam");
    // A dialog that ends with 0 looks the same to the caller as a missing export.
    return fn ? fn(instance, tmpl, owner, proc, param) : 0;
}

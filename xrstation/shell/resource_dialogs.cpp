/*
 * Creates dialogs through the exports of the language library when one is loaded, and through the
 * plain Windows calls when none is. Each function keeps its own static pair of library and
 * procedure, which language_export renews whenever Modules.language has changed.
 */
#include "resource_dialogs.h"

#include "program_state.h"
#include "win/modules.h"

namespace {

using CreateProc = HWND(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC);
using CreateParamProc = HWND(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
using BoxParamProc = INT_PTR(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);

// An export of the language library, looked up once per library.
template <class Proc>
Proc language_export(LPCSTR name, HINSTANCE& looked_in, Proc& cached) {
    // An address from a former library must not be called, so a change of library forces a new
    // lookup. A failed lookup is kept too, as null, until the library changes again.
    if (looked_in != Modules.language) {
        looked_in = Modules.language;
        cached = reinterpret_cast<Proc>(GetProcAddress(Modules.language, name));
    }
    return cached;
}

} // namespace

HWND ResCreateDialog(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc) {
    // The pair must not be shared between the functions: with a common looked_in, the second
    // function would skip its own lookup.
    static HINSTANCE looked_in;
    static CreateProc create;
    if (!Modules.language) return CreateDialogParam(instance, tmpl, owner, proc, 0);
    auto fn = language_export("ZWCreateDialog", looked_in, create);
    // A loaded library without the export gives a null window; CreateDialogParam is not tried
    // instead.
    return fn ? fn(instance, tmpl, owner, proc) : HWND();
}

HWND ResCreateDialogParam(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    static HINSTANCE looked_in;
    static CreateParamProc create;
    if (!Modules.language) return CreateDialogParam(instance, tmpl, owner, proc, param);
    auto fn = language_export("ZWCreateDialogParam", looked_in, create);
    return fn ? fn(instance, tmpl, owner, proc, param) : HWND();
}

INT_PTR ResDialogBoxParam(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    static HINSTANCE looked_in;
    static BoxParamProc box;
    if (!Modules.language) return DialogBoxParam(instance, tmpl, owner, proc, param);
    auto fn = language_export("ZWDialogBoxParam", looked_in, box);
    // A dialog ended with 0 gives the same result, so the caller cannot tell it from a missing
    // export.
    return fn ? fn(instance, tmpl, owner, proc, param) : 0;
}

/*
 * Sets the library up in a process and takes it down again. Loading registers the control classes,
 * reads the settings and opens two picture libraries; unloading releases these along with the
 * shared brushes. ControlInstance is the mark of success: it is set while the checked classes are
 * registered and null otherwise, and both directions test it.
 */
#include "frame.h"

#include <array>

#include "aspects.h"
#include "control_procs.h"
#include "library_paths.h"
#include "library_state.h"
#include "skin_file.h"
#include "tooltips.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"

namespace uikit32 {
namespace {

constexpr WORD kHandCursor = 100;

struct ControlClass {
    const char* name;
    WNDPROC proc;
    UINT style;
    int extra;
    LPCSTR cursor; // the library's hand when null
};

// The classes whose registration is checked, in their order.
const std::array<ControlClass, 6> kCheckedClasses = {{
    {"BOUTON", BoutonWndFn, CS_GLOBALCLASS | CS_DBLCLKS, 36, nullptr},
    {"SAISIE", SaisieWndFn, CS_GLOBALCLASS | CS_DBLCLKS, 38, IDC_IBEAM},
    {"STATIQUE", StatiqueWndFn, CS_GLOBALCLASS, 32, IDC_ARROW},
    {"ZWCOMBO", ZwComboWndFn, CS_GLOBALCLASS, 36, nullptr},
    {"ZwPopupCmb", ZwPopupComboWndFn, CS_SAVEBITS, 8, IDC_ARROW},
    {"ZWTABPAGE", TabPageWndFn, CS_GLOBALCLASS, DLGWINDOWEXTRA, IDC_ARROW},
}};
// Kept out of the checked table because its procedure and sizes come from the system class at run
// time; failure to register it does not refuse the load.
constexpr const char* kEditSuperclass = "ZC_EDIT";

bool register_class(HINSTANCE instance, const ControlClass& c) {
    WNDCLASS wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = c.extra;
    wc.hInstance = instance;
    // System cursors are loaded with a null instance, the library's own from its module.
    wc.hCursor = c.cursor ? LoadCursor(nullptr, c.cursor)
                          : LoadCursor(instance, MAKEINTRESOURCE(kHandCursor));
    wc.lpszClassName = c.name;
    return RegisterClass(&wc) != 0;
}

// ZC_EDIT: the EDIT class with the library's procedure in front of it.
void register_edit_superclass(HINSTANCE instance) {
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, "EDIT", &wc)) return;
    // ZcEditWndFn hands messages on to this procedure, so it is stored before any ZC_EDIT window
    // can exist.
    EditClassProc = wc.lpfnWndProc;
    // The rest of the structure, window extra bytes included, stays as EDIT has it, since the
    // system procedure relies on it.
    wc.style |= CS_GLOBALCLASS;
    wc.lpfnWndProc = ZcEditWndFn;
    wc.cbClsExtra += 4;
    wc.hInstance = instance;
    wc.lpszClassName = kEditSuperclass;
    RegisterClass(&wc);
}

void read_switches(int bits_per_pixel) {
    // Tooltips are on unless the entry is exactly 1; a missing entry reads as 0 and leaves them
    // on.
    TooltipsEnabled = GetPrivateProfileInt("Options", "Bulles", 0, "zenla01.ini") == 1 ? 0 : 1;
    ResetGlobalAspects();
    ReadSkinAtLoad(bits_per_pixel > 8);
}

// The picture libraries are resources only: no code of theirs runs.
HMODULE load_picture_library(const char* name) {
    return LoadLibraryEx(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

} // namespace

// A repeated call after success skips the classes and settings and only retries a picture library
// that is not open. Missing picture libraries do not affect the answer.
BOOL RegisterControlClasses(HINSTANCE instance) {
    int bits = ScreenBitsPerPixel();
    LibraryModule = instance;
    if (!ControlInstance) {
        std::size_t registered = 0;
        for (const auto& c : kCheckedClasses) {
            ControlInstance = register_class(instance, c) ? instance : HINSTANCE{};
            // Leaving before the count goes up keeps the refused class out of it: if the fourth
            // fails, registered is 3 and the first three are undone.
            if (!ControlInstance) break;
            ++registered;
        }
        // A refused load leaves no class behind whose procedure would go
        // with the library's code.
        if (!ControlInstance)
            for (std::size_t i = 0; i < registered; ++i)
                UnregisterClass(kCheckedClasses[i].name, instance);
        if (ControlInstance) register_edit_superclass(instance);
        read_switches(bits);
    }
    if (!BitmapLibrary) BitmapLibrary = load_picture_library("zwbmp32.dll");
    if (!PictureLibrary) PictureLibrary = load_picture_library("zwpict32.dll");
    return ControlInstance ? TRUE : FALSE;
}

// Windows of these classes must be gone by now, since UnregisterClass fails while one exists.
void UnregisterControlClasses() {
    // The mouse hook must not outlive the library's code.
    StopTooltips();
    if (ComboListBrush) DeleteObject(ComboListBrush);
    ComboListBrush = nullptr;
    if (ControlInstance) {
        for (const auto& c : kCheckedClasses) UnregisterClass(c.name, ControlInstance);
        UnregisterClass(kEditSuperclass, ControlInstance);
        if (DottedLineBrush) DeleteObject(DottedLineBrush);
        DottedLineBrush = nullptr;
        FreeGlobalAspects();
        // Cleared last, as the unregistering above needs it; a later load can then register
        // afresh.
        ControlInstance = nullptr;
    }
    if (BitmapLibrary) FreeLibrary(BitmapLibrary);
    if (PictureLibrary) FreeLibrary(PictureLibrary);
    BitmapLibrary = PictureLibrary = nullptr;
}

} // namespace uikit32

// The control library's "Bouton" and "statique" classes for tests that show
// a plug-in's dialogs: the library's own when it can be loaded, else the
// standard button and static under those names, so the templates still
// make their items.
#pragma once

#include "win/modules.h"
#include "win/user.h"
#include "zw/module.h"

namespace devkit::test {

inline void EnsureControlClasses() {
    zw::attach_linked_modules();
    static const HMODULE control_library = LoadLibrary("uikit32.DLL");
    (void)control_library;
    const struct {
        const char* name;
        const char* standard;
    } classes[] = {{"Bouton", "Button"}, {"statique", "Static"}};
    for (const auto& c : classes) {
        WNDCLASS wc{};
        if (GetClassInfo(HINSTANCE{}, c.name, &wc)) continue;
        if (!GetClassInfo(HINSTANCE{}, c.standard, &wc)) continue;
        wc.lpszClassName = c.name;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.style |= CS_GLOBALCLASS;
        RegisterClass(&wc);
    }
}

} // namespace devkit::test

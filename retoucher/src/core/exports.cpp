// "retoucher.DLL": the attach entry and the one export, ordinal 2
// RetouchImage, exported without a name.
#include "language.h"
#include "retouch_run.h"
#include "retouch_state.h"
#include "zw/module.h"

namespace {

// Every load starts a clean library: the platform need not unmap a freed
// library, so its globals are set here rather than by their initialisers.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    retoucher::LibraryGlobals& lib = retoucher::library();
    if (!lib.state) {
        lib.module = instance;
        lib.result = 0;
        retoucher::ReadLanguageAtLoad();
    }
    return lib.module ? TRUE : FALSE;
}

} // namespace

ZW_MODULE_EXPORTS({2, nullptr, (void*)&RetouchImage})
ZW_MODULE_ENTRY(DllMain)

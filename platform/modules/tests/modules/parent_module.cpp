// ZWPARENT.DLL: brings ZWCHILD.DLL in with it.
#include "child_module.h"
#include "test_markers.h"
#include "zw/module.h"

namespace {

int ParentValue() {
    // This direct call is what makes ZWCHILD.DLL a load-time dependency; 77 + 1 gives the 78 the
    // test expects.
    return ZwChildValue() + 1;
}

BOOL Entry(HINSTANCE, DWORD reason, LPVOID) {
    zwtest_count("PARENT", reason == DLL_PROCESS_ATTACH ? "ATTACH" : "DETACH");
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({1, "ParentValue", (void*)&ParentValue}, )
ZW_MODULE_ENTRY(Entry)

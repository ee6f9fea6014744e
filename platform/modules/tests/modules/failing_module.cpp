// ZWFAIL.DLL: refuses to attach.
#include "test_markers.h"
#include "zw/module.h"

namespace {

int Never() {
    return 1;
}

BOOL Entry(HINSTANCE, DWORD reason, LPVOID) {
    zwtest_count("FAIL", reason == DLL_PROCESS_ATTACH ? "ATTACH" : "DETACH");
    // The attach is counted before it is refused, so the tests can see that the entry ran.
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({1, "Never", (void*)&Never}, )
ZW_MODULE_ENTRY(Entry)

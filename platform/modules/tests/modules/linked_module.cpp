// ZWLINKED.DLL: linked at load time by the test program.
#include "linked_module.h"

#include "test_markers.h"
#include "zw/module.h"

int ZwLinkedValue() {
    return 1234;
}

namespace {

BOOL Entry(HINSTANCE, DWORD reason, LPVOID) {
    zwtest_count("LINKED", reason == DLL_PROCESS_ATTACH ? "ATTACH" : "DETACH");
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({5, "ZwLinkedValue", (void*)&ZwLinkedValue}, )
ZW_MODULE_ENTRY(Entry)

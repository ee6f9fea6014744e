// ZWCHILD.DLL: linked at load time by ZWPARENT.DLL.
#include "child_module.h"

#include "test_markers.h"
#include "zw/module.h"

int ZwChildValue() {
    return 77;
}

namespace {

BOOL Entry(HINSTANCE, DWORD reason, LPVOID) {
    zwtest_count("CHILD", reason == DLL_PROCESS_ATTACH ? "ATTACH" : "DETACH");
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({1, "ZwChildValue", (void*)&ZwChildValue}, )
ZW_MODULE_ENTRY(Entry)

// The caption test module's code: its entry leaves a mark in the
// environment, which the tests look for to see that it never ran.
#include <cstdlib>

#include "zw/module.h"

namespace {

BOOL WINAPI CaptionModuleMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) setenv("UIKIT32_CAPTION_MODULE_RAN", "1", 1);
    return TRUE;
}

int WINAPI CaptionModuleMark() {
    return 1;
}

} // namespace

ZW_MODULE_EXPORTS({1, "CaptionModuleMark", (void*)&CaptionModuleMark}, )
ZW_MODULE_ENTRY(CaptionModuleMain)

// The entries of "ztwain32.dll", by ordinal.
#include "bridge.h"
#include "zw/module.h"

namespace ztwain {
namespace {
// Set at process attach; AcquireImage uses it to find its dialog template in this module.
HINSTANCE g_instance{};
} // namespace

void SetModuleInstance(HINSTANCE instance) {
    g_instance = instance;
}

HINSTANCE ModuleInstance() {
    return g_instance;
}

} // namespace ztwain

namespace {

BOOL Ztwain32Main(HINSTANCE instance, DWORD reason, LPVOID) {
    // Thread notifications also come through here and leave the instance as it is.
    if (reason == DLL_PROCESS_ATTACH) ztwain::SetModuleInstance(instance);
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({100, "SelectSource", (void*)&ztwain::SelectSource},
                  {101, "AcquireImage", (void*)&ztwain::AcquireImage}, )
ZW_MODULE_ENTRY(Ztwain32Main)

// The entries of trophypanolink, by ordinal and name.
#include "pano_driver.h"
#include "trophypanolink.h"
#include "zw/module.h"

namespace {

// Attach hands over the module handle before an entry can be called; Detach closes the server on
// unloading.
BOOL TrophyPanoMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) trophypanolink::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) trophypanolink::Detach();
    return TRUE;
}

} // namespace

// Callers find entries by ordinal, so numbers and signatures must agree with pano_driver.h.
ZW_MODULE_EXPORTS({pano_driver::kAcquire, "ZWF1", (void*)&trophypanolink::Acquire},
                  {pano_driver::kCopyExposureData, "ZWF2", (void*)&trophypanolink::CopyExposureData},
                  {pano_driver::kConfigDialog, "ZWF30", (void*)&trophypanolink::ConfigDialog}, )
ZW_MODULE_ENTRY(TrophyPanoMain)

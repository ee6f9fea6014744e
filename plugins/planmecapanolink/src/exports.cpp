// The entries of the Planmeca panoramic plug-in, by ordinal and name.
#include "pano_config_dialog.h"
#include "panolink.h"
#include "zw/module.h"

namespace {

BOOL PanoLinkMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) planmecapanolink::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) planmecapanolink::Detach();
    return TRUE;
}

} // namespace

// Each entry can be looked up by its ordinal or by its name and gives the same address. The casts
// to void* drop the signatures, so a caller has to restore them through the procedure types of
// pano_driver.
ZW_MODULE_EXPORTS({pano_driver::kAcquire, "ZWDGPF1", (void*)&planmecapanolink::AcquirePano},
                  {pano_driver::kCopyExposureData, "ZWDGPF2", (void*)&planmecapanolink::CopyExposureData},
                  {pano_driver::kConfigDialog, "ZWDGPF30", (void*)&planmecapanolink::PanoConfigDialog}, )
ZW_MODULE_ENTRY(PanoLinkMain)

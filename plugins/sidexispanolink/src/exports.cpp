// The entries of the Sidexis panoramic plug-in, by ordinal and name.
#include "pano_driver.h"
#include "sdx_config_dialog.h"
#include "sidexispanolink.h"
#include "zw/module.h"

namespace {

// Passes the module handle on at load and, at unload, asks a host that is still alive to close.
// Thread notifications do nothing.
BOOL SidexisPanoLinkMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) sidexispanolink::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) sidexispanolink::Detach();
    return TRUE;
}

} // namespace

// The settings entry is the same shared function that the sensor plug-in exports as
// "SdxConfigDlg".
ZW_MODULE_EXPORTS({pano_driver::kAcquire, "ZWDGPF100", (void*)&sidexispanolink::AcquirePano},
                  {pano_driver::kCopyExposureData, "ZWDGPF101", (void*)&sidexispanolink::CopyExposureData},
                  {pano_driver::kConfigDialog, "ZWDGPF30", (void*)&sidexis::SdxConfigDlg}, )
ZW_MODULE_ENTRY(SidexisPanoLinkMain)

// The entries of the Sidexis sensor plug-in, by ordinal and name.
#include "sdx_config_dialog.h"
#include "sensor_driver.h"
#include "sidexislink.h"
#include "zw/module.h"

namespace {

// Ties the state behind the entries to the life of the module. The handle is passed on at load,
// before a caller can look up an entry, because both the link to the host and the settings dialog
// keep it. Thread notifications match neither test and change nothing.
BOOL SidexisLinkMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) sidexislink::Attach(instance);
    // Releases a host that is still alive, posts it WM_CLOSE and frees an image that ordinal 10
    // did not collect.
    if (reason == DLL_PROCESS_DETACH) sidexislink::Detach();
    return TRUE;
}

} // namespace

// 5 and 14 are one entry that does nothing.
ZW_MODULE_EXPORTS(
    {sensor_driver::kInitRVGMemory, "InitRVGMemory", (void*)&sidexislink::InitRVGMemory},
    {sensor_driver::kFreeRVGMemory, "FreeRVGMemory", (void*)&sidexislink::FreeRVGMemory},
    {sensor_driver::kInitRVGAcquiry, "InitRVGAcquiry", (void*)&sidexislink::InitRVGAcquiry},
    {sensor_driver::kStartRVGAcquiry, "StartRVGAcquiry", (void*)&sidexislink::StartRVGAcquiry},
    {sensor_driver::kTestRVGAcquiry, "TestRVGAcquiry", (void*)&sidexislink::TestRVGAcquiry},
    {sensor_driver::kGetRVGBufferHandle, "GetRVGBufferHandle", (void*)&sidexislink::GetRVGBufferHandle},
    {sensor_driver::kStopRVGAcquiry, "StopRVGAcquiry", (void*)&sidexislink::StartRVGAcquiry},
    {sensor_driver::kGrabRVGPCIImage, "GrabRVGPCIImage", (void*)&sidexislink::GrabRVGPCIImage},
    {sensor_driver::kConfigDialog, "SdxConfigDlg", (void*)&sidexis::SdxConfigDlg},
    {31, "SDXCONFIGDLGPROC", (void*)&sidexis::SDXCONFIGDLGPROC}, )
ZW_MODULE_ENTRY(SidexisLinkMain)

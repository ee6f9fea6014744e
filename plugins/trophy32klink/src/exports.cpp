// The entries of the RVG 32000 plug-in, by ordinal and name.
#include "sensor_driver.h"
#include "trophy32klink.h"
#include "zw/module.h"

namespace {

// Passes the load and unload of the DLL on to Attach and Detach. Other reasons, such as thread
// starts, do nothing, and the answer is TRUE in each case, so loading is not refused here.
BOOL Trophy32kMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) trophy32klink::Attach(instance);
    // Detach works on the link that Attach gave its module handle, and asks the server to close
    // before the DLL goes away.
    if (reason == DLL_PROCESS_DETACH) trophy32klink::Detach();
    return TRUE;
}

} // namespace

using namespace sensor_driver;
// Each row ties an ordinal constant and a name to a function. The cast to void* drops the
// signature, so the compiler cannot notice a parameter list that no longer fits its callers.
ZW_MODULE_EXPORTS(
    {kInitRVGMemory, "InitRVGMemory", (void*)&trophy32klink::InitRVGMemory},
    {kFreeRVGMemory, "FreeRVGMemory", (void*)&trophy32klink::FreeRVGMemory},
    {kInitRVGAcquiry, "InitRVGAcquiry", (void*)&trophy32klink::InitRVGAcquiry},
    {kStartRVGAcquiry, "StartRVGAcquiry", (void*)&trophy32klink::StartRVGAcquiry},
    {kTestRVGAcquiry, "TestRVGAcquiry", (void*)&trophy32klink::TestRVGAcquiry},
    {kSetMonitorSource, "SetMonitorSource", (void*)&trophy32klink::SetMonitorSource},
    {kSetPatientName, "SetPatientName", (void*)&trophy32klink::SetPatientName},
    {kGetRVGBufferHandle, "GetRVGBufferHandle", (void*)&trophy32klink::GetRVGBufferHandle},
    {kStopRVGAcquiry, "StopRVGAcquiry", (void*)&trophy32klink::StopRVGAcquiry},
    {kDisplayImage, "DisplayImage", (void*)&trophy32klink::DisplayImage},
    {kPrepareModePlanche, "PrepareModePlanche", (void*)&trophy32klink::PrepareModePlanche},
    {kAddPlancheImage, "AddPlancheImage", (void*)&trophy32klink::AddPlancheImage},
    {kSnapFrame, "SnapFrame", (void*)&trophy32klink::SnapFrame},
    {kSetRvgConfig, "SetRvgConfig", (void*)&trophy32klink::SetRvgConfig},
    {kDisplayDIBImage, "DisplayDIBImage", (void*)&trophy32klink::DisplayDIBImage},
    {kAddDibToStatus, "AddDibToStatus", (void*)&trophy32klink::AddDibToStatus}, )
ZW_MODULE_ENTRY(Trophy32kMain)

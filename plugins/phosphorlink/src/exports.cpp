// The entries of the Digora plug-in, by ordinal and name.
#include "phosphorlink.h"
#include "sensor_driver.h"
#include "zw/module.h"

namespace {

// Attach must run before the other entries, since it stores the module handle that finds the
// resources, the ini file and the image. The result is TRUE for every reason, so a failure inside
// Attach does not stop the load.
BOOL PhosphorLinkMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) phosphorlink::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) phosphorlink::Detach();
    return TRUE;
}

} // namespace

// The casts to void* drop the signatures, so the compiler cannot notice a changed parameter list;
// callers must agree with each function's declaration.
ZW_MODULE_EXPORTS(
    {sensor_driver::kInitRVGMemory, "InitRVGMemory", (void*)&phosphorlink::InitRVGMemory},
    {sensor_driver::kFreeRVGMemory, "FreeRVGMemory", (void*)&phosphorlink::FreeRVGMemory},
    {sensor_driver::kInitRVGAcquiry, "InitRVGAcquiry", (void*)&phosphorlink::InitRVGAcquiry},
    {sensor_driver::kStartRVGAcquiry, "StartRVGAcquiry", (void*)&phosphorlink::StartRVGAcquiry},
    {sensor_driver::kTestRVGAcquiry, "TestRVGAcquiry", (void*)&phosphorlink::TestRVGAcquiry},
    {sensor_driver::kGetRVGBufferHandle, "GetRVGBufferHandle", (void*)&phosphorlink::GetRVGBufferHandle},
    {sensor_driver::kStopRVGAcquiry, "StopRVGAcquiry", (void*)&phosphorlink::StopRVGAcquiry},
    {sensor_driver::kGrabRVGPCIImage, "GrabRVGPCIImage", (void*)&phosphorlink::GrabRVGPCIImage},
    {sensor_driver::kConfigDialog, "DigoraConfigDlg", (void*)&phosphorlink::DigoraConfigDlg}, )
ZW_MODULE_ENTRY(PhosphorLinkMain)

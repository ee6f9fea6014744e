// The entries of the Visualix plug-in, by ordinal and name.
#include "visualixlink.h"
#include "sensor_driver.h"
#include "zw/module.h"

namespace {

// Attach registers the window class that InitRVGMemory needs, so it has to run on process attach,
// before any entry is called. Thread notifications are ignored, and TRUE goes back whatever Attach
// achieved.
BOOL VisualixLinkMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) visualixlink::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) visualixlink::Detach();
    return TRUE;
}

} // namespace

// The cast to void* drops each function's signature, so the compiler cannot notice when an entry's
// parameters stop matching what its callers pass; change both together.
ZW_MODULE_EXPORTS(
    {sensor_driver::kInitRVGMemory, "InitRVGMemory", (void*)&visualixlink::InitRVGMemory},
    {sensor_driver::kFreeRVGMemory, "FreeRVGMemory", (void*)&visualixlink::FreeRVGMemory},
    {sensor_driver::kInitRVGAcquiry, "InitRVGAcquiry", (void*)&visualixlink::InitRVGAcquiry},
    {sensor_driver::kStartRVGAcquiry, "StartRVGAcquiry", (void*)&visualixlink::StartRVGAcquiry},
    {sensor_driver::kTestRVGAcquiry, "TestRVGAcquiry", (void*)&visualixlink::TestRVGAcquiry},
    {sensor_driver::kGetRVGBufferHandle, "GetRVGBufferHandle", (void*)&visualixlink::GetRVGBufferHandle},
    {sensor_driver::kStopRVGAcquiry, "StopRVGAcquiry", (void*)&visualixlink::StopRVGAcquiry},
    {sensor_driver::kGrabRVGPCIImage, "GrabRVGPCIImage", (void*)&visualixlink::GrabRVGPCIImage},
    {sensor_driver::kConfigDialog, "VixConfigDlg", (void*)&visualixlink::VixConfigDlg}, )
ZW_MODULE_ENTRY(VisualixLinkMain)

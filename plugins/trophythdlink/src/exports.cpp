// The entries of the RVG-THD card plug-in, by ordinal and name.
#include "sensor_driver.h"
#include "thd_card.h"
#include "zw/module.h"

namespace {

// Keeps the instance handle on load, for creating the dialog later, and on unload frees the frame
// buffer in case the host has not done so.
BOOL ThdLinkMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) thd::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) thd::FreeRVGMemory();
    return TRUE;
}

} // namespace

// Each entry is bound to an ordinal from sensor_driver as well as a name, and the tests look
// entries up by ordinal.
ZW_MODULE_EXPORTS(
    {sensor_driver::kInitRVGMemory, "InitRVGMemory", (void*)&thd::InitRVGMemory},
    {sensor_driver::kFreeRVGMemory, "FreeRVGMemory", (void*)&thd::FreeRVGMemory},
    {sensor_driver::kInitRVGAcquiry, "InitRVGAcquiry", (void*)&thd::InitRVGAcquiry},
    {sensor_driver::kStartRVGAcquiry, "StartRVGAcquiry", (void*)&thd::StartRVGAcquiry},
    {sensor_driver::kTestRVGAcquiry, "TestRVGAcquiry", (void*)&thd::TestRVGAcquiry},
    {sensor_driver::kGetRVGBufferHandle, "GetRVGBufferHandle", (void*)&thd::GetRVGBufferHandle},
    {sensor_driver::kStopRVGAcquiry, "StopRVGAcquiry", (void*)&thd::StopRVGAcquiry},
    {sensor_driver::kGrabRVGPCIImage, "GrabRVGPCIImage", (void*)&thd::GrabRVGPCIImage}, )
ZW_MODULE_ENTRY(ThdLinkMain)

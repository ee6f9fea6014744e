// The entries of the RVG PCI plug-in, by ordinal and name.
#include "sensor_driver.h"
#include "trophypcilink.h"
#include "zw/module.h"

namespace {

// Ties the plug-in's set-up and clean-up to the loading and unloading of the module. Thread
// notices pass without effect, and the answer is TRUE in each case, so an attach is not refused
// here.
BOOL TrophyPciMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) trophypcilink::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) trophypcilink::Detach();
    return TRUE;
}

} // namespace

using namespace sensor_driver;
// Each row joins an ordinal, a name and a function. Callers may look an entry up by its name, so
// spellings such as "GetRVGBufferLinearAdress" have to stay as they are.
ZW_MODULE_EXPORTS(
    {kInitRVGMemory, "InitRVGMemory", (void*)&trophypcilink::InitRVGMemory},
    {kFreeRVGMemory, "FreeRVGMemory", (void*)&trophypcilink::FreeRVGMemory},
    {kInitRVGAcquiry, "InitRVGAcquiry", (void*)&trophypcilink::InitRVGAcquiry},
    {kStartRVGAcquiry, "StartRVGAcquiry", (void*)&trophypcilink::StartRVGAcquiry},
    {kTestRVGAcquiry, "TestRVGAcquiry", (void*)&trophypcilink::TestRVGAcquiry},
    {kGetRVGBufferLinearAdress, "GetRVGBufferLinearAdress", (void*)&trophypcilink::GetRVGBufferLinearAdress},
    {kGetRVGBufferHandle, "GetRVGBufferHandle", (void*)&trophypcilink::GetRVGBufferHandle},
    {kStopRVGAcquiry, "StopRVGAcquiry", (void*)&trophypcilink::StopRVGAcquiry},
    {kGrabRVGPCIImage, "GrabRVGPCIImage", (void*)&trophypcilink::GrabRVGPCIImage}, )
ZW_MODULE_ENTRY(TrophyPciMain)

// The entries of the RVG PC plug-in, by ordinal and name.
#include "sensor_driver.h"
#include "trophypclink.h"
#include "zw/module.h"

namespace {

BOOL TrophyPcMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Loading is the one reason handled; unloading sends nothing to the server, which is why it
    // keeps running.
    if (reason == DLL_PROCESS_ATTACH) trophypclink::Attach(instance);
    return TRUE;
}

} // namespace

using namespace sensor_driver;
// Each row gives an entry its ordinal and its name. The void* casts drop the signature, so a
// changed parameter list must be matched in the Proc types callers cast to.
ZW_MODULE_EXPORTS(
    {kInitRVGMemory, "InitRVGMemory", (void*)&trophypclink::InitRVGMemory},
    {kFreeRVGMemory, "FreeRVGMemory", (void*)&trophypclink::FreeRVGMemory},
    {kInitRVGAcquiry, "InitRVGAcquiry", (void*)&trophypclink::InitRVGAcquiry},
    {kStartRVGAcquiry, "StartRVGAcquiry", (void*)&trophypclink::StartRVGAcquiry},
    {kTestRVGAcquiry, "TestRVGAcquiry", (void*)&trophypclink::TestRVGAcquiry},
    {kGetRVGBufferHandle, "GetRVGBufferHandle", (void*)&trophypclink::GetRVGBufferHandle},
    {kStopRVGAcquiry, "StopRVGAcquiry", (void*)&trophypclink::StopRVGAcquiry},
    {kGrabRVGPCIImage, "GrabRVGPCIImage", (void*)&trophypclink::GrabRVGPCIImage}, )
ZW_MODULE_ENTRY(TrophyPcMain)

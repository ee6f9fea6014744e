// The entries of the Planmeca intra-oral plug-in, by ordinal and name.
#include "config_dialog.h"
#include "intralink.h"
#include "zw/module.h"


namespace {

// Attach stores the module handle that the strings, the window class and the dialog are looked up
// with, so it has to run before the exported entries. Detach undoes it at unload. Thread
// notifications pass through with TRUE.
BOOL IntraLinkMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) planmecaintralink::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) planmecaintralink::Detach();
    return TRUE;
}

} // namespace

// Each row ties an ordinal, a name and a function together, so a caller can look an entry up
// either way. The dialog procedure has the literal ordinal 31, while the other ordinals come from
// sensor_driver.
ZW_MODULE_EXPORTS(
    {sensor_driver::kInitRVGMemory, "InitRVGMemory", (void*)&planmecaintralink::InitRVGMemory},
    {sensor_driver::kFreeRVGMemory, "FreeRVGMemory", (void*)&planmecaintralink::FreeRVGMemory},
    {sensor_driver::kInitRVGAcquiry, "InitRVGAcquiry", (void*)&planmecaintralink::InitRVGAcquiry},
    {sensor_driver::kStartRVGAcquiry, "StartRVGAcquiry", (void*)&planmecaintralink::StartRVGAcquiry},
    {sensor_driver::kTestRVGAcquiry, "TestRVGAcquiry", (void*)&planmecaintralink::TestRVGAcquiry},
    {sensor_driver::kGetRVGBufferHandle, "GetRVGBufferHandle",
     (void*)&planmecaintralink::GetRVGBufferHandle},
    {sensor_driver::kStopRVGAcquiry, "StopRVGAcquiry", (void*)&planmecaintralink::StopRVGAcquiry},
    {sensor_driver::kGrabRVGPCIImage, "GrabRVGPCIImage", (void*)&planmecaintralink::GrabRVGPCIImage},
    {sensor_driver::kConfigDialog, "DIDAPIConfigDlg", (void*)&planmecaintralink::DIDAPIConfigDlg},
    {31, "DIDAPICONFIGDLGPROC", (void*)&planmecaintralink::DIDAPICONFIGDLGPROC}, )
ZW_MODULE_ENTRY(IntraLinkMain)

// The entries of the test sensor, by ordinal and name.
#include "test_sensor.h"
#include "zw/module.h"

namespace {

// Attach runs while the library is being loaded, so the module handle and texts are in place
// before a caller can reach an entry. Thread notifications match neither test and just return
// TRUE.
BOOL TestSensorMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) testsensor::Attach(instance);
    if (reason == DLL_PROCESS_DETACH) testsensor::Detach();
    return TRUE;
}

} // namespace

// Each row ties an ordinal from sensor_driver to a name and a function. The cast to void* drops
// the signature, so the compiler won't notice when a function here stops matching the type its
// callers use; change both together.
ZW_MODULE_EXPORTS(
    {sensor_driver::kInitRVGMemory, "InitRVGMemory", (void*)&testsensor::InitRVGMemory},
    {sensor_driver::kFreeRVGMemory, "FreeRVGMemory", (void*)&testsensor::FreeRVGMemory},
    {sensor_driver::kInitRVGAcquiry, "InitRVGAcquiry", (void*)&testsensor::InitRVGAcquiry},
    {sensor_driver::kStartRVGAcquiry, "StartRVGAcquiry", (void*)&testsensor::StartRVGAcquiry},
    {sensor_driver::kTestRVGAcquiry, "TestRVGAcquiry", (void*)&testsensor::TestRVGAcquiry},
    {sensor_driver::kGetRVGBufferLinearAdress, "GetRVGBufferLinearAdress",
     (void*)&testsensor::GetRVGBufferLinearAdress},
    {sensor_driver::kGetRVGBufferHandle, "GetRVGBufferHandle",
     (void*)&testsensor::GetRVGBufferHandle},
    {sensor_driver::kStopRVGAcquiry, "StopRVGAcquiry", (void*)&testsensor::StopRVGAcquiry},
    {sensor_driver::kGrabRVGPCIImage, "GrabRVGPCIImage", (void*)&testsensor::GrabRVGPCIImage},
    {sensor_driver::kConfigDialog, "ConfigDialog", (void*)&testsensor::ConfigDialog},
    {sensor_driver::kGetImageLevel, "GetImageLevel", (void*)&testsensor::GetImageLevel}, )
ZW_MODULE_ENTRY(TestSensorMain)

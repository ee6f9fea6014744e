// What the sensor plug-ins' tests share: the plug-in's sensor driver entries
// called by ordinal, as the workstation calls them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "sensor_driver.h"
#include "win/modules.h"

namespace devkit_test {

class SensorEntries {
  protected:
    // The entry exported as `ordinal` by the loaded plug-in; a failure when
    // there is none.
    template <class Proc>
    Proc entry(std::uint16_t ordinal) {
        auto p = reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
        EXPECT_TRUE(p) << ordinal;
        return p;
    }
    DWORD init_memory() { return entry<sensor_driver::InitRVGMemoryProc>(sensor_driver::kInitRVGMemory)(HWND{}); }
    DWORD free_memory() { return entry<sensor_driver::FreeRVGMemoryProc>(sensor_driver::kFreeRVGMemory)(); }
    DWORD init_acquiry(DWORD port) {
        return entry<sensor_driver::InitRVGAcquiryProc>(sensor_driver::kInitRVGAcquiry)(port);
    }
    DWORD start_acquiry() { return entry<sensor_driver::StartRVGAcquiryProc>(sensor_driver::kStartRVGAcquiry)(); }
    std::int16_t test_acquiry() {
        return sensor_driver::as_i16(entry<sensor_driver::TestRVGAcquiryProc>(sensor_driver::kTestRVGAcquiry)());
    }
    HGLOBAL buffer() {
        return entry<sensor_driver::GetRVGBufferHandleProc>(sensor_driver::kGetRVGBufferHandle)();
    }
    DWORD stop_acquiry() { return entry<sensor_driver::StopRVGAcquiryProc>(sensor_driver::kStopRVGAcquiry)(); }
    DWORD grab() { return entry<sensor_driver::GrabRVGPCIImageProc>(sensor_driver::kGrabRVGPCIImage)(HWND{}); }

    HMODULE module{};
};

} // namespace devkit_test

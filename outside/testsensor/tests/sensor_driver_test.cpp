// How the workstation reads the sensor entries' arguments and results.
#include "sensor_driver.h"

#include <gtest/gtest.h>

namespace {

namespace sd = sensor_driver;

// The low ten bits give the I/O base, so 0x2FFF yields 0x3FF with bits 10 and 11 dropped. The
// cable mode comes from the bits above: 2 selects mode 2, while 0, 1 and 3 give mode 1.
TEST(SensorDriverWords, ConfigurationWordResultsAndLevelByte) {
    const struct {
        DWORD word;
        std::uint16_t io_base;
        int cable;
    } words[] = {
        {0x00001300, 0x300, 1}, {0x00002300, 0x300, 2}, {0x00003300, 0x300, 1},  // 3 counts as 1
        {0x00000000, 0x000, 1}, {0xFFFF2FFF, 0x3FF, 2},
    };
    for (const auto& w : words) {
        EXPECT_EQ(sd::card_io_base(w.word), w.io_base) << std::hex << w.word;
        EXPECT_EQ(sd::trigger_cable_mode(w.word), w.cable) << std::hex << w.word;
    }

    EXPECT_EQ(sd::as_i16(0xFFFFFFFF), sd::kTestImageWaiting);
    EXPECT_EQ(sd::as_i16(0x0000FFFE), sd::kTestStatusWaiting);  // only the low half counts
    EXPECT_EQ(sd::as_i16(0x00010000), 0);
    EXPECT_EQ(sd::low16(0xABCD1234), 0x1234);

    EXPECT_EQ(sd::stored_level(sd::kLevelPreset), 0);  // no level
    EXPECT_EQ(sd::stored_level(130), 2);
    // The stored level is the byte less 128, wrapped to eight bits: 130 gives 2, and 100 gives
    // -28, which becomes 228.
    EXPECT_EQ(sd::stored_level(100), 228);  // modulo 256
}

// These tables decide how a raw result is interpreted, so an entry whose result changes width or
// sign needs its kind changed as well.
TEST(SensorDriverWords, ResultKindsAndArgumentCounts) {
    EXPECT_EQ(sd::result_kind(sd::kInitRVGAcquiry), sd::ReadsAs::Whole32);
    EXPECT_EQ(sd::result_kind(sd::kInitRVGMemory), sd::ReadsAs::Whole32);
    for (auto n : {sd::kStartRVGAcquiry, sd::kTestRVGAcquiry, sd::kGrabRVGPCIImage})
        EXPECT_EQ(sd::result_kind(n), sd::ReadsAs::Signed16) << n;
    EXPECT_EQ(sd::result_kind(sd::kGetRVGBufferHandle), sd::ReadsAs::ImageBlock);
    EXPECT_EQ(sd::result_kind(sd::kStopRVGAcquiry), sd::ReadsAs::Ignored);

    EXPECT_EQ(sd::argument_count(sd::kSetRvgConfig), 6);
    EXPECT_EQ(sd::argument_count(sd::kDisplayDIBImage), 8);
    EXPECT_EQ(sd::argument_count(sd::kAddDibToStatus), 3);
    EXPECT_EQ(sd::argument_count(sd::kGetImageLevel), 1);
    EXPECT_EQ(sd::argument_count(sd::kTestRVGAcquiry), 0);
    // An unknown ordinal gives -1, because 0 is a real count, as for TestRVGAcquiry.
    EXPECT_EQ(sd::argument_count(99), -1);
}

}  // namespace

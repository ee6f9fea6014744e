// The two exposure lines a printed panoramic carries.
#include <gtest/gtest.h>

#include <string>

#include "pano_driver.h"
#include "pano_exposure_lines.h"

namespace {

// Fills the named fields and hands back the whole structure, whose bytes member is what the
// function under test reads. Fields not set here stay 0, and the offset keeps its sign.
pano_driver::PanoExpoData exposure(int program, int offset, int kv, int ma, std::uint32_t ms, int child = 0,
                                   int size = 0, int arch = 0) {
    pano_driver::PanoExpoData d{};
    d.b.program = static_cast<std::uint16_t>(program);
    d.b.sinus_offset = static_cast<std::int16_t>(offset);
    d.b.voltage = static_cast<std::uint16_t>(kv);
    d.b.current = static_cast<std::uint16_t>(ma);
    d.b.time_ms = ms;
    d.b.child = static_cast<std::uint8_t>(child);
    d.b.size = static_cast<std::uint8_t>(size);
    d.b.arch = static_cast<std::uint8_t>(arch);
    return d;
}

TEST(PanoExposureLines, ProgramOffsetAndExposureMakeTheFirstLine) {
    // Seconds are rounded to the nearest with halves going up: 499 ms prints 0s, 500 ms 1s and
    // 11600 ms 12s. The current has at least two digits, so 8 prints as 08. Whether an offset is
    // shown depends on the program: 3 is left out for program 3 but printed for program 12.
    const struct {
        pano_driver::PanoExpoData data;
        std::string line1;
    } cases[] = {
        {exposure(3, -7, 70, 10, 11600), "Sinus           -7 - ( 70kV 10mA 12s )"},
        {exposure(3, 7, 70, 10, 499), "Sinus           +7 - ( 70kV 10mA 0s )"},
        {exposure(3, 0, 70, 10, 500), "Sinus            0 - ( 70kV 10mA 1s )"},
        {exposure(3, 3, 70, 10, 500), "Sinus            - ( 70kV 10mA 1s )"}, // no suffix for other offsets
        {exposure(4, -3, 66, 8, 14200), "Lat. sinus L    -3 - ( 66kV 08mA 14s )"},
        {exposure(12, 3, 66, 8, 14200), "Lat. sinus R    +3 - ( 66kV 08mA 14s )"},
        {exposure(0, -7, 70, 8, 14200), "Std panoramic    - ( 70kV 08mA 14s )"},
        {exposure(17, 0, 70, 8, 14200), " - ( 70kV 08mA 14s )"}, // no name beyond the table
    };
    for (const auto& c : cases) {
        std::string line1, line2;
        PanoExposureLines(c.data.bytes, &line1, &line2);
        EXPECT_EQ(line1, c.line1);
    }
}

TEST(PanoExposureLines, BuildSizeAndArchMakeTheSecondLine) {
    // Size and arch are stored from 0 and printed from 1, so 2 prints as 3. Values outside the
    // range, such as 9 and 7, print as 1, and any child value other than 0 tested here counts as a
    // child.
    const struct {
        int child, size, arch;
        std::string line2;
    } cases[] = {
        {0, 0, 0, "Adult - Size:1 - Arch type:1 "},
        {1, 1, 1, "Child - Size:2 - Arch type:2 "},
        {5, 2, 2, "Child - Size:3 - Arch type:3 "},
        {0, 9, 7, "Adult - Size:1 - Arch type:1 "},
    };
    for (const auto& c : cases) {
        std::string line1, line2;
        // Both outputs are passed, but only the second line is compared.
        PanoExposureLines(exposure(0, 0, 70, 8, 1000, c.child, c.size, c.arch).bytes, &line1, &line2);
        EXPECT_EQ(line2, c.line2);
    }
}

} // namespace

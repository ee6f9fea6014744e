// The program line of a panoramic item: the unit's program name when the
// exposure block holds a current and a time, else "Prog " with the program
// as one character; the TWAIN source only with a plausible length.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "pano_driver.h"
#include "radio_info.h"
#include "thumbnail_item.h"

namespace {

struct ProgramCase {
    const char* name;
    std::uint8_t source;
    std::uint8_t mode;
    bool exposure;       // current and time set (layout B)
    std::int32_t length; // the 32-bit value at +14
    std::string line;
};

RadioInfo panoramic(const ProgramCase& c) {
    RadioInfo r{};
    r.kind = radio_info::kKindPanoramic;
    r.exposure_data[0] = c.source;
    r.exposure_data[1] = c.mode;
    if (c.exposure) {
        const std::uint16_t current = 80;
        const std::uint32_t time = 16000;
        std::memcpy(r.exposure_data + offsetof(pano_driver::ExposureB, current), &current,
                    sizeof current);
        std::memcpy(r.exposure_data + offsetof(pano_driver::ExposureB, time_ms), &time,
                    sizeof time);
    }
    if (c.length) std::memcpy(r.exposure_data + 14, &c.length, sizeof c.length);
    return r;
}

TEST(ThumbnailItem, PanoramicProgramLineByTheExposureBlock) {
    const ProgramCase cases[] = {
        {"first program with data", 1, 'A', true, 0, "Std panoramic   "},
        {"last program with data", 17, 'A', true, 0, "Implant4        "},
        {"first program without data", 1, 'A', false, 0, "Prog 1 - Mode A"},
        {"program 12 without data", 12, 'B', false, 0, "Prog < - Mode B"},
        {"program 17 without data", 17, '2', false, 0, "Prog A - Mode 2"},
        {"scanner, length 1", 255, 0, false, 1, "Pano Scanner"},
        {"scanner, length 32766", 255, 0, false, 32766, "Pano Scanner"},
        {"scanner, length 32767", 255, 0, false, 32767, ""},
        {"scanner, length 0", 255, 0, false, 0, ""},
        {"scanner, negative length", 255, 0, false, -5, ""},
        {"no source", 0, 'A', true, 0, ""},
        {"program 18", 18, 'A', true, 0, ""},
        {"Planmeca", 'M', 'S', false, 0, ""},
        {"import", 254, 'S', false, 0, ""},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanoramicProgramLine(panoramic(c)), c.line);
    }
}

} // namespace

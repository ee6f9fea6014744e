// The record and table texts of the display commands, and the server's
// reading of them back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "radio_info.h"
#include "rvg32016/monitor_command.h"
#include "rvg_texts.h"

namespace {

using trophy32klink::LutNibbleText;
using trophy32klink::RadioInfoText;

// Builds a plain record, lets the case change it, then copies out the raw bytes. Members not set
// here stay zero, and fill runs last so that it can override any of them.
std::array<BYTE, radio_info::kSize> record_with(void (*fill)(RadioInfo&)) {
    RadioInfo r{};
    r.kind = 7;
    std::memcpy(r.tooth, "36", 2);
    // Nine bytes take in the zero after the eight characters; the date's eleven do the same.
    std::memcpy(r.base_name, "A0000012", 9);
    std::memcpy(r.date, "04/05/2021", 11);
    std::memset(r.text1, ' ', sizeof r.text1);
    std::memset(r.text2, ' ', sizeof r.text2);
    std::memcpy(r.text1, "carie", 5);
    r.width = 640;
    r.height = 480;
    fill(r);
    std::array<BYTE, radio_info::kSize> bytes{};
    std::memcpy(bytes.data(), &r, sizeof r);
    return bytes;
}

// Writes low byte first at a raw offset, the order in which RadioInfoText reads: 0x8000 is stored
// as 00 80.
void set16(RadioInfo& r, std::size_t offset, std::uint16_t v) {
    auto* p = reinterpret_cast<BYTE*>(&r);
    p[offset] = static_cast<BYTE>(v);
    p[offset + 1] = static_cast<BYTE>(v >> 8);
}

// Sizes are expected in hex: 640 is 280 and 480 is 1e0. Blanks in the free texts are kept, so
// "carie" is followed by ten.
TEST(RadioInfoText, FieldsAsTheMonitorReadsThem) {
    struct Case {
        const char* what;
        void (*fill)(RadioInfo&);
        const char* expected;
    };
    const std::string pad(10, ' ');
    const Case cases[] = {
        {"a plain record", [](RadioInfo&) {},
         "7|280|1e0|A0000012|04/05/2021|36|carie          |               |0|0"},
        {"kind 0x80 and negative sizes sign-extended",
         [](RadioInfo& r) {
             r.kind = 0x80;
             r.width = 0xFFFF;
             set16(r, 184, 0x8000);
             set16(r, 186, 0x7FFF);
         },
         "ffffff80|ffffffff|1e0|A0000012|04/05/2021|36|carie          |               |ffff8000|7fff"},
        {"texts that fill their fields stop at each field's end",
         [](RadioInfo& r) {
             // Nine letters leave no zero byte in the field, so only the length limit can end the
             // text.
             std::memcpy(r.base_name, "ABCDEFGHI", 9);
             std::memset(r.date, '9', sizeof r.date);
             std::memset(r.text1, 'x', sizeof r.text1);
             std::memset(r.text2, 'y', sizeof r.text2);
             // Filled so that a date read past its end would show a 'z' instead of stopping at a
             // zero byte.
             std::memset(r.reserved26, 'z', 2);
         },
         "7|280|1e0|ABCDEFGHI|99999999999|36|xxxxxxxxxxxxxxx|yyyyyyyyyyyyyyy|0|0"},
        {"a bar in a text becomes a blank",
         [](RadioInfo& r) {
             // Overwrites the start of "carie", giving "a|bie" and then "a bie".
             std::memcpy(r.text1, "a|b", 3);
             std::memcpy(r.text2, "|", 1);
             r.base_name[1] = '|';
         },
         "7|280|1e0|A 000012|04/05/2021|36|a bie          |               |0|0"},
    };
    for (const Case& c : cases) {
        const auto bytes = record_with(c.fill);
        const std::string text = RadioInfoText(bytes);
        EXPECT_EQ(text, c.expected) << c.what;
        // The server reads ten fields back, whatever the texts held.
        EXPECT_EQ(rvg32016::SplitCommand(text).size(), 10u) << c.what;
    }
}

TEST(RadioInfoText, NoRecordGivesZeroFields) {
    // With no bytes at all, numbers read as 0 and texts as empty, but the nine bars remain.
    EXPECT_EQ(RadioInfoText({}), "0|0|0||||||0|0");
}

TEST(LutNibbleText, LowNibbleFirstAndReadBack) {
    std::array<BYTE, 256> all_ff;
    all_ff.fill(0xFF);
    // 0xFF has two nibbles of 15, and '0' + 15 is '?'.
    EXPECT_EQ(LutNibbleText(all_ff), std::string(512, '?'));

    std::array<BYTE, 256> ramp;
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<BYTE>(i);
    const std::string text = LutNibbleText(ramp);
    ASSERT_EQ(text.size(), 512u);
    // Bytes 0, 1 and 2 give "00", "10" and "20", which shows the low nibble comes first.
    EXPECT_EQ(text.substr(0, 6), "001020");
    EXPECT_EQ(text.substr(2 * 0x5A, 2), ":5");
    const auto back = rvg32016::DecodeLutNibbles(text);
    ASSERT_TRUE(back);
    // Decoding must give the ramp back, so each of the 256 byte values survives the round trip.
    EXPECT_TRUE(std::equal(back->begin(), back->end(), ramp.begin()));

    // 511 characters are too few. The next text has the right length, but '@' is 0x40, one above
    // the highest nibble character.
    EXPECT_FALSE(rvg32016::DecodeLutNibbles(text.substr(1)));
    EXPECT_FALSE(rvg32016::DecodeLutNibbles(std::string(511, '0') + "@"));
}

} // namespace

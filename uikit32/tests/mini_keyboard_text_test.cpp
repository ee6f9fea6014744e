// The mini keyboard's conversion texts: digits read as one number, numbers
// written with their separator, the buttons' captions.
#include <gtest/gtest.h>

#include "mini_keyboard_text.h"

namespace uikit32 {
namespace {

// Pins how amount text becomes a number and back: punctuation and signs drop out on reading, and
// the writer puts the separator back and pads with zeros, so 1 with two decimals is 0,01.
TEST(MiniKeyboardText, DigitsReadTogether) {
    EXPECT_EQ(DigitsValue("100,00"), 10000u);
    EXPECT_EQ(DigitsValue("1 234,5"), 12345u);
    EXPECT_EQ(DigitsValue("-0,05"), 5u);
    EXPECT_EQ(DigitsValue(""), 0u);
    EXPECT_EQ(DigitsValue("99999999999999"), 0xFFFFFFFFu) << "stops at 32 bits";
}

TEST(MiniKeyboardText, SeparatorBeforeTheLastDigits) {
    struct Case {
        std::uint32_t value;
        // Zero means no separator at all: 42 stays "42".
        int decimals;
        char separator;
        const char* text;
    } cases[] = {
        {1524, 2, ',', "15,24"}, {1, 2, ',', "0,01"}, {0, 2, '.', "0.00"},
        {7, 3, ',', "0,007"},    {42, 0, ',', "42"},  {4294967295u, 2, '.', "42949672.95"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalText(c.value, c.decimals, c.separator), c.text) << c.value;
}

TEST(MiniKeyboardText, ConversionCaptions) {
    EXPECT_EQ(ConversionCaption("%c=>\x80", 'F'), "F=>\x80");
    EXPECT_EQ(ConversionCaption("\x80=>%c", 'P'), "\x80=>P");
    // A lone percent sign without its c is no placeholder, so the caption comes back unchanged.
    EXPECT_EQ(ConversionCaption("%", 'F'), "%");
}

} // namespace
} // namespace uikit32

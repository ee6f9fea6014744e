// Colour texts of the settings files.
#include <gtest/gtest.h>

#include <vector>

#include "colour_spec.h"

namespace uikit32 {
namespace {

TEST(ColourSpec, ReadsTheThreeFormsAndLeavesWhatTheTextDoesNotGive) {
    struct Case {
        const char* text;
        COLORREF first;
        COLORREF second;
    };
    // Both outputs start with this value, so finding it afterwards shows that the text gave no
    // colour for that place.
    constexpr COLORREF kept = 0x123456;
    const std::vector<Case> cases = {
        {"1,RGB(255,0,0),0x00FF00", 0x0000FF, 0x00FF00},
        {"1,8421504,255", 0x808080, 255},
        {"0xC0C0C0,0X0000ff", 0xC0C0C0, 0x0000FF},
        {",RGB(1,2,3),RGB(4,5,6)", RGB(1, 2, 3), RGB(4, 5, 6)},
        {"RGB(1,2,3)RGB(4,5,6)", RGB(1, 2, 3), RGB(4, 5, 6)},
        {",RGB( 10 , 20 )", RGB(10, 20, 0), kept},
        {",RGB(256,257,-1)", RGB(0, 1, 255), kept},
        {",Rouge,0x10", kept, kept}, // a name stops the scan
        {"", kept, kept},
        {"abc", kept, kept},
        {",0x808080", 0x808080, kept},
    };
    // Red is the low byte, so RGB(255,0,0) reads as 0x0000FF. Parts wrap to a byte: 256, 257 and
    // -1 become 0, 1 and 255. A missing blue part counts as 0.
    for (const auto& c : cases) {
        COLORREF first = kept, second = kept;
        // The result is 1 even for texts that give no colour at all.
        EXPECT_EQ(ParseColourSpec(c.text, &first, &second), 1);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

TEST(ColourSpec, LeadingIntTakesSignAndDigitsAfterBlanks) {
    std::size_t used = 0;
    EXPECT_EQ(LeadingInt("  -12,5", &used), -12);
    // The count includes the blanks: two of them and "-12" make 5.
    EXPECT_EQ(used, 5u);
    EXPECT_EQ(LeadingInt("+7"), 7);
    EXPECT_EQ(LeadingInt("x1"), 0);
    EXPECT_EQ(LeadingInt(""), 0);
}

} // namespace
} // namespace uikit32

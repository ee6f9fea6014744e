// The host's command reader as a table.
#include <gtest/gtest.h>

#include <string>

#include "host_command.h"

namespace {

TEST(HostCommand, WordsAndHexadecimalNumbers) {
    struct Case {
        std::string text;
        std::string word;
        std::vector<std::uint32_t> numbers;
    };
    // The last two rows test the cut at 255 characters: 300 letters leave 255, and the "12" behind
    // 250 blanks starts at character 259 and is lost.
    const Case cases[] = {
        {"XrayOpen 1a2b", "XrayOpen", {0x1a2b}},
        {"XraySetCCX 2", "XraySetCCX", {2}},
        {"  XraySetAEC   10 ", "XraySetAEC", {0x10}},
        {"XrayGetCCX", "XrayGetCCX", {}},
        {"XrayOpen zz 12x", "XrayOpen", {0, 0x12}},
        {"XrayOpen 123456789", "XrayOpen", {0x23456789}},
        {"", "", {}},
        {std::string(300, 'A'), std::string(255, 'A'), {}},
        {"XrayOpen" + std::string(250, ' ') + "12", "XrayOpen", {}},
    };
    for (const Case& c : cases) {
        const auto read = trophypcihost::ReadHostCommand(c.text);
        EXPECT_EQ(read.word, c.word) << c.text;
        // The whole list is compared, so a number too many fails as well as a wrong one.
        EXPECT_EQ(read.numbers, c.numbers) << c.text;
    }
    // Read through number(), because the list is empty here and has no element 0.
    EXPECT_EQ(trophypcihost::ReadHostCommand("XraySetCCX").number(0), 0u) << "a missing number counts 0";
}

} // namespace

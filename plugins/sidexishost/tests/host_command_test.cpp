// The host's command reader: exact words, hexadecimal numbers, 255 characters.
#include <gtest/gtest.h>

#include <string>

#include "host_command.h"

namespace {

using namespace sidexishost;

TEST(ParseHostCommand, Table) {
    struct Case {
        std::string text;
        CommandWord word;
        std::uint32_t first;
    };
    // The last three rows test the cut at 255 characters. After 250 blanks 5 characters are left,
    // "ZWSDX", which is no command; after 240 the 15 of "ZWSDX_Configure" just fit; after 238 the
    // word and its blank take 16, leaving one digit, so 1234 is read as 1. Further up, several
    // blanks split like one, and a second number is ignored.
    const Case cases[] = {
        {"ZWSDX_Initialize", CommandWord::Initialize, 0},
        {"ZWSDX_Uninitialize", CommandWord::Uninitialize, 0},
        {"ZWSDX_AcquireXI 1a2b", CommandWord::AcquireXI, 0x1a2b},
        {"ZWSDX_AcquireXP   ff", CommandWord::AcquireXP, 0xff},
        {"ZWSDX_AcquireXC 10", CommandWord::AcquireXC, 0x10},
        {"ZWSDX_GetLastImage 0", CommandWord::GetLastImage, 0},
        {"ZWSDX_GetPanoExpoData 1234 3c", CommandWord::GetPanoExpoData, 0x1234},
        {"ZWSDX_Configure", CommandWord::Configure, 0},
        {"ZWSDX_AcquireXI zz", CommandWord::AcquireXI, 0},
        {"", CommandWord::None, 0},
        {"   ", CommandWord::None, 0},
        {"zwsdx_initialize", CommandWord::None, 0},
        {"ZWSDX_INITIALIZE", CommandWord::None, 0},
        {"ZWSDX_Initialized", CommandWord::None, 0},
        {"ZWSDX_AcquireXQ 12", CommandWord::None, 0},
        {std::string(250, ' ') + "ZWSDX_Initialize", CommandWord::None, 0},
        {std::string(240, ' ') + "ZWSDX_Configure", CommandWord::Configure, 0},
        {std::string(238, ' ') + "ZWSDX_AcquireXI 1234", CommandWord::AcquireXI, 0x1},
    };
    for (const Case& c : cases) {
        const HostCommandText command = ParseHostCommand(c.text);
        EXPECT_EQ(command.word, c.word) << '"' << c.text << '"';
        // After an unknown word the number is not read at all, so "ZWSDX_AcquireXQ 12" expects 0.
        EXPECT_EQ(command.first, c.first) << '"' << c.text << '"';
    }
}

} // namespace

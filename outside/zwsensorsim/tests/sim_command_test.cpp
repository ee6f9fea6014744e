/*
 * Feeds texts of both grammars to ReadCommand and checks the verb and arguments that come back.
 * Tables pair each text with its expected verb, and malformed texts sit beside valid ones with
 * Unknown as the result. The sensor table also expects the number 0 for refused texts, which shows
 * that no partly read argument leaks out.
 */
#include "zwsensorsim/sim_command.h"

#include <gtest/gtest.h>

namespace {

using namespace zwsensorsim;

TEST(SimCommand, SensorWordsAndTheirHexArgument) {
    const struct {
        const char* text;
        Verb verb;
        std::uint32_t number;
    } cases[] = {
        {"InitRVGMemory|1a2b", Verb::InitMemory, 0x1a2b},
        {"InitRVGAcquiry|ffff", Verb::InitAcquiry, 0xffff},
        {"InitRVGAcquiry|0", Verb::InitAcquiry, 0},
        {"FreeRVGMemory", Verb::FreeMemory, 0},
        {"StartRVGAcquiry", Verb::StartAcquiry, 0},
        {"TestRVGAcquiry", Verb::TestAcquiry, 0},
        {"GetRVGBufferHandle", Verb::GetBuffer, 0},
        {"StopRVGAcquiry", Verb::StopAcquiry, 0},
        {"GetImageLevel", Verb::GetLevel, 0},
        {"XrayClose", Verb::Close, 0},
        // Malformed: no argument, a stray one, not hex, too big, wrong case.
        {"InitRVGMemory", Verb::Unknown, 0},
        {"InitRVGMemory|", Verb::Unknown, 0},
        {"InitRVGMemory|12x", Verb::Unknown, 0},
        {"InitRVGMemory|100000000", Verb::Unknown, 0},
        {"TestRVGAcquiry|1", Verb::Unknown, 0},
        {"testrvgacquiry", Verb::Unknown, 0},
        {"", Verb::Unknown, 0},
    };
    for (const auto& c : cases) {
        const Command command = ReadCommand(c.text);
        // All rows share this check, so the text is printed to show which one failed.
        EXPECT_EQ(command.verb, c.verb) << c.text;
        EXPECT_EQ(command.number, c.number) << c.text;
    }
}

TEST(SimCommand, ControlCommandsSplitByTheCommandLineRules) {
    // The quotes keep the path with its space in one argument, and its backslashes stay as they
    // are because none stands before a quote.
    const Command expose = ReadCommand(R"(sim expose --image "C:\My images\a.bmp" --level 200)");
    EXPECT_EQ(expose.verb, Verb::Expose);
    EXPECT_EQ(expose.image_file, "C:\\My images\\a.bmp");
    EXPECT_EQ(expose.level, 200);

    const Command bare = ReadCommand("sim expose");
    EXPECT_EQ(bare.verb, Verb::Expose);
    EXPECT_TRUE(bare.image_file.empty());
    // No level given must differ from level 0, so the field is left unset.
    EXPECT_FALSE(bare.level);

    // The two spaces come back as one, since the text is split into words and joined again.
    EXPECT_EQ(ReadCommand("sim status Capteur  pret").text, "Capteur pret");
    EXPECT_EQ(ReadCommand("sim status").verb, Verb::Status);
    EXPECT_EQ(ReadCommand("sim status").text, "");
    EXPECT_EQ(ReadCommand("sim fail init").fail, FailTarget::Init);
    EXPECT_EQ(ReadCommand("sim fail grab").fail, FailTarget::Grab);

    // Several rows sit at a limit. 256 is one above the highest level, and -1 fails because the
    // number is read as unsigned. "sim" is too short to count as a control text and is looked up
    // as a sensor word, while "sim " passes that test but splits into a single argument. "quit
    // now" fails because quit takes no further words.
    const struct {
        const char* text;
        Verb verb;
    } cases[] = {
        {"sim unplug", Verb::Unplug},
        {"sim plug", Verb::Plug},
        {"sim log", Verb::Log},
        {"sim quit", Verb::Quit},
        {"sim quit now", Verb::Unknown},
        {"sim fail", Verb::Unknown},
        {"sim fail other", Verb::Unknown},
        {"sim expose --level 256", Verb::Unknown},
        {"sim expose --level", Verb::Unknown},
        {"sim expose --level -1", Verb::Unknown},
        {"sim expose --image", Verb::Unknown},
        {"sim expose --shine 3", Verb::Unknown},
        {"sim", Verb::Unknown},
        {"sim ", Verb::Unknown},
        {"simexpose", Verb::Unknown},
        {"sim dance", Verb::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadCommand(c.text).verb, c.verb) << c.text;
}

} // namespace

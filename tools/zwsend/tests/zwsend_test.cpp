// zwsend's command line, and the tool end to end: one zwsend holds the
// suite's window, others send to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "command_line.h"
#include "peer_process.h"
#include "zw/folders.h"

namespace {

using zw::desktop::test::PeerProcess;
using zwsend::Action;
using zwsend::Request;

std::variant<Request, std::string> parse(std::vector<std::string> args) {
    return zwsend::parse_command_line(args);
}

TEST(ZwsendCommandLine, ReadsEachCommand) {
    auto r = std::get<Request>(
        parse({"-t", "Lumoray", "settext", "XrstationLinkWndClass", "/P:1;/T:36"}));
    EXPECT_EQ(r.action, Action::SetText);
    EXPECT_EQ(r.class_name, "XrstationLinkWndClass");
    EXPECT_EQ(r.title, "Lumoray");
    EXPECT_EQ(r.text, "/P:1;/T:36");

    r = std::get<Request>(parse({"-w", "0x10005", "post", "WM_USER+199", "0", "-42"}));
    EXPECT_EQ(r.window, 0x10005u);
    EXPECT_EQ(r.message, "WM_USER+199");
    EXPECT_EQ(r.wparam, 0);
    EXPECT_EQ(r.lparam, -42);

    r = std::get<Request>(parse({"copydata", "visualixlinkClass", "13330", "image.dib"}));
    EXPECT_EQ(r.data_tag, 13330u);
    EXPECT_EQ(r.file, "image.dib");

    r = std::get<Request>(parse({"hold", "ZenlaSuite", "Zenla"}));
    EXPECT_EQ(r.action, Action::Hold);
    EXPECT_EQ(r.title, "Zenla");
}

TEST(ZwsendCommandLine, SaysWhatIsWrong) {
    const std::vector<std::string> bad[] = {
        {},
        {"shout", "X"},
        {"settext", "X"},
        {"settext"},
        {"post", "X"},
        {"post", "X", "WM_USER", "1", "2", "3"},
        {"post", "X", "WM_USER", "ten"},
        {"copydata", "X", "-1", "f"},
        {"-w"},
        {"-w", "0", "send", "WM_CLOSE"},
        {"-t", "A", "find", "X", "B"},
    };
    for (const auto& args : bad) {
        auto r = zwsend::parse_command_line(args);
        EXPECT_TRUE(std::holds_alternative<std::string>(r)) << (args.empty() ? "" : args[0]);
    }
}

TEST(ZwsendCommandLine, MessageNumbers) {
    auto reg = [](const std::string& name) { return name == "ZwPanoExpoData" ? 0xC012u : 0u; };
    struct Case {
        const char* text;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {"WM_USER+199", 1223},
        {"WM_USER", 0x400},
        {"WM_CLOSE", 0x10},
        {"2258", 2258},
        {"0x8D2", 2258},
        {"WM_APP+0x10", 0x8010},
        {"reg:ZwPanoExpoData", 0xC012},
        {"reg:Unknown", std::nullopt},
        {"reg:", std::nullopt},
        {"WM_USER+-1", std::nullopt},
        {"0x10000", std::nullopt},
        {"WM_FOO", std::nullopt},
        {"-5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(zwsend::message_number(c.text, reg), c.number) << c.text;
    EXPECT_EQ(zwsend::parse_number("-0x10"), -16);
    EXPECT_FALSE(zwsend::parse_number("12abc"));
    EXPECT_FALSE(zwsend::parse_number("--1"));
}

TEST(Zwsend, DrivesAWindowHeldByAnotherZwsend) {
    PeerProcess suite({"hold", "ZenlaSuiteTest", "Zenla"}, {}, "zwsend");
    auto handle = suite.line();
    ASSERT_TRUE(handle);
    ASSERT_NE(*handle, "0");

    auto run = [](std::vector<std::string> args) {
        PeerProcess sender(std::move(args), {}, "zwsend");
        auto out = sender.line();
        int code = sender.wait();
        return std::make_pair(out.value_or(""), code);
    };
    EXPECT_EQ(run({"find", "ZenlaSuiteTest"}), std::make_pair(*handle, 0));
    EXPECT_EQ(run({"settext", "ZenlaSuiteTest", "/P:12345;/T:36"}),
              std::make_pair(std::string("1"), 0));
    EXPECT_EQ(suite.line(), "settext /P:12345;/T:36");
    EXPECT_EQ(run({"-w", *handle, "gettext"}), std::make_pair(std::string("Zenla"), 0));
    // Accented text crosses as Windows-1252 and comes back.
    EXPECT_EQ(run({"settext", "ZenlaSuiteTest", "H\xC3\xA9l\xC3\xA8ne"}).second, 0);
    EXPECT_EQ(suite.line(), "settext H\xC3\xA9l\xC3\xA8ne");

    auto file = zw::user_root() / "image.bin";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(5000, 'x');
    EXPECT_EQ(run({"copydata", "ZenlaSuiteTest", "13330", file.string()}),
              std::make_pair(std::string("1"), 0));
    EXPECT_EQ(suite.line(), "copydata 13330 5000");

    EXPECT_EQ(run({"post", "ZenlaSuiteTest", "WM_USER+199", "0", "42"}),
              std::make_pair(std::string("1"), 0));
    EXPECT_EQ(suite.line(), "message 1223 0 42");
    EXPECT_EQ(run({"-t", "Zenla", "send", "ZenlaSuiteTest", "WM_USER", "301", "7"}),
              std::make_pair(std::string("0"), 0));
    EXPECT_EQ(suite.line(), "message 1024 301 7");

    // No such window: a clear message and a non-zero exit.
    EXPECT_EQ(run({"settext", "NoSuchClass", "x"}).second, 2);
    EXPECT_EQ(run({"-t", "Other", "find", "ZenlaSuiteTest"}).second, 2);

    EXPECT_EQ(run({"post", "ZenlaSuiteTest", "WM_CLOSE"}).second, 0);
    EXPECT_EQ(suite.line(), "close");
    EXPECT_EQ(suite.wait(), 0);
}

} // namespace

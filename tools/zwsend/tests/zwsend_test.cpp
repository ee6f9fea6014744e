// zwsend's command line, and the tool end to end: one zwsend holds the
// suite's window, others send to it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "command_line.h"
#include "peer_process.h"
#include "zw/folders.h"

namespace {

using zw::desktop::test::PeerProcess;
using zwsend::Action;
using zwsend::Request;

// How long a wait for the program may last before the test gives up: a
// bound for a program that is broken, never a pace the test counts on.
constexpr const char* kPatience = "60000";

// The variant holds a Request when the words were understood and a message when not. Tests that
// call std::get<Request> on a refused line get std::bad_variant_access, so a refusal shows as a
// failure there.
std::variant<Request, std::string> parse(std::vector<std::string> args) {
    return zwsend::parse_command_line(args);
}

TEST(ZwsendCommandLine, ReadsEachCommand) {
    // Options stand before the command; after it the first word is the window's class and the rest
    // belongs to the command.
    auto r = std::get<Request>(
        parse({"-t", "Lumoray", "settext", "XrstationLinkWndClass", "/P:1;/T:36"}));
    EXPECT_EQ(r.action, Action::SetText);
    EXPECT_EQ(r.class_name, "XrstationLinkWndClass");
    EXPECT_EQ(r.title, "Lumoray");
    EXPECT_EQ(r.text, "/P:1;/T:36");

    // With -w the window is already named by its handle, so no class word follows the command and
    // the next word is the message. The message stays text in the Request, while the two numbers
    // are parsed at once, sign included.
    r = std::get<Request>(parse({"-w", "0x10005", "post", "WM_USER+199", "0", "-42"}));
    EXPECT_EQ(r.window, 0x10005u);
    EXPECT_EQ(r.message, "WM_USER+199");
    EXPECT_EQ(r.wparam, 0);
    EXPECT_EQ(r.lparam, -42);

    r = std::get<Request>(parse({"copydata", "visualixlinkClass", "13330", "image.dib"}));
    EXPECT_EQ(r.data_tag, 13330u);
    EXPECT_EQ(r.file, "image.dib");

    // Here the title is the word after the class, with no -t.
    r = std::get<Request>(parse({"hold", "ZenlaSuite", "Zenla"}));
    EXPECT_EQ(r.action, Action::Hold);
    EXPECT_EQ(r.title, "Zenla");
}

TEST(ZwsendCommandLine, SaysWhatIsWrong) {
    // Each row must be refused whole: no words, an unknown command, missing or surplus words, a
    // word where a number belongs, a negative data tag, an option without its value, a zero
    // handle.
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
        // The first row is empty, so args[0] may be read for the failure text only after that
        // check.
        EXPECT_TRUE(std::holds_alternative<std::string>(r)) << (args.empty() ? "" : args[0]);
    }
}

TEST(ZwsendCommandLine, ReadsTheTestControlCommands) {
    // After the class come the point, the button, "double" and the modifiers. The -6 shows that a
    // negative coordinate is read as a number, not as an option.
    auto r = std::get<Request>(
        parse({"-c", "101", "click", "CtlDemoMain", "5", "-6", "right", "double", "Ctrl+Shift"}));
    EXPECT_EQ(r.action, Action::Click);
    EXPECT_EQ(r.control_id, 101);
    EXPECT_EQ(r.point, std::pair(5, -6));
    EXPECT_EQ(r.button, "right");
    EXPECT_TRUE(r.double_click);
    EXPECT_EQ(r.modifiers, "Ctrl+Shift");

    // A click without a point leaves it unset rather than 0,0, and the button falls back to left.
    r = std::get<Request>(parse({"click", "ZENLA"}));
    EXPECT_FALSE(r.point);
    EXPECT_EQ(r.button, "left");

    // Each word after the class is one key; a combination such as Ctrl+F5 stays a single entry.
    r = std::get<Request>(parse({"key", "ZENLA", "RETURN", "Ctrl+F5"}));
    EXPECT_EQ(r.keys, (std::vector<std::string>{"RETURN", "Ctrl+F5"}));

    r = std::get<Request>(parse({"drag", "ZENLA", "1", "2", "30", "40"}));
    EXPECT_EQ(r.point, std::pair(1, 2));
    EXPECT_EQ(r.point_to, std::pair(30, 40));
    EXPECT_EQ(r.button, "left");
    r = std::get<Request>(parse({"drag", "ZENLA", "1", "2", "30", "40", "right"}));
    EXPECT_EQ(r.button, "right");
    EXPECT_TRUE(r.drag_further.empty());
    // Pairs past the second are collected in drag_further in their order, and a last word that is
    // no number names the button. Here 1,2 and 5,6 are the first two pairs, so only -300,40 is
    // left over.
    r = std::get<Request>(parse({"drag", "ZENLA", "1", "2", "5", "6", "-300", "40", "right"}));
    EXPECT_EQ(r.drag_further, (std::vector<std::pair<int, int>>{{-300, 40}}));
    EXPECT_EQ(r.button, "right");

    r = std::get<Request>(parse({"-c", "114", "press", "ZENLA", "right"}));
    EXPECT_EQ(r.action, Action::Press);
    EXPECT_EQ(r.control_id, 114);
    EXPECT_EQ(r.button, "right");
    r = std::get<Request>(parse({"release", "ZENLA", "3", "4", "right"}));
    EXPECT_EQ(r.action, Action::Release);
    EXPECT_EQ(r.point, std::pair(3, 4));

    // With -p the process stands in for the window, so the word after idle is the quiet time and
    // not a class. The timeout left out reads as 10000 ms.
    r = std::get<Request>(parse({"-p", "4242", "idle", "50"}));
    EXPECT_EQ(r.pid, 4242u);
    EXPECT_EQ(r.quiet_ms, 50u);
    EXPECT_EQ(r.timeout_ms, 10000u);

    r = std::get<Request>(parse({"-p", "4242", "screen", "s.png"}));
    EXPECT_EQ(r.action, Action::Screen);
    EXPECT_EQ(r.file, "s.png");

    // Refused here are half a point, an odd count of drag coordinates, "double" on a drag or a
    // press, a key command without keys, and -p or -c with commands that don't take them.
    const std::vector<std::string> bad[] = {
        {"click", "X", "1"},
        {"click", "X", "sideways"},
        {"drag", "X", "1", "2", "3"},
        {"drag", "X", "1", "2", "3", "4", "sideways"},
        {"drag", "X", "1", "2", "3", "4", "double"},
        {"key", "X"},
        {"press", "X", "double"},
        {"release", "X", "Ctrl"},
        {"dump", "X"},
        {"-p", "12", "click", "X"},
        {"-p", "0", "idle"},
        {"-c", "5", "idle", "X"},
        {"-c", "5", "settext", "X", "t"},
        {"idle", "X", "10", "forever"},
    };
    for (const auto& args : bad)
        EXPECT_TRUE(std::holds_alternative<std::string>(parse(args))) << args[0] << " " << args[1];
}

TEST(ZwsendCommandLine, MessageNumbers) {
    // Plays the system's table of registered messages: 0 means the name is unknown, and
    // message_number must then give no number instead of message 0.
    auto reg = [](const std::string& name) { return name == "ZwPanoExpoData" ? 0xC012u : 0u; };
    // WM_USER is 0x400, or 1024, so WM_USER+199 is 1223; 0x8D2 and 2258 are one number in two
    // notations. 0x10000 is refused as the first value that no longer fits in 16 bits.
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
    // The sign goes before the 0x prefix, and the whole word must be a number: trailing letters or
    // a second sign give nothing.
    EXPECT_EQ(zwsend::parse_number("-0x10"), -16);
    EXPECT_FALSE(zwsend::parse_number("12abc"));
    EXPECT_FALSE(zwsend::parse_number("--1"));
}

TEST(Zwsend, DrivesAWindowHeldByAnotherZwsend) {
    PeerProcess suite({"hold", "ZenlaSuiteTest", "Zenla"}, {}, "zwsend");
    // The holder's first line is its window's handle. Reading it here also makes sure that the
    // window exists before any sender looks for it.
    auto handle = suite.line();
    ASSERT_TRUE(handle);
    ASSERT_NE(*handle, "0");

    // Starts one sender, takes the first line it prints (empty if none) and its exit code. It
    // returns after the sender has ended, so the commands below run strictly one after another.
    auto run = [](std::vector<std::string> args) {
        PeerProcess sender(std::move(args), {}, "zwsend");
        auto out = sender.line();
        int code = sender.wait();
        return std::make_pair(out.value_or(""), code);
    };
    EXPECT_EQ(run({"find", "ZenlaSuiteTest"}), std::make_pair(*handle, 0));
    EXPECT_EQ(run({"settext", "ZenlaSuiteTest", "/P:12345;/T:36"}),
              std::make_pair(std::string("1"), 0));
    // The holder prints one line for each thing it receives. They must be read in the order sent,
    // or each later check would see the line of an earlier command.
    EXPECT_EQ(suite.line(), "settext /P:12345;/T:36");
    // The title is still Zenla after the settext above: the holder reports the text it is sent but
    // keeps its own.
    EXPECT_EQ(run({"-w", *handle, "gettext"}), std::make_pair(std::string("Zenla"), 0));
    // Accented text crosses as Windows-1252 and comes back.
    EXPECT_EQ(run({"settext", "ZenlaSuiteTest", "H\xC3\xA9l\xC3\xA8ne"}).second, 0);
    EXPECT_EQ(suite.line(), "settext H\xC3\xA9l\xC3\xA8ne");

    auto file = zw::user_root() / "image.bin";
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so all 5000 bytes are on
    // disk before the sender opens the file.
    std::ofstream(file, std::ios::binary) << std::string(5000, 'x');
    EXPECT_EQ(run({"copydata", "ZenlaSuiteTest", "13330", file.string()}),
              std::make_pair(std::string("1"), 0));
    EXPECT_EQ(suite.line(), "copydata 13330 5000");

    EXPECT_EQ(run({"post", "ZenlaSuiteTest", "WM_USER+199", "0", "42"}),
              std::make_pair(std::string("1"), 0));
    EXPECT_EQ(suite.line(), "message 1223 0 42");
    // This sender prints 0 where the post above printed 1. The holder sees WM_USER as 1024.
    EXPECT_EQ(run({"-t", "Zenla", "send", "ZenlaSuiteTest", "WM_USER", "301", "7"}),
              std::make_pair(std::string("0"), 0));
    EXPECT_EQ(suite.line(), "message 1024 301 7");

    // No such window: a clear message and a non-zero exit.
    EXPECT_EQ(run({"settext", "NoSuchClass", "x"}).second, 2);
    // The class matches but the title doesn't, which counts as no window found: exit code 2 again.
    EXPECT_EQ(run({"-t", "Other", "find", "ZenlaSuiteTest"}).second, 2);

    // Closing the window ends the holder, so this comes after everything that needs it.
    EXPECT_EQ(run({"post", "ZenlaSuiteTest", "WM_CLOSE"}).second, 0);
    EXPECT_EQ(suite.line(), "close");
    EXPECT_EQ(suite.wait(), 0);
}

TEST(Zwsend, DrivesAProgramThroughItsTestControl) {
    auto folder = zw::user_root() / "zwsend-control";
    std::filesystem::create_directories(folder);
    // Written before the program starts, since its path is handed over in the environment below.
    std::ofstream(folder / "answers.txt") << "box IDYES Enregistrer\n";
    PeerProcess demo({},
                     {{"ZENLA_TEST_CONTROL", "1"},
                      {"ZENLA_TEST_FONT", "1"},
                      {"ZENLA_TEST_ANSWERS", (folder / "answers.txt").string()}},
                     "control_demo");
    // Unlike the helper of the test above, this one gathers every line until the output ends, as a
    // listing has many. It waits 60000 + 20000 ms, longer than the 60000 given to idle, so that
    // the tool gives up first and its exit code is still seen.
    auto run = [](std::vector<std::string> args) {
        PeerProcess sender(std::move(args), {}, "zwsend");
        std::string out;
        const auto patience = std::chrono::milliseconds(std::stoi(kPatience) + 20000);
        while (auto line = sender.line(patience)) out += *line + "\n";
        return std::make_pair(out, sender.wait(patience));
    };
    // The program is waited for by its process until it waits for input:
    // its window is up then, however long a loaded machine takes to start it.
    ASSERT_EQ(run({"-p", std::to_string(demo.pid()), "idle", "20", kPatience}).second, 0);
    EXPECT_EQ(run({"-t", "Demo", "find", "CtlDemoMain"}).second, 0);

    auto listed = run({"list", "CtlDemoMain"});
    EXPECT_EQ(listed.second, 0);
    // The tabs on both sides keep the match to whole fields, so an id such as 1001 can't pass for
    // 100.
    EXPECT_NE(listed.first.find("\tButton\t100\t"), std::string::npos) << listed.first;

    EXPECT_EQ(run({"-c", "100", "click", "CtlDemoMain"}).second, 0);
    // The click makes the program open a dialog; waiting for idle lets it appear before the
    // listing looks for it. #32770 is the system's class for dialogs.
    EXPECT_EQ(run({"idle", "CtlDemoMain", "20", kPatience}).second, 0);
    // A window's class names the program: every window of it is listed (the
    // card too); with -c only that control's tree.
    auto whole = run({"list", "CtlDemoMain"});
    EXPECT_EQ(whole.second, 0);
    EXPECT_NE(whole.first.find("\t#32770\t"), std::string::npos) << whole.first;
    EXPECT_NE(whole.first.find("\tCtlDemoMain\t"), std::string::npos) << whole.first;
    auto control = run({"-c", "100", "list", "CtlDemoMain"});
    EXPECT_EQ(control.second, 0);
    EXPECT_EQ(control.first.find("\t#32770\t"), std::string::npos) << control.first;
    EXPECT_NE(control.first.find("\tButton\t100\t"), std::string::npos) << control.first;
    // Text goes into control 101 of the dialog, RETURN confirms it, and the main window's control
    // 110 then shows what was entered. The newline in the expected text is the one run adds to
    // each line.
    EXPECT_EQ(run({"-t", "Fiche", "-c", "101", "type", "#32770", "Zo\xC3\xA9"}).second, 0);
    EXPECT_EQ(run({"-t", "Fiche", "key", "#32770", "RETURN"}).second, 0);
    EXPECT_EQ(run({"idle", "CtlDemoMain", "20", kPatience}).second, 0);
    EXPECT_EQ(run({"-c", "110", "text", "CtlDemoMain"}),
              std::make_pair(std::string("Zo\xC3\xA9 / \n"), 0));
    // A drag with the right button held: the program says so.
    EXPECT_EQ(run({"drag", "CtlDemoMain", "230", "20", "300", "30", "right"}).second, 0);
    EXPECT_EQ(run({"idle", "CtlDemoMain", "20", kPatience}).second, 0);
    EXPECT_EQ(run({"-c", "110", "text", "CtlDemoMain"}),
              std::make_pair(std::string("right 230,20 -> 300,30, 8 moves\n"), 0));

    auto png = folder / "main.png";
    EXPECT_EQ(run({"dump", "CtlDemoMain", png.string()}).second, 0);
    std::ifstream in(png, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG starts with the byte 0x89 and then these three letters, hence the offset of one. The
    // zeroed buffer makes a missing or short file fail the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // A control that isn't there exits with 2, like a missing window, while a key name that can't
    // be read exits with 1.
    EXPECT_EQ(run({"-c", "999", "click", "CtlDemoMain"}).second, 2);
    EXPECT_EQ(run({"key", "CtlDemoMain", "NoSuchKey"}).second, 1);

    // A program started without the control: exit code 4.
    PeerProcess hold({"hold", "ZwsendPlainWindow"}, {}, "zwsend");
    ASSERT_TRUE(hold.line());
    auto plain = run({"list", "ZwsendPlainWindow"});
    EXPECT_EQ(plain.second, 4);
}

} // namespace

// The simulator program with its control commands, each a process of its
// own, as a test script or a user runs them.
#include <gtest/gtest.h>

#include "peer_process.h"
#include "server_fixture.h"
#include "zwsensorsim/control_client.h"

namespace {

using zw::desktop::test::PeerProcess;
using namespace devkit::test;

// Runs `zwsensorsim ARGS`; its exit code and what it printed.
std::pair<int, std::string> control(std::vector<std::string> args) {
    PeerProcess p(std::move(args), {}, "zwsensorsim");
    std::string out;
    while (auto line = p.line()) out += *line + "\n";
    // The output is read to its end before the exit code is collected.
    return {p.wait(), out};
}

// Each test starts and ends with no simulator running and sets its own small picture size, so
// nothing carries over from one test to the next.
class ControlCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::attach_linked_modules();
        CloseSimulators();
        // With no readout time an exposed image can be seen by the very next TestRVGAcquiry.
        SetSensorSetting("ReadoutMs", "0");
        SetSensorSetting("Width", "64");
        SetSensorSetting("Height", "64");
    }
    void TearDown() override {
        CloseSimulators();
        ClearSensorSettings();
    }
};

TEST_F(ControlCommandTest, ExitCodesSayDoneNoSimulatorOrRefused) {
    EXPECT_EQ(control({"expose"}).first, zwsensorsim::kControlNoSimulator);
    // No simulator runs yet, but a wrong command is still expected to give the usage code: bad
    // words take precedence over the missing simulator.
    EXPECT_EQ(control({"dance"}).first, zwsensorsim::kControlUsage);
    EXPECT_EQ(control({"fail", "everything"}).first, zwsensorsim::kControlUsage);

    PeerProcess server({}, {}, "zwsensorsim");
    // The server is another process, so its window may appear some time after the start; sending
    // before that would find nothing.
    HWND simulator = WaitForWindow(kSimulatorClass);
    ASSERT_TRUE(simulator);
    EXPECT_EQ(control({"expose"}).first, zwsensorsim::kControlRefused); // not armed
    EXPECT_EQ(control({"status", "Capteur", "chaud"}).first, zwsensorsim::kControlDone);
    EXPECT_EQ(control({"unplug"}).first, zwsensorsim::kControlDone);

    // The plug-in's words, sent as it sends them.
    auto send = [&](const char* text) {
        // SendMessage returns once the window has handled the text, and its result is the
        // simulator's answer.
        return SendMessage(simulator, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    };
    // The sensor is still unplugged here, so arming is refused until the plug command below.
    EXPECT_EQ(send("InitRVGAcquiry|0"), 0);
    EXPECT_EQ(control({"plug"}).first, zwsensorsim::kControlDone);
    EXPECT_EQ(send("InitRVGAcquiry|0"), 1);
    EXPECT_EQ(send("StartRVGAcquiry"), 1);
    EXPECT_EQ(control({"expose", "--level", "150"}).first, zwsensorsim::kControlDone);
    EXPECT_EQ(control({"expose"}).first, zwsensorsim::kControlRefused); // one already waits
    // Answers are 32-bit signed numbers, so the result is narrowed before it is compared with -1.
    EXPECT_EQ(static_cast<std::int32_t>(send("TestRVGAcquiry")), -1);

    const auto [code, log] = control({"log"});
    EXPECT_EQ(code, zwsensorsim::kControlDone);
    // The status text was given as two arguments and arrives as one line; the answer follows
    // directly under its command.
    EXPECT_NE(log.find("> sim status Capteur chaud\n< 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> InitRVGAcquiry|0\n< 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(an image is already waiting)"), std::string::npos) << log;

    EXPECT_EQ(control({"quit"}).first, zwsensorsim::kControlDone);
    // Waiting for the process to end first makes the window check below reliable.
    EXPECT_EQ(server.wait(), 0);
    EXPECT_FALSE(FindWindow(kSimulatorClass, nullptr));
}

} // namespace

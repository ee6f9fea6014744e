// The kit against the simulator as its own process (and, where the test
// needs to see what reached the server, in this process).
#include "devkit/server_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server_fixture.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/wow_handles.h"
#include "zw/desktop.h"
#include "zw/paths.h"
#include "zwsensorsim/simulator_window.h"

namespace {

using namespace devkit;
using namespace devkit::test;

// The last field is the command sent to the server when the link closes; the rows below that have
// none pass a null pointer.
const BridgeRow kSimulatorRow{"zwsensorsim.exe", kSimulatorClass, '|',
                              "Erreur lancement simulateur.", "XrayClose"};

// Servers are found by window class across processes, so a simulator left by another test would be
// connected to by mistake; both ends of a test therefore close them all. The settings file and the
// clock also outlive a test and are put back. CloseSimulators waits on the steady clock, so it
// still works while the test clock is manual.
class ServerLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::attach_linked_modules();
        zw::ui::clear();
        ClearSensorSettings();
        CloseSimulators();
    }
    void TearDown() override {
        CloseSimulators();
        ClearSensorSettings();
        zw::clock::use_real();
        zw::ui::clear();
    }
};

TEST_F(ServerLinkTest, ConnectFindsARunningServerAndStartsNothing) {
    zw::clock::use_manual(0); // no real wait on the started process
    DeviceServerLink started{kSimulatorRow};
    ASSERT_EQ(LaunchDeviceServer(started), 1);
    const HWND server = WaitForWindow(kSimulatorClass);
    ASSERT_TRUE(server);
    // Taken after the launch, so the simulator already running is not counted and a later start by
    // the second link would be.
    const auto children = ChildrenNamed("zwsensorsim");

    DeviceServerLink link{kSimulatorRow};
    EXPECT_EQ(ConnectDeviceServer(link), 1);
    EXPECT_EQ(link.server, server);
    EXPECT_EQ(ConnectDeviceServer(link), 1);
    EXPECT_EQ(ChildrenStartedSince(children, "zwsensorsim"), 0);
    EXPECT_EQ(MessageBoxesShown(), 0);
    EXPECT_EQ(SendServerCommand(link, "InitRVGMemory|%x", 0x1234u), 1);
}

// The window appears after 300 ms of real time, but the manual clock lets the kit's wait run out
// at once, so the first connect fails with one message box. The process it started keeps running,
// and the later connect finds its window without a second process or message.
TEST_F(ServerLinkTest, AWindowThatComesAfterTheWaitGivesTheMessageOnceThenIsFound) {
    SetSensorSetting("StartDelayMs", "300");
    zw::clock::use_manual(0); // the 1000 ms wait passes at once
    const auto children = ChildrenNamed("zwsensorsim");
    DeviceServerLink link{kSimulatorRow};
    EXPECT_EQ(ConnectDeviceServer(link), 0);
    ASSERT_EQ(MessageBoxesShown(), 1);
    const auto box = MessageBoxes().front();
    EXPECT_EQ(box.text, "Erreur lancement simulateur.");
    EXPECT_EQ(box.owner, 0u);
    EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<std::uint32_t>(MB_ICONERROR));
    EXPECT_EQ(ChildrenStartedSince(children, "zwsensorsim"), 1);
    // The failed connect left no server in the link, so the command returns 0.
    EXPECT_EQ(SendServerCommand(link, "StartRVGAcquiry"), 0);

    // This wait runs in real time, unlike the kit's own, and so gives the delayed window time to
    // appear.
    ASSERT_TRUE(WaitForWindow(kSimulatorClass));
    EXPECT_EQ(ConnectDeviceServer(link), 1);
    EXPECT_EQ(MessageBoxesShown(), 1);
    EXPECT_EQ(ChildrenStartedSince(children, "zwsensorsim"), 1);
}

// After the quit command the link still holds the handle of a window that no longer exists.
// Closing must clear it without showing a message, and later commands return 0.
TEST_F(ServerLinkTest, ClosingAfterTheServerProcessEndedOnlyForgetsIt) {
    zw::clock::use_manual(0);
    DeviceServerLink link{kSimulatorRow};
    ASSERT_EQ(LaunchDeviceServer(link), 1);
    const HWND server = WaitForWindow(kSimulatorClass);
    ASSERT_TRUE(server);
    ASSERT_EQ(ConnectDeviceServer(link), 1);
    SendServerCommand(link, "sim quit");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The server ends in its own process, so the test polls for at most 10 real seconds before it
    // goes on.
    while (IsWindow(server) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(IsWindow(server));
    CloseDeviceServer(link);
    EXPECT_FALSE(link.server);
    EXPECT_EQ(SendServerCommand(link, "TestRVGAcquiry"), 0);
    EXPECT_EQ(MessageBoxesShown(), 0);
}

TEST_F(ServerLinkTest, NoProgramGivesTheLaunchMessageAndNoServer) {
    const BridgeRow missing{"nosuchserver.exe", "NoSuchServerClass", ' ',
                            "Erreur lancement serveur absent.", nullptr};
    DeviceServerLink link{missing};
    EXPECT_EQ(ConnectDeviceServer(link), 0);
    ASSERT_EQ(MessageBoxesShown(), 1);
    EXPECT_EQ(MessageBoxes().front().text, "Erreur lancement serveur absent.");
    EXPECT_EQ(SendServerCommand(link, "anything"), 0);
    // Closing a link that never connected adds no second message.
    CloseDeviceServer(link);
    EXPECT_EQ(MessageBoxesShown(), 1);
}

// The server program is looked up in the plug-in's own folder: one of the
// same name in the current folder is never started.
TEST_F(ServerLinkTest, AProgramOfTheNameInTheCurrentFolderIsNeverStarted) {
    const auto folder = *zw::to_linux_path("C:\\") / "STRAY";
    std::filesystem::create_directories(folder);
    const auto marker = folder / "started";
    // A marker left by an earlier run would look like a started program.
    std::filesystem::remove(marker);
    {
        // The inner scope closes the file, which writes the script out before it could be run.
        std::ofstream script(folder / "strayserver");
        script << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    // Without the execute permission the script could not run at all, and a missing marker would
    // prove nothing.
    std::filesystem::permissions(folder / "strayserver", std::filesystem::perms::owner_all);
    char previous[MAX_PATH];
    // The current folder belongs to the whole process, so it is saved here and restored before the
    // last check.
    GetCurrentDirectory(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectory("C:\\STRAY"));

    const BridgeRow stray{"strayserver.exe", "StrayServerClass", ' ', "Erreur lancement serveur.",
                          nullptr};
    DeviceServerLink link{stray};
    EXPECT_EQ(ServerCommandLine(link).find(".\\"), std::string::npos);
    EXPECT_EQ(ConnectDeviceServer(link), 0);
    SetCurrentDirectory(previous);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ServerLinkTest, CommandLineNamesTheProgramInTheModulesFolderAndZenla) {
    DeviceServerLink link{kSimulatorRow};
    char own[MAX_PATH];
    // GetModuleFileName returns the length it wrote, which becomes the length of the string. The
    // folder cut from it keeps its final backslash.
    const std::string path(own, GetModuleFileName(HINSTANCE{}, own, sizeof own));
    const std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    const std::string expected_program = folder + "zwsensorsim.exe";
    const bool quoted = folder.find(' ') != std::string::npos;
    EXPECT_EQ(ServerCommandLine(link),
              (quoted ? "\"" + expected_program + "\"" : expected_program) + " Zenla");
}

TEST_F(ServerLinkTest, HandlesInCommandsAreSixteenBitForSixteenBitServers) {
    HWND window =
        CreateWindow("Static", "", WS_POPUP, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    BridgeRow old_server = kSimulatorRow;
    old_server.sixteen_bit_server = true;
    EXPECT_EQ(HandleForServer(kSimulatorRow, window), window.value);
    const DWORD low = HandleForServer(old_server, window);
    // Only the low 16 bits go to such a server, for example 0x12345 becomes 0x2345. WOWHandle32
    // must turn that short value back into the full handle.
    EXPECT_EQ(low, window.value & 0xFFFF);
    EXPECT_EQ(WOWHandle32(static_cast<WORD>(low), WOW_TYPE_HWND), HANDLE(window.value));
    DestroyWindow(window);
}

// Same simulator with the other launch form; the program's module must be known to the desktop by
// the time its window has been seen.
TEST_F(ServerLinkTest, TheSecondLaunchFormWaitsForTheProgramToJoinTheDesktop) {
    zw::clock::use_manual(0);
    BridgeRow polled = kSimulatorRow;
    polled.launch_form = LaunchForm::StartAndPollModule;
    DeviceServerLink link{polled};
    ASSERT_EQ(LaunchDeviceServer(link), 1);
    ASSERT_TRUE(WaitForWindow(kSimulatorClass));
    EXPECT_TRUE(zw::desktop::program_module_known("zwsensorsim.exe"));
    EXPECT_EQ(ConnectDeviceServer(link), 1);
    EXPECT_EQ(MessageBoxesShown(), 0);
}

// Runs the simulator on the test's own thread so that its log can be read directly. The base
// set-up must come first, as it clears other simulators away, and the simulator must exist before
// the connect, which then finds its window and need not start a process.
class InProcessServerTest : public ServerLinkTest {
  protected:
    void SetUp() override {
        ServerLinkTest::SetUp();
        simulator = zwsensorsim::SensorSimulator::Create(GetModuleHandle(nullptr), {});
        ASSERT_TRUE(simulator);
        ASSERT_EQ(ConnectDeviceServer(link), 1);
    }
    void TearDown() override {
        // Must precede the base tear-down: CloseSimulators posts WM_CLOSE and sleeps without
        // dispatching messages, so a window still owned by this thread would stay until the
        // 10-second limit.
        simulator.reset();
        ServerLinkTest::TearDown();
    }
    // Matches whole lines only; a received command is logged with "> " in front of it.
    bool logged(const std::string& line) const {
        for (const auto& l : simulator->log())
            if (l == line) return true;
        return false;
    }
    std::unique_ptr<zwsensorsim::SensorSimulator> simulator;
    DeviceServerLink link{kSimulatorRow};
};

// The close command is already in the log before any message is pumped, while the window goes only
// once PumpMessages dispatches the posted WM_CLOSE.
TEST_F(InProcessServerTest, ClosingSendsTheCloseCommandThenWmClose) {
    CloseDeviceServer(link);
    EXPECT_TRUE(logged("> XrayClose"));
    EXPECT_FALSE(link.server);
    PumpMessages();
    EXPECT_FALSE(simulator->window());
}

TEST_F(InProcessServerTest, ClosingAfterTheServerEndedSendsAndPostsNothing) {
    // Only the window goes; the simulator object stays, so its log can still show whether anything
    // arrived.
    DestroyWindow(simulator->window());
    const auto lines = simulator->log().size();
    CloseDeviceServer(link);
    EXPECT_EQ(simulator->log().size(), lines);
    EXPECT_FALSE(link.server);
    MSG msg;
    // Looks for WM_CLOSE alone, for any window of this thread, and leaves the queue as it was.
    EXPECT_FALSE(PeekMessage(&msg, HWND{}, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    EXPECT_EQ(SendServerCommand(link, "TestRVGAcquiry"), 0);
}

TEST_F(InProcessServerTest, ACommandThatDoesNotFitIsNotSent) {
    // The buffer also holds the terminating zero, so one character less than its size is the
    // longest command that fits. One more character and nothing is sent, not even a shortened
    // command, as the unchanged log shows.
    const std::string fits(kCommandBufferSize - 1, 'x');
    const std::string too_long(kCommandBufferSize, 'x');
    SendServerCommand(link, "%s", fits.c_str());
    EXPECT_TRUE(logged("> " + fits));
    const auto lines = simulator->log().size();
    EXPECT_EQ(SendServerCommand(link, "%s", too_long.c_str()), 0);
    EXPECT_EQ(simulator->log().size(), lines);
    // The refused command leaves the link usable.
    EXPECT_EQ(SendServerCommand(link, "InitRVGMemory|%x", 0xABCDu), 1);
    EXPECT_TRUE(logged("> InitRVGMemory|abcd"));
}

} // namespace

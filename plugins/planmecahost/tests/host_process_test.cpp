// planmecahost as a process of its own with the DIDAPI.DLL stand-in beside
// it: its command grammar, its clipboard hand-overs and the library's
// failures, read back from the stand-in's log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "win/clipboard.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/programs.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/paths.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHostClass[] = "DidApiSvrClass";
const fs::path kFolder = fs::canonical("/proc/self/exe").parent_path();

template <class Done>
bool wait_for(Done done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The send returns once the host has handled the text, so the answer is the command's result; cut
// to 32 bits, a failure compares as -1.
std::int32_t tell(const char* text) {
    return static_cast<std::int32_t>(
        SendMessage(FindWindow(kHostClass, nullptr), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

class HostProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path host = kFolder / "planmecahost.exe";
        // The link itself is looked up, not its target: a dangling one would otherwise pass for
        // missing, and creating it again would fail. The host is found in the folder the
        // DIDAPI.DLL link points into, so that file must be a link.
        if (!fs::exists(fs::symlink_status(host)))
            fs::create_symlink(fs::read_symlink(kFolder / "DIDAPI.DLL").parent_path() / "planmecahost.exe", host);
        // A null key removes the whole section, so a result forced by an earlier test does not
        // reach this one.
        WritePrivateProfileString("Sim", nullptr, nullptr, "DIDAPISIM.INI");
        log_windows = "C:\\didapi_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log";
        DeleteFile(log_windows.c_str());
        WritePrivateProfileString("Sim", "LogFile", log_windows.c_str(), "DIDAPISIM.INI");
        owner = CreateWindow("STATIC", "owner", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    }
    void TearDown() override {
        // An open adds a client and a close takes one away, and the host ignores WM_CLOSE while
        // clients remain. So the closes come first, up to four, for a test that stopped halfway.
        for (int i = 0; i < 4 && FindWindow(kHostClass, nullptr); ++i) tell("XrayClose");
        if (HWND w = FindWindow(kHostClass, nullptr)) PostMessage(w, WM_CLOSE, 0, 0);
        EXPECT_TRUE(wait_for([] { return !FindWindow(kHostClass, nullptr); }));
        DestroyWindow(owner);
    }
    void start() {
        // WinExec reports success as a value above 31 and may return before the host has made its
        // window, hence the wait.
        ASSERT_GT(WinExec("C:\\PLANHOST\\planmecahost.exe Zenla", SW_SHOWNORMAL), 31u);
        ASSERT_TRUE(wait_for([] { return FindWindow(kHostClass, nullptr); }));
    }
    std::string log() const {
        std::ifstream in(zw::to_linux_path(log_windows).value_or(""));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string log_windows;
    HWND owner{};
};

// Two opens need two closes: after the first the library is still loaded, after the second the log
// shows DIDAPI_exit. WM_CLOSE is posted once while clients remain, when it must have no effect,
// and once at the end, when it must close the host.
TEST_F(HostProcess, TheGrammar) {
    start();
    for (const char* refused : {"", "Hello", "xrayopen 0 0", "XRAYCLOSE"}) EXPECT_EQ(tell(refused), 0) << refused;
    EXPECT_EQ(tell("XrayOpen 0 0"), 1) << "not a window: the load result";
    char open[64];
    std::snprintf(open, sizeof open, "XrayOpen %lx 0", static_cast<unsigned long>(owner.value));
    EXPECT_EQ(tell(open), 1);
    PostMessage(FindWindow(kHostClass, nullptr), WM_CLOSE, 0, 0);
    EXPECT_EQ(tell("XrayClose"), 1);
    EXPECT_TRUE(FindWindow(kHostClass, nullptr)) << "WM_CLOSE is ignored while a client holds the library";
    EXPECT_EQ(log().find("DIDAPI_exit"), std::string::npos);
    EXPECT_EQ(tell("XrayClose"), 1);
    EXPECT_NE(log().find("DIDAPI_exit"), std::string::npos) << "the second close unloads";
    PostMessage(FindWindow(kHostClass, nullptr), WM_CLOSE, 0, 0);
    EXPECT_TRUE(wait_for([] { return !FindWindow(kHostClass, nullptr); }));
}

TEST_F(HostProcess, ExposureDataOnTheClipboard) {
    start();
    // The second number is the block size in hexadecimal: 3c is 60 and 40 is 64, where the four
    // extra bytes must be zero. No XrayOpen comes first, so the command must work without one.
    for (const auto& [text, size] : {std::pair{"GetPanoExpoData 0 3c", 60}, std::pair{"GetPanoExpoData 0 40", 64}}) {
        ASSERT_EQ(tell(text), 1);
        ASSERT_TRUE(OpenClipboard(owner));
        HGLOBAL block = HGLOBAL(GetClipboardData(RegisterClipboardFormat("ZwPanoExpoData")));
        ASSERT_TRUE(block);
        EXPECT_EQ(GlobalSize(block), static_cast<SIZE_T>(size));
        const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
        EXPECT_EQ(p[0], 'M');
        EXPECT_EQ(p[1], ' ');
        EXPECT_EQ(p[14], 1);
        for (int i = 60; i < size; ++i) EXPECT_EQ(p[i], 0) << i;
        GlobalUnlock(block);
        CloseClipboard();
    }
}

TEST_F(HostProcess, AFailingInitialisationFreesTheLibrary) {
    WritePrivateProfileString("Sim", "Force", "DIDAPI_initialize=3", "DIDAPISIM.INI");
    start();
    EXPECT_EQ(tell("XrayOpen 0 0"), -1);
    // The free may reach the log after the answer, so the test waits for it. The forced result is
    // then removed so that the next open can succeed.
    EXPECT_TRUE(wait_for([&] { return log().find("free") != std::string::npos; }))
        << "freed at once: " << log();
    WritePrivateProfileString("Sim", "Force", nullptr, "DIDAPISIM.INI");
    EXPECT_EQ(tell("XrayOpen 0 0"), 1) << "the next open loads it afresh";
}

} // namespace

// The host's live panoramic preview "WAITPANO" under a sweep of the
// stand-in's unit: the host runs as a process of its own (test font, a
// chosen screen depth, the test control), the test plays the workstation
// whose window owns the dialog and drives the unit from outside.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "win/clipboard.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/programs.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHostClass[] = "DidApiSvrClass";
constexpr char kSimClass[] = "DidapiSimClass";
const fs::path kFolder = fs::canonical("/proc/self/exe").parent_path();

// Messages are handled between the checks because this thread owns the window that the host's
// dialog belongs to; a message sent to that window from the host would otherwise wait for this
// thread.
template <class Done>
bool wait_for(Done done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A missing window answers 0, the same as a refused command, so a caller that needs success
// compares with 1 or more.
LRESULT send_text(const char* window_class, const std::string& text) {
    HWND w = FindWindow(window_class, nullptr);
    return w ? SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) : 0;
}

std::int32_t tell(const std::string& text) {
    return static_cast<std::int32_t>(send_text(kHostClass, text));
}

int sim(const std::string& text) {
    return static_cast<int>(send_text(kSimClass, "sim " + text));
}

std::size_t count(const std::string& text, const std::string& what, std::size_t from = 0) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A test starts the host, opens the library, starts the exposure on a second thread and waits
// until the unit is armed before it sweeps. The main thread stays free to drive the unit and
// handle messages, and the log is the record of what the library was asked.
class WaitPano : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path host = kFolder / "planmecahost.exe";
        if (!fs::exists(fs::symlink_status(host)))
            fs::create_symlink(fs::read_symlink(kFolder / "DIDAPI.DLL").parent_path() / "planmecahost.exe", host);
        WritePrivateProfileString("Sim", nullptr, nullptr, "DIDAPISIM.INI");
        WritePrivateProfileString("Pano", nullptr, nullptr, "DIDAPISIM.INI");
        log_windows = "C:\\waitpano_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log";
        DeleteFile(log_windows.c_str());
        WritePrivateProfileString("Sim", "LogFile", log_windows.c_str(), "DIDAPISIM.INI");
        // An image left from before would pass for this test's result, and would fail the check
        // that an abandoned exposure leaves none.
        if (OpenClipboard(HWND{})) {
            EmptyClipboard();
            CloseClipboard();
        }
        owner = CreateWindow("STATIC", "workstation", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
    }
    void TearDown() override {
        if (acquisition.valid()) {
            // An exposure left running: abandoned, and the host killed
            // when even that does not end it (the send would never return).
            sim("release");
            if (HWND d = dialog_window()) PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            // The pid is checked first, as kill with 0 would signal the test's own process group.
            // Ending the host lets the blocked send return, without which the wait for the thread
            // below would hang.
            if (!wait_for([&] { return acquisition.wait_for(0ms) == std::future_status::ready; }) && host_pid)
                kill(static_cast<pid_t>(host_pid), SIGKILL);
            acquisition.wait();
            acquisition = {};
        }
        for (int i = 0; i < 4 && FindWindow(kHostClass, nullptr); ++i) tell("XrayClose");
        if (HWND w = FindWindow(kHostClass, nullptr)) PostMessage(w, WM_CLOSE, 0, 0);
        EXPECT_TRUE(wait_for([] { return !FindWindow(kHostClass, nullptr); }));
        DestroyWindow(owner);
        for (const char* v : {"ZENLA_TEST_CONTROL", "ZENLA_TEST_FONT", "ZENLA_TEST_SCREEN"}) unsetenv(v);
    }
    // The host with the test control, the test font and a screen of `bits`.
    void start(int bits = 32) {
        // The host inherits these variables when it starts, so they are set before WinExec;
        // TearDown removes them for the tests that follow.
        setenv("ZENLA_TEST_CONTROL", "1", 1);
        setenv("ZENLA_TEST_FONT", "1", 1);
        setenv("ZENLA_TEST_SCREEN", ("1024x768x" + std::to_string(bits)).c_str(), 1);
        ASSERT_GT(WinExec("C:\\PLANHOST\\planmecahost.exe Zenla", SW_SHOWNORMAL), 31u);
        ASSERT_TRUE(wait_for([] { return FindWindow(kHostClass, nullptr); }));
        host_pid = zw::control::process_of_window(FindWindow(kHostClass, nullptr).value);
        ASSERT_NE(host_pid, 0u);
    }
    std::string hex(HWND w) const {
        char text[16];
        std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(w.value));
        return text;
    }
    // "XrayStartAcqPano" sent from a thread of its own, as the plug-in's
    // send waits for the whole exposure; its answer comes through the future.
    void start_acquisition() {
        const std::string command = "XrayStartAcqPano " + hex(owner);
        // The async policy is needed: a deferred task would not run before the get, so the dialog
        // would not show. The command is copied into the thread, which then touches nothing of the
        // fixture.
        acquisition = std::async(std::launch::async, [command] { return tell(command); });
        ASSERT_TRUE(wait_for([&] { return dialog_window(); })) << "WAITPANO shows";
    }
    // The exposure loop armed the unit and waits for the rays.
    bool waiting_for_rays(int times = 1) {
        // The count covers the log from its start, so a second wait in the same test has to ask
        // for 2.
        return wait_for([&] { return count(log(), "DIDAPI_get_device_status() -> 7") >= std::size_t(times); });
    }
    std::int32_t answer() {
        // Waits with messages being handled, as a plain get would leave this thread's windows
        // unanswered while the host finishes. The get then empties the future, so TearDown sees no
        // exposure left to end.
        EXPECT_TRUE(wait_for([&] { return acquisition.wait_for(0ms) == std::future_status::ready; }));
        return acquisition.get();
    }
    // Found by its caption (the control's window list would ask this
    // process about its own windows while its main thread waits).
    HWND dialog_window() const {
        // The class #32770 is the system's dialog class. A hidden dialog counts as none, so this
        // serves to check both that it shows and that it is gone.
        HWND w = FindWindow("#32770", " PLANMECA Panoramique:");
        return w && IsWindowVisible(w) ? w : HWND{};
    }
    // Waits until the unit, held at its columns, has been asked once more
    // after the last strip: the preview is complete up to there.
    bool held() {
        return wait_for([] { return sim("held") >= 1; });
    }
    ::testing::AssertionResult picture(const std::string& name) {
        const fs::path got = zw::test::picture_dump_path(name);
        zw::control::Client c(host_pid);
        const auto reply = c.dump({dialog_window().value}, got);
        if (!reply.ok()) return ::testing::AssertionFailure() << "dump: " << reply.message;
        return zw::test::picture_matches(got, fs::path(ZW_PLANMECAHOST_TEST_DIR) / "expected" / (name + ".png"));
    }
    std::string log() const {
        std::ifstream in(zw::to_linux_path(log_windows).value_or(""));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string log_windows;
    HWND owner{};
    std::uint32_t host_pid = 0;
    std::future<std::int32_t> acquisition;
};

// Strips come from the right edge leftwards, 3 columns a poll gathered to 4.
TEST_F(WaitPano, PicturesMidSweep) {
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        start(bits);
        ASSERT_EQ(tell("XrayOpen " + hex(owner) + " 0"), 1);
        start_acquisition();
        ASSERT_TRUE(waiting_for_rays());
        EXPECT_TRUE(picture("waitpano_waiting_" + std::to_string(bits)));
        // The unit stops at 101 columns so that the picture stands still. At 3 columns a poll the
        // host has 3 (wait), 6 (draw 4, keep 2), 9 (draw 4, keep 1) and so on; at 101 it has drawn
        // 25 * 4 = 100 and keeps 1.
        ASSERT_EQ(sim("sweep --rate 3 --hold 101"), 1);
        ASSERT_TRUE(held());
        EXPECT_TRUE(picture("waitpano_sweep_" + std::to_string(bits)));
        EXPECT_EQ(count(log(), "DIDAPI_get_image(8,1,"), 25u) << "100 columns in strips of 4";
        sim("release");
        // With an image, the answer is the size in bytes of the block on the clipboard, which is
        // compared below.
        const std::int32_t size = answer();
        EXPECT_GT(size, 0);
        ASSERT_TRUE(OpenClipboard(owner));
        HGLOBAL block = HGLOBAL(GetClipboardData(CF_DIB));
        ASSERT_TRUE(block);
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
        EXPECT_EQ(h->biWidth, 240);
        EXPECT_EQ(h->biHeight, 120);
        EXPECT_EQ(GlobalSize(block), static_cast<SIZE_T>(size));
        GlobalUnlock(block);
        EmptyClipboard();
        CloseClipboard();
        EXPECT_FALSE(dialog_window()) << "the dialog is gone with the answer";
        // The screen depth is given to the host at its start, so the second depth needs a new
        // host, along with an empty clipboard and a new log. The framework's own TearDown then
        // finds the fixture set up once more.
        TearDown();
        SetUp();
    }
}

TEST_F(WaitPano, AFinishAskingAgainClearsTheAreaForASecondExposure) {
    start();
    ASSERT_EQ(tell("XrayOpen " + hex(owner) + " 0"), 1);
    // Has one finish answer 21, after which the exposure goes back to waiting for rays instead of
    // taking the image.
    ASSERT_EQ(sim("finish-again 1"), 1);
    start_acquisition();
    ASSERT_TRUE(waiting_for_rays());
    ASSERT_EQ(sim("sweep --rate 40"), 1);
    ASSERT_TRUE(waiting_for_rays(2)) << log();
    EXPECT_NE(log().find("DIDAPI_finish_grabbing() -> 21"), std::string::npos);
    // This is the expected picture of a dialog before any sweep, so strips left from the first
    // exposure would show as a difference.
    EXPECT_TRUE(picture("waitpano_waiting_32")) << "the white area of the first wait";
    ASSERT_EQ(sim("sweep --rate 40"), 1);
    EXPECT_GT(answer(), 0);
}

TEST_F(WaitPano, EscWhileWaitingAnswersZeroAndArmsTheIntraOralDeviceAgain) {
    start();
    ASSERT_EQ(tell("XrayOpen " + hex(owner) + " 1"), 1) << "the intra-oral device armed";
    start_acquisition();
    ASSERT_TRUE(waiting_for_rays());
    zw::control::Client c(host_pid);
    ASSERT_TRUE(c.key({dialog_window().value}, {"ESCAPE"}).ok());
    EXPECT_EQ(answer(), 0);
    const std::string text = log();
    // The search runs forward from the last choice of device 1, so the earlier arming by XrayOpen
    // cannot satisfy it: device 0 must be selected after that, and DIDAPI_init_grabbing called
    // after the selection.
    const std::size_t pano = text.rfind("DIDAPI_select_device(1)");
    ASSERT_NE(pano, std::string::npos);
    const std::size_t intra = text.find("DIDAPI_select_device(0)", pano);
    ASSERT_NE(intra, std::string::npos) << text;
    EXPECT_NE(text.find("DIDAPI_init_grabbing", intra), std::string::npos) << "armed again: " << text;
    EXPECT_FALSE(dialog_window());
}

TEST_F(WaitPano, TheButtonDuringTheExposureEndsItWithOneFinish) {
    start();
    ASSERT_EQ(tell("XrayOpen " + hex(owner) + " 0"), 1);
    start_acquisition();
    ASSERT_TRUE(waiting_for_rays());
    // Calls logged before the sweep stay out of the count of finishes below.
    const std::size_t before = log().size();
    // Held at 60 of the 240 columns, the exposure is still running when the button is clicked.
    ASSERT_EQ(sim("sweep --rate 5 --hold 60"), 1);
    ASSERT_TRUE(held());
    zw::control::Client c(host_pid);
    ASSERT_TRUE(c.click({dialog_window().value, IDCANCEL}).ok());
    EXPECT_EQ(answer(), 0);
    EXPECT_EQ(count(log(), "DIDAPI_finish_grabbing", before), 1u) << log();
    ASSERT_TRUE(OpenClipboard(owner));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << "no image";
    CloseClipboard();
}

TEST_F(WaitPano, ExposureDataOutliveAnIntraOralOpen) {
    start();
    ASSERT_EQ(tell("XrayOpen " + hex(owner) + " 0"), 1);
    start_acquisition();
    ASSERT_TRUE(waiting_for_rays());
    ASSERT_EQ(sim("sweep --rate 60"), 1);
    EXPECT_GT(answer(), 0);
    // This open arms the intra-oral device, yet the exposure data read next must still be those of
    // the panoramic sweep.
    ASSERT_EQ(tell("XrayOpen " + hex(owner) + " 1"), 1);
    ASSERT_EQ(tell("GetPanoExpoData 0 3c"), 1);
    ASSERT_TRUE(OpenClipboard(owner));
    HGLOBAL block = HGLOBAL(GetClipboardData(RegisterClipboardFormat("ZwPanoExpoData")));
    ASSERT_TRUE(block);
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
    // Puts four bytes together, low byte first: D0 01 01 00 gives 208 + 256 + 65536 = 66000. The
    // offsets 2, 6, 10 and 22 follow the layout that ExposureBytes gives.
    auto le32 = [&](int at) { return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | p[at + 3] << 24; };
    EXPECT_EQ(le32(2), 66000) << "voltage";
    EXPECT_EQ(le32(6), 8000) << "current";
    EXPECT_EQ(le32(10), 16000) << "time";
    EXPECT_EQ(p[22] | p[23] << 8, 240) << "width";
    GlobalUnlock(block);
    CloseClipboard();
}

} // namespace

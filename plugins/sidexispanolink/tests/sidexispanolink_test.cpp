// sidexispanolink loaded as the workstation loads it for panoramic type 3,
// against the host sidexishost and the zwsdx.dll stand-in, whose
// acquisitions end at once with an exposure (AutoExpose).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "pano_driver.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/programs.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zw/ui_script.h"
#include "zwsdx/zwsdx.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHostClass[] = "sidexishostClass";
const fs::path kFolder = fs::canonical("/proc/self/exe").parent_path();

// Links the host program from beside the real plug-in. The test is on the link itself, so one
// whose target is gone is not created a second time.
void install_host() {
    const fs::path host = kFolder / "sidexishost.exe";
    if (fs::exists(fs::symlink_status(host))) return;
    fs::create_symlink(fs::read_symlink(kFolder / "sidexispanolink.DLL").parent_path() / "sidexishost.exe", host);
}

// Polls `done` every 5 ms and dispatches this thread's messages in between; false once `limit` has
// passed.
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

bool host_gone() {
    return !FindWindow(kHostClass, nullptr);
}

// Gives the host a command the way a client does, as the text of a WM_SETTEXT. SendMessage waits,
// so the result is the host's answer; in these tests it is the number of references left after an
// Initialize or Uninitialize.
LRESULT tell(const char* text) {
    return SendMessage(FindWindow(kHostClass, nullptr), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

class SidexisPanoLink : public ::testing::Test {
  protected:
    void SetUp() override {
        install_host();
        zw::ui::clear();
        for (const char* section : {"Sim", "Image"}) WritePrivateProfileString(section, nullptr, nullptr, zwsdx::kSettings);
        // Each test logs to a file named after itself, deleted first so that the text holds this
        // run's calls only.
        log_windows = "C:\\zwsdx_pano_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log";
        DeleteFile(log_windows.c_str());
        WritePrivateProfileString("Sim", "LogFile", log_windows.c_str(), zwsdx::kSettings);
        WritePrivateProfileString("Sim", "AutoExpose", "1", zwsdx::kSettings);
        owner = CreateWindow("STATIC", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
    }
    void TearDown() override {
        unload();
        if (!host_gone()) {
            // A test that stopped early may leave references behind, and the host ignores WM_CLOSE
            // while one is held. They are released until the answer is no longer positive, and
            // only then is the close posted.
            while (tell("ZWSDX_Uninitialize") > 0) {
            }
            PostMessage(FindWindow(kHostClass, nullptr), WM_CLOSE, 0, 0);
        }
        EXPECT_TRUE(wait_for(host_gone));
        DestroyWindow(owner);
        install_host();
    }
    void load() {
        module = LoadLibrary("sidexispanolink.DLL");
        ASSERT_TRUE(module);
        acquire = reinterpret_cast<pano_driver::AcquireProc>(GetProcAddress(module, MAKEINTRESOURCE(100)));
        copy = reinterpret_cast<pano_driver::CopyExposureDataProc>(GetProcAddress(module, MAKEINTRESOURCE(101)));
        ASSERT_TRUE(acquire && copy);
        ASSERT_EQ(GetProcAddress(module, "ZWDGPF100"), reinterpret_cast<FARPROC>(acquire));
    }
    void unload() {
        if (module) FreeLibrary(module);
        // Cleared so that the unload in TearDown does nothing after a test that has already
        // unloaded.
        module = HMODULE{};
    }
    // A log that was never written gives an empty text, so searches in it fail and nothing throws.
    std::string log() const {
        std::ifstream in(zw::to_linux_path(log_windows).value_or(""));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string log_windows;
    HMODULE module{};
    pano_driver::AcquireProc acquire{};
    pano_driver::CopyExposureDataProc copy{};
    HWND owner{};
};

TEST_F(SidexisPanoLink, OneCallInitialisesGrabsAndReleases) {
    WritePrivateProfileString("Image", "Width", "240", zwsdx::kSettings);
    WritePrivateProfileString("Image", "Height", "120", zwsdx::kSettings);
    load();
    HGLOBAL image = acquire(owner);
    ASSERT_TRUE(image);
    // 240 is a multiple of 4, so rows need no padding: 1064 + 28800 = 29864 bytes.
    EXPECT_EQ(GlobalSize(image), 1064u + 240 * 120);
    GlobalFree(image);
    const std::string text = log();
    // Each search starts where the one before it matched, which proves the order of the calls as
    // well as their presence. A miss gives npos, and a search from npos misses too, so one failure
    // carries through to the end.
    const auto init = text.find("ZWSDX_Initialize(Zenla)");
    const auto kind = text.find("ZWSDX_SetType(2) -> 1", init);
    const auto grab = text.find("ZWSDX_Acquire(", kind);
    const auto release = text.find("ZWSDX_Uninitialize(Zenla)", grab);
    EXPECT_TRUE(init != std::string::npos && kind != std::string::npos && grab != std::string::npos &&
                release != std::string::npos)
        << text;

    // The area is filled with a known byte and is 4 bytes longer than the size passed, so a write
    // within the 60 bytes or just past them would show.
    std::vector<std::uint8_t> area(64, 0xEE);
    EXPECT_EQ(copy(area.data(), 60), 0u) << "a Sidexis panoramic has no exposure data";
    for (std::uint8_t b : area) ASSERT_EQ(b, 0xEE);
    // AcquirePano has released its reference, yet the host is still there: it is the unload that
    // closes it.
    EXPECT_FALSE(host_gone());
    unload();
    EXPECT_TRUE(wait_for(host_gone)) << "a host the plug-in started does not stay behind";
}

// With AutoExpose 2 the acquisition ends as a cancel, and the entry returns no block for the
// caller to free.
TEST_F(SidexisPanoLink, ACancelGivesNothing) {
    WritePrivateProfileString("Sim", "AutoExpose", "2", zwsdx::kSettings);
    load();
    EXPECT_FALSE(acquire(owner));
}

TEST_F(SidexisPanoLink, UnloadingWithAHostItFound) {
    // WinExec reports success with a value above 31.
    ASSERT_GT(WinExec("C:\\SDXPANO\\sidexishost.exe Zenla", SW_SHOWNORMAL), 31u);
    ASSERT_TRUE(wait_for([] { return !host_gone(); }));
    EXPECT_EQ(tell("ZWSDX_Initialize"), 1) << "another client's reference";
    load();
    HGLOBAL image = acquire(owner);
    EXPECT_TRUE(image);
    GlobalFree(image);
    unload();
    EXPECT_EQ(tell("ZWSDX_GetPanoExpoData 0 0"), 0) << "a round trip after the close";
    EXPECT_FALSE(host_gone()) << "WM_CLOSE is ignored while the other client holds its reference";
    // The other client's reference was the last one, so the host will obey the WM_CLOSE of the
    // next unload.
    EXPECT_EQ(tell("ZWSDX_Uninitialize"), 0);
    load();
    image = acquire(owner);
    EXPECT_TRUE(image);
    GlobalFree(image);
    unload();
    EXPECT_TRUE(wait_for(host_gone)) << "without references, an unload ends the host it found";
}

TEST_F(SidexisPanoLink, NoHostProgram) {
    // Removes the link only; TearDown creates it again for the tests that follow.
    fs::remove(kFolder / "sidexishost.exe");
    load();
    EXPECT_FALSE(acquire(owner));
    int boxes = 0;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox && r.text == "Erreur lancement serveur Sidexis") ++boxes;
    // AcquirePano returns as soon as SdxInitialize fails and never tries to grab, so the user sees
    // one box and not two.
    EXPECT_EQ(boxes, 1);
}

} // namespace

// planmecapanolink loaded as the workstation loads it for panoramic type 4,
// against the host planmecahost and the DIDAPI.DLL stand-in, whose unit
// sweeps as soon as it is armed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "packed_dib.h"
#include "pano_driver.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHostClass[] = "DidApiSvrClass";

// Puts a link to the host beside the test program. The plug-in found there is itself a link, and
// its target tells the build folder that also holds the host.
void install_host() {
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path host = folder / "planmecahost.exe";
    // symlink_status looks at the link itself, so even a link whose target is gone counts as
    // present; creating it a second time would throw.
    if (fs::exists(fs::symlink_status(host))) return;
    const fs::path build = fs::read_symlink(folder / "planmecapanolink.DLL").parent_path();
    fs::create_symlink(build / "planmecahost.exe", host);
}

// Polls until no window of the host's class is found, and gives up with false after 20 seconds.
bool wait_host_gone() {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (FindWindow(kHostClass, nullptr)) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Messages are dispatched during the wait, so that windows of this thread stay responsive.
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void pano_setting(const char* key, const char* value) {
    WritePrivateProfileString("Pano", key, value, "DIDAPISIM.INI");
}

class PanoLink : public ::testing::Test {
  protected:
    void SetUp() override {
        install_host();
        zw::ui::clear();
        // A null key removes the whole section, so sizes set by one test do not reach the next.
        WritePrivateProfileString("Pano", nullptr, nullptr, "DIDAPISIM.INI");
        pano_setting("AutoSweep", "1");
        pano_setting("Rate", "40");
        module = LoadLibrary("planmecapanolink.DLL");
        ASSERT_TRUE(module);
        acquire = reinterpret_cast<pano_driver::AcquireProc>(GetProcAddress(module, MAKEINTRESOURCE(100)));
        copy = reinterpret_cast<pano_driver::CopyExposureDataProc>(GetProcAddress(module, MAKEINTRESOURCE(101)));
        ASSERT_TRUE(acquire && copy);
        owner = CreateWindow("STATIC", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
    }
    void TearDown() override {
        // Unloading comes before the wait because Detach is what asks a host that is still running
        // to close.
        if (module) FreeLibrary(module);
        DestroyWindow(owner);
        EXPECT_TRUE(wait_host_gone());
    }
    HMODULE module{};
    pano_driver::AcquireProc acquire{};
    pano_driver::CopyExposureDataProc copy{};
    HWND owner{};
};

TEST_F(PanoLink, ASweepGivesTheImageAndTheExposureDataAfterTheHostEnded) {
    pano_setting("Width", "242");
    pano_setting("Height", "120");
    pano_setting("Voltage", "70");
    pano_setting("Current", "10");
    pano_setting("Time", "16000");
    // The fill byte 0xEE shows which bytes a copy wrote, and the area is longer than the 60 bytes
    // asked for so that an overrun would be seen.
    std::vector<std::uint8_t> area(104, 0xEE);
    EXPECT_EQ(copy(area.data(), 60), 0u) << "nothing kept before an acquisition";
    EXPECT_EQ(area[0], 0xEE);

    HGLOBAL image = acquire(owner);
    ASSERT_TRUE(image);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    EXPECT_EQ(h->biWidth, 242) << "a panoramic image is never turned";
    EXPECT_EQ(h->biHeight, 120);
    EXPECT_EQ(h->biBitCount, 8);
    EXPECT_EQ(GlobalSize(image), packed_dib::total_size(*h));
    GlobalUnlock(image);
    GlobalFree(image);
    // From here on the data can come only from what the plug-in kept.
    EXPECT_TRUE(wait_host_gone()) << "the acquisition closes the host";

    ASSERT_EQ(copy(area.data(), 60), 1u);
    const auto d = pano_driver::ReadExposure(area);
    EXPECT_EQ(d.a.source, 'M');
    EXPECT_EQ(d.a.mark, ' ');
    // The settings 70 and 10 come back a thousand times larger, as 70000 and 10000, while the time
    // 16000 is unchanged.
    EXPECT_EQ(d.a.voltage, 70000u);
    EXPECT_EQ(d.a.current, 10000u);
    EXPECT_EQ(d.a.time, 16000u);
    EXPECT_EQ(d.a.length, 1u);
    EXPECT_EQ(d.a.one, 1);
    EXPECT_EQ(d.a.width, 242);
    for (std::size_t i = 60; i < 104; ++i) ASSERT_EQ(area[i], 0xEE) << i;
}

TEST_F(PanoLink, AUnitReportingNoImageSizeGivesNoImage) {
    // Without an image the plug-in does not fetch exposure data, so the copy below must return 0
    // and leave the area as it was.
    pano_setting("Width", "0");
    EXPECT_FALSE(acquire(owner));
    std::vector<std::uint8_t> area(104, 0xEE);
    EXPECT_EQ(copy(area.data(), 60), 0u);
    EXPECT_EQ(area[0], 0xEE);
}

} // namespace

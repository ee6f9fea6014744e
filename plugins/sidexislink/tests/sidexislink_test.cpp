// sidexislink loaded as the workstation loads it for device type 9, against
// the host sidexishost and the zwsdx.dll stand-in, whose acquisitions end at
// once with an exposure or a cancel (AutoExpose).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "sensor_driver.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/ui_script.h"
#include "zwsdx/zwsdx.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHostClass[] = "sidexishostClass";
const fs::path kFolder = fs::canonical("/proc/self/exe").parent_path();

void install_host() {
    const fs::path host = kFolder / "sidexishost.exe";
    if (fs::exists(fs::symlink_status(host))) return;
    fs::create_symlink(fs::read_symlink(kFolder / "sidexislink.DLL").parent_path() / "sidexishost.exe", host);
}

// Waits up to 20 seconds for the host's window to go, and dispatches this thread's messages
// meanwhile so that its own windows keep answering.
bool wait_host_gone() {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (FindWindow(kHostClass, nullptr)) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void sim_setting(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, zwsdx::kSettings);
}

// Counts the boxes that report a failed launch of the host; SetUp clears the records, so the count
// covers one test.
int launch_messages() {
    int n = 0;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox && r.text == "Erreur lancement serveur Sidexis") ++n;
    return n;
}

// MAKEINTRESOURCE passes the ordinal in place of a name. A missing entry gives null, which SetUp
// checks for all of them together.
template <class Proc>
Proc entry(HMODULE module, int ordinal) {
    return reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
}

class SidexisLink : public ::testing::Test {
  protected:
    void SetUp() override {
        install_host();
        zw::ui::clear();
        // A null key deletes the section, so an image size or a PixelCut set by one test does not
        // reach the next.
        for (const char* section : {"Sim", "Image"}) sim_setting(section, nullptr, nullptr);
        sim_setting("Sim", "AutoExpose", "1");
        module = LoadLibrary("sidexislink.DLL");
        ASSERT_TRUE(module);
        init_memory = entry<sensor_driver::InitRVGMemoryProc>(module, sensor_driver::kInitRVGMemory);
        free_memory = entry<sensor_driver::FreeRVGMemoryProc>(module, sensor_driver::kFreeRVGMemory);
        init_acquiry = entry<sensor_driver::InitRVGAcquiryProc>(module, sensor_driver::kInitRVGAcquiry);
        test_acquiry = entry<sensor_driver::TestRVGAcquiryProc>(module, sensor_driver::kTestRVGAcquiry);
        buffer = entry<sensor_driver::GetRVGBufferHandleProc>(module, sensor_driver::kGetRVGBufferHandle);
        grab = entry<sensor_driver::GrabRVGPCIImageProc>(module, sensor_driver::kGrabRVGPCIImage);
        ASSERT_TRUE(init_memory && free_memory && init_acquiry && test_acquiry && buffer && grab);
        EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(5)), GetProcAddress(module, MAKEINTRESOURCE(14)))
            << "start and stop are one entry";
        view = CreateWindow("STATIC", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    }
    // Unloading comes first because the plug-in's Detach is what asks the host to close. The link
    // is put back last, for the test that removes it.
    void TearDown() override {
        if (module) FreeLibrary(module);
        DestroyWindow(view);
        EXPECT_TRUE(wait_host_gone()) << "unloading releases the host and closes it";
        install_host();
    }
    HMODULE module{};
    sensor_driver::InitRVGMemoryProc init_memory{};
    sensor_driver::FreeRVGMemoryProc free_memory{};
    sensor_driver::InitRVGAcquiryProc init_acquiry{};
    sensor_driver::TestRVGAcquiryProc test_acquiry{};
    sensor_driver::GetRVGBufferHandleProc buffer{};
    sensor_driver::GrabRVGPCIImageProc grab{};
    HWND view{};
};

TEST_F(SidexisLink, AGrabKeepsTheImageForOrdinalTen) {
    sim_setting("Image", "Width", "101");
    sim_setting("Image", "Height", "50");
    ASSERT_EQ(init_memory(HWND{}), 1u);
    EXPECT_TRUE(FindWindow(kHostClass, nullptr));
    EXPECT_EQ(init_acquiry(0), 1u);
    EXPECT_EQ(test_acquiry(), 0u);
    EXPECT_NE(grab(view), 0u);
    EXPECT_EQ(test_acquiry(), 0u) << "images never wait for the poll";
    HGLOBAL image = buffer();
    ASSERT_TRUE(image);
    // Rows are padded to a multiple of 4 bytes, so a width of 101 takes 104: 1064 + 104 * 50 =
    // 6264.
    EXPECT_EQ(GlobalSize(image), 6264u);
    GlobalFree(image);
    EXPECT_FALSE(buffer()) << "handed over once";
    EXPECT_EQ(free_memory(), 1u);
    EXPECT_EQ(launch_messages(), 0);
}

TEST_F(SidexisLink, EachGrabReplacesTheHeldImage) {
    ASSERT_EQ(init_memory(HWND{}), 1u);
    sim_setting("Image", "Width", "16");
    sim_setting("Image", "Height", "4");
    EXPECT_NE(grab(view), 0u);
    sim_setting("Image", "Width", "8");
    EXPECT_NE(grab(view), 0u);
    HGLOBAL image = buffer();
    ASSERT_TRUE(image);
    // The height of 4 still stands from the first grab. Width 8 needs no padding, so this is 1096
    // bytes, where the first image would have had 1064 + 16 * 4 = 1128.
    EXPECT_EQ(GlobalSize(image), 1064u + 8 * 4) << "the second grab's image";
    GlobalFree(image);

    // This image is left uncollected on purpose, so that the cancelled grab has one to free.
    EXPECT_NE(grab(view), 0u);
    sim_setting("Sim", "AutoExpose", "2");
    // GrabRVGPCIImage frees the held image before it asks for a new one, so a failed grab leaves
    // nothing to hand over.
    EXPECT_EQ(grab(view), 0u) << "cancelled";
    EXPECT_FALSE(buffer()) << "a cancelled grab frees the image held before it";
    sim_setting("Sim", "AutoExpose", "1");
    sim_setting("Image", "PixelCut", "1");
    EXPECT_EQ(grab(view), 0u) << "a pixel block cut short gives no image";
    EXPECT_FALSE(buffer());
}

TEST_F(SidexisLink, NoHostProgram) {
    // Only the link is removed, not the program it points to; TearDown makes it again.
    fs::remove(kFolder / "sidexishost.exe");
    // InitRVGMemory does not pass on the result of SdxInitialize, so the message box is the only
    // sign of the failure here.
    EXPECT_EQ(init_memory(HWND{}), 1u) << "1 whatever the outcome";
    // Counted before the grab, so the one box comes from init_memory alone.
    EXPECT_EQ(launch_messages(), 1);
    EXPECT_FALSE(FindWindow(kHostClass, nullptr));
    EXPECT_EQ(grab(view), 0u);
    EXPECT_FALSE(buffer());
    EXPECT_EQ(test_acquiry(), 0u);
    EXPECT_EQ(free_memory(), 1u);
}

} // namespace

// planmecaintralink loaded as the workstation loads it for device type 13,
// against the host planmecahost running as a process of its own with the
// DIDAPI.DLL stand-in, whose exposures the test drives from outside.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "devkit/clipboard_dib.h"
#include "didapi/didapi.h"
#include "packed_dib.h"
#include "sensor_driver.h"
#include "sensor_entries.h"
#include "simcontrol/sim_control.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/programs.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"
#include "zwsensorsim/radiograph.h"

namespace {

namespace sd = sensor_driver;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHostClass[] = "DidApiSvrClass";

// The folder is taken from the running test program, not from the current directory, so it does
// not depend on where the test is started.
fs::path program_folder() {
    return fs::canonical("/proc/self/exe").parent_path();
}

// The host beside the plug-in in the program folder, as the installation puts it.
void install_host() {
    const fs::path host = program_folder() / "planmecahost.exe";
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // present; creating it again would throw.
    if (fs::exists(fs::symlink_status(host))) return;
    // The plug-in in the program folder is expected to be a link too; the host is taken from the
    // folder that link points to.
    const fs::path build = fs::read_symlink(program_folder() / "planmecaintralink.DLL").parent_path();
    fs::create_symlink(build / "planmecahost.exe", host);
}

// The sensor window belongs to the test's thread, so the host's notices reach it only while this
// runs.
void PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Pumps this thread's messages until `done` or the limit.
template <class Done>
bool pump_until(Done done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before pumping, so one that already holds returns at once without
    // handling a message. The short sleep leaves processor time for the host process.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        PumpMessages();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Picks the message boxes out of everything the UI recorder holds, in the order they were shown;
// the recorder is cleared before each test.
std::vector<zw::ui::Record> message_boxes() {
    std::vector<zw::ui::Record> boxes;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) boxes.push_back(r);
    return boxes;
}

// Sends one command to the device simulator's window and returns its control code; kControlDone
// means it was carried out.
int sim(const std::string& text) {
    simcontrol::SendOptions options;
    options.program = "test";
    options.window_class = didapi::kSimulatorClass;
    return simcontrol::SendControlText(options, text);
}

void set(const char* file, const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, file);
}

class IntraLink : public ::testing::Test, protected devkit_test::SensorEntries {
  protected:
    void SetUp() override {
        // Repeated for each test, because one of them removes the host and could stop before
        // putting it back.
        install_host();
        zw::ui::clear();
        // Null keys clear the sections, so each test starts from the plug-in's and the simulator's
        // defaults whatever the last one stored.
        WritePrivateProfileString("INTRAORAL", nullptr, nullptr, "ZWDIDAPI.INI");
        WritePrivateProfileString("Zenla", nullptr, nullptr, "ZWDIDAPI.INI");
        WritePrivateProfileString("Intra", nullptr, nullptr, "DIDAPISIM.INI");
        WritePrivateProfileString("Sim", nullptr, nullptr, "DIDAPISIM.INI");
    }
    void TearDown() override {
        // Unloading runs Detach, which destroys a remaining sensor window and asks the host to
        // end.
        if (module) FreeLibrary(module);
        module = HMODULE{};
        EXPECT_TRUE(pump_until([] { return !FindWindow(kHostClass, nullptr); }))
            << "the host ends with its last client";
        // Reached with a window only when the host failed to end by itself. Each pass gives back
        // one open and asks again, until the count is used up, so the next test does not find an
        // old host.
        for (HWND w; (w = FindWindow(kHostClass, nullptr));) {
            SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("XrayClose"));
            PostMessage(w, WM_CLOSE, 0, 0);
            pump_until([] { return !FindWindow(kHostClass, nullptr); }, 5s);
        }
        zw::ui::clear();
    }
    void load() {
        module = LoadLibrary("planmecaintralink.DLL");
        ASSERT_TRUE(module);
    }
    // The number only fills the parameter; InitRVGAcquiry takes it without using it.
    DWORD init_acquiry() { return SensorEntries::init_acquiry(0x3F8); }

    // An exposure, then the workstation's poll until the image is announced.
    HGLOBAL expose_and_take() {
        EXPECT_EQ(sim("sim expose"), simcontrol::kControlDone);
        // The wait pumps messages, which lets the sensor window take the image off the clipboard
        // and makes the poll change.
        EXPECT_TRUE(pump_until([&] { return test_acquiry() == sd::kTestImageWaiting; }));
        return buffer();
    }
};

struct Picture {
    int width, height;
    std::uint8_t top_left_marker, mirrored;
};

Picture read_picture(HGLOBAL image) {
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    Picture p{h->biWidth, h->biHeight, 0, 0};
    const int w = h->biWidth, ht = h->biHeight;
    const std::size_t stride = packed_dib::row_stride(w, 8);
    // The rows of this bitmap are stored bottom up, so y is counted from the end: in a 500 row
    // image, y 0 reads row 499.
    auto pixel = [&](int x, int y) { return packed_dib::bits(h)[std::size_t(ht - 1 - y) * stride + x]; };
    const auto m = zwsensorsim::MarkerFor(w, ht);
    // Reads the last pixel of the marker's long arm and then the same height mirrored left to
    // right. A bright first and a darker second value show that the image is neither flipped nor
    // mirrored.
    p.top_left_marker = pixel(m.left, m.top + m.long_arm - 1);
    p.mirrored = pixel(w - 1 - m.left, m.top + m.long_arm - 1);
    GlobalUnlock(image);
    return p;
}

TEST_F(IntraLink, AnExposureBecomesAnImageAndTheSensorIsArmedAgain) {
    load();
    ASSERT_EQ(init_memory(), 1u);
    // 2 is the value for a ready sensor. It is also returned with the sensor switched off, so the
    // host's window is looked for separately.
    ASSERT_EQ(init_acquiry(), 2u);
    ASSERT_TRUE(FindWindow(kHostClass, nullptr)) << "the host was started";
    start_acquiry();
    // Opening the session set the ready flag, but without a held image the poll still gives 0.
    EXPECT_EQ(test_acquiry(), 0);

    HGLOBAL image = expose_and_take();
    ASSERT_TRUE(image);
    EXPECT_TRUE(devkit::IsGreyPackedDib(image));
    const Picture p = read_picture(image);
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.height, 500);
    EXPECT_GE(p.top_left_marker, 250) << "the sensor's negative is inverted, the top row on top";
    EXPECT_LT(p.mirrored, 250);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    // 1000000 / 20 is 50000 pixels per metre, which makes a pixel 20 micrometres wide.
    EXPECT_EQ(h->biXPelsPerMeter, 1000000 / 20);
    // The block is exactly as long as header, palette and rows need, with no bytes after the
    // image.
    EXPECT_EQ(GlobalSize(image), packed_dib::total_size(*h));
    GlobalUnlock(image);
    // The block belongs to the caller once it is handed over, so the test frees it.
    GlobalFree(image);
    EXPECT_FALSE(buffer()) << "handed over once";
    EXPECT_EQ(test_acquiry(), 0);

    // The host armed the device again: a second exposure comes the same way.
    start_acquiry();
    image = expose_and_take();
    ASSERT_TRUE(image);
    GlobalFree(image);
    EXPECT_TRUE(message_boxes().empty());

    // Destroying the window gives back the one open and posts WM_CLOSE. The host ends in its own
    // time, hence the wait.
    EXPECT_EQ(free_memory(), 1u);
    EXPECT_TRUE(pump_until([] { return !FindWindow(kHostClass, nullptr); }))
        << "closing the sensor window ends the host";
}

// The plug-in copies the clipboard block unchanged, so a 500 by 400 exposure must already be 400
// by 500 when the host announces it.
TEST_F(IntraLink, AnImageWiderThanTallIsHandedOverTurned) {
    set("DIDAPISIM.INI", "Intra", "Width", "500");
    set("DIDAPISIM.INI", "Intra", "Height", "400");
    load();
    ASSERT_EQ(init_memory(), 1u);
    ASSERT_EQ(init_acquiry(), 2u);
    start_acquiry();
    HGLOBAL image = expose_and_take();
    ASSERT_TRUE(image);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    EXPECT_EQ(h->biWidth, 400);
    EXPECT_EQ(h->biHeight, 500);
    GlobalUnlock(image);
    GlobalFree(image);
}

TEST_F(IntraLink, RepeatedOpensHoldOneReferenceSoClosingEndsTheHost) {
    load();
    ASSERT_EQ(init_memory(), 1u);
    // Each further open is followed by giving back the earlier one. If the three added up, the
    // single close at the end would leave two and the host would keep running.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(init_acquiry(), 2u) << i;
    HWND host = FindWindow(kHostClass, nullptr);
    ASSERT_TRUE(host);
    EXPECT_EQ(free_memory(), 1u);
    EXPECT_TRUE(pump_until([] { return !FindWindow(kHostClass, nullptr); }));
}

// ShowSensor has to be 1 here, since a hidden window forces the sensor on and the stored 0 would
// have no effect.
TEST_F(IntraLink, SwitchedOffAtStartTheHostIsNotStarted) {
    set("ZWDIDAPI.INI", "INTRAORAL", "ShowSensor", "1");
    set("ZWDIDAPI.INI", "INTRAORAL", "Sensor", "0");
    load();
    ASSERT_EQ(init_memory(), 1u);
    EXPECT_EQ(init_acquiry(), 2u);
    EXPECT_FALSE(FindWindow(kHostClass, nullptr));
    EXPECT_EQ(test_acquiry(), 0);
    EXPECT_EQ(free_memory(), 1u);
}

// A host already running without clients (left from an earlier session)
// is closed when the sensor window is made switched off; the window's
// place and flags are written as at its destruction.
TEST_F(IntraLink, MadeSwitchedOffTheSensorWindowClosesTheHostLink) {
    set("ZWDIDAPI.INI", "INTRAORAL", "ShowSensor", "1");
    set("ZWDIDAPI.INI", "INTRAORAL", "Sensor", "0");
    const auto host = zw::to_windows_path(program_folder() / "planmecahost.exe");
    ASSERT_TRUE(host);
    // WinExec reports success with a value above 31. Started this way, the host has no client yet
    // and so can end when asked.
    ASSERT_GT(WinExec((*host + " Zenla").c_str(), SW_SHOWNORMAL), 31u);
    ASSERT_TRUE(pump_until([] { return FindWindow(kHostClass, nullptr); }));
    load();
    ASSERT_EQ(init_memory(), 1u);
    EXPECT_TRUE(pump_until([] { return !FindWindow(kHostClass, nullptr); })) << "the host is closed";
    // The default of -1 tells a key that is absent from one written as 0; SetUp removed the
    // section, so the 0 comes from the window's creation.
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "PositionX", -1, "ZWDIDAPI.INI"), 0u);
    EXPECT_EQ(GetPrivateProfileInt("INTRAORAL", "Sensor", -1, "ZWDIDAPI.INI"), 0u);
    EXPECT_EQ(init_acquiry(), 2u) << "switched off: ready without the host";
    EXPECT_FALSE(FindWindow(kHostClass, nullptr));
    EXPECT_EQ(free_memory(), 1u);
}

// Made switched on, a running host is left alone.
TEST_F(IntraLink, MadeSwitchedOnARunningHostIsKept) {
    const auto host = zw::to_windows_path(program_folder() / "planmecahost.exe");
    ASSERT_TRUE(host);
    ASSERT_GT(WinExec((*host + " Zenla").c_str(), SW_SHOWNORMAL), 31u);
    ASSERT_TRUE(pump_until([] { return FindWindow(kHostClass, nullptr); }));
    load();
    ASSERT_EQ(init_memory(), 1u);
    PumpMessages();
    EXPECT_TRUE(FindWindow(kHostClass, nullptr));
    // Still the default: when made switched on, the window saves its position only when it is
    // destroyed.
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "PositionX", -1, "ZWDIDAPI.INI"), static_cast<UINT>(-1));
    EXPECT_EQ(init_acquiry(), 2u);
    EXPECT_EQ(free_memory(), 1u);
}

TEST_F(IntraLink, AMissingHostGivesTheLaunchAndAccessMessages) {
    const fs::path host = program_folder() / "planmecahost.exe";
    fs::remove(host);
    load();
    ASSERT_EQ(init_memory(), 1u);
    EXPECT_EQ(init_acquiry(), 0u);
    const auto boxes = message_boxes();
    // The first box comes from the failed launch, the second from InitRVGAcquiry on getting the
    // answer 0.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Erreur lancement serveur PlanMeca IntraOral");
    // The escapes are single-byte accented letters of the Windows Western code page, \xE8 for e
    // grave and \xE0 for a grave.
    EXPECT_EQ(boxes[1].text, "Erreur d'acc\xE8s \xE0 l'interface PlanMeca.");
    EXPECT_EQ(boxes[1].flags & MB_ICONMASK, static_cast<std::uint32_t>(MB_ICONERROR));
    EXPECT_FALSE(IsWindow(FindWindow("ZWDIDAPIClass", nullptr))) << "the sensor window is destroyed";
    // The program folder outlasts the test, so the removed link is put back.
    install_host();
}

TEST_F(IntraLink, AHostThatCannotOpenTheLibraryAnswersZero) {
    set("DIDAPISIM.INI", "Sim", "Force", "DIDAPI_init_grabbing=5");
    load();
    ASSERT_EQ(init_memory(), 1u);
    EXPECT_EQ(init_acquiry(), 0u);
    const auto boxes = message_boxes();
    // The host itself starts and answers, so there is no launch message and only the access error
    // appears.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Erreur d'acc\xE8s \xE0 l'interface PlanMeca.");
}

// The floating sensor window switched on and off (the red cross), under
// the test font, at 32 and 8 bits per pixel.
TEST_F(IntraLink, PicturesOfTheSensorWindow) {
    // Static, so the library is loaded once and stays loaded for all four pictures while the
    // plug-in comes and goes.
    static const HMODULE controls = LoadLibrary("uikit32.DLL");
    ASSERT_TRUE(controls);
    zw::gdi::use_test_font(true);
    for (const char* sensor : {"1", "0"})
        for (int bits : {32, 8}) {
            SCOPED_TRACE(std::string(sensor) + " " + std::to_string(bits));
            zw::test::set_screen(1024, 768, bits);
            set("ZWDIDAPI.INI", "INTRAORAL", "ShowSensor", "1");
            set("ZWDIDAPI.INI", "INTRAORAL", "Sensor", sensor);
            set("ZWDIDAPI.INI", "Zenla", "PositionX", "100");
            set("ZWDIDAPI.INI", "Zenla", "PositionY", "40");
            // The plug-in is loaded anew for each picture, so the window is made under the screen
            // depth and settings just set.
            load();
            ASSERT_EQ(init_memory(), 1u);
            HWND window = FindWindow("ZWDIDAPIClass", nullptr);
            ASSERT_TRUE(window);
            EXPECT_TRUE(IsWindowVisible(window));
            zw::test::paint_all();
            EXPECT_TRUE(zw::test::window_matches(
                window, fs::path(ZW_PLANMECAINTRALINK_TEST_DIR) / "expected" /
                            ("sensor_window_" + std::string(*sensor == '1' ? "on_" : "off_") +
                             std::to_string(bits) + ".png")));
            EXPECT_EQ(free_memory(), 1u);
            FreeLibrary(module);
            module = HMODULE{};
            // Waits for the old host to go, so the next round does not begin with one that is
            // still closing.
            pump_until([] { return !FindWindow(kHostClass, nullptr); });
        }
    zw::gdi::use_test_font(false);
}

} // namespace

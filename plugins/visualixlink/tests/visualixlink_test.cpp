// visualixlink loaded as the workstation loads it for device type 7, against
// the card's server "visualixlink.exe" running as a process of its own and
// driven from outside ("sim ..."); the sensor window's timer runs on the
// test clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "packed_dib.h"
#include "sensor_driver.h"
#include "sensor_entries.h"
#include "simcontrol/sim_control.h"
#include "vix_image.h"
#include "win/controls.h"
#include "win/edit.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/programs.h"
#include "win/user.h"
#include "zw/clock.h"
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

constexpr char kServerClass[] = "visualixlinkThunkClass";
constexpr char kSensorClass[] = "visualixlinkClass";
constexpr char kIni[] = "GENDEXGV.INI";
constexpr int kWidth = 60, kHeight = 40;

fs::path program_folder() {
    return fs::canonical("/proc/self/exe").parent_path();
}

// The server beside the plug-in, as the installation puts it.
void install_server() {
    const fs::path server = program_folder() / "visualixlink.exe";
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present; create_symlink would fail on the taken name.
    if (fs::exists(fs::symlink_status(server))) return;
    // The plug-in in the program folder has to be a symbolic link: its target names the build
    // folder, where the server is found too. read_symlink throws on a plain file.
    const fs::path build = fs::read_symlink(program_folder() / "visualixlink.DLL").parent_path();
    fs::create_symlink(build / "visualixlink.exe", server);
}

// Waits in real time, on steady_clock, because the server is a separate process that does not
// follow the test clock. The condition is tried before the first sleep, and messages are pumped
// between tries so that this process's windows keep answering meanwhile. False means that the
// limit passed.
template <class Done>
bool wait_real(Done done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        zw::test::pump();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Addresses the server by its window class, so it must already be running. The result is one of
// simcontrol's codes: the tests compare it with kControlDone, or with kControlRefused when the
// server should decline.
int sim(const std::string& text) {
    simcontrol::SendOptions options;
    options.program = "test";
    options.window_class = kServerClass;
    return simcontrol::SendControlText(options, text);
}

// The server's log is the text of its window, so it can be read only while that window exists;
// without one the result is empty and a search for a command fails.
std::string server_log() {
    HWND server = FindWindow(kServerClass, nullptr);
    return server ? simcontrol::WindowTextUtf8(server) : std::string();
}

std::vector<zw::ui::Record> message_boxes() {
    std::vector<zw::ui::Record> boxes;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) boxes.push_back(r);
    return boxes;
}

void set(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, kIni);
}

// The image the server sends for an exposure, smoothed and (when asked)
// equalised by the steps the plug-in is built from.
std::vector<std::uint8_t> expected_image(bool equalise) {
    // The expected bytes come from the same ProcessSensorBlock that the plug-in has, so a
    // comparison with them checks that the image travels whole and is processed as set. The
    // arithmetic has its own hand-made cases in vix_image_test.cpp.
    std::vector<std::uint8_t> dib = zwsensorsim::SyntheticRadiograph(kWidth, kHeight, 20);
    visualixlink::ProcessSensorBlock(dib, equalise);
    return dib;
}

// Copies the whole global block by its allocated size, so comparing the result also compares the
// length. The caller still owns the handle and frees it.
std::vector<std::uint8_t> bytes_of(HGLOBAL image) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(image));
    std::vector<std::uint8_t> bytes(p, p + GlobalSize(image));
    GlobalUnlock(image);
    return bytes;
}

class VisualixLink : public ::testing::Test, protected devkit_test::SensorEntries {
  protected:
    void SetUp() override {
        // Static, so the library is loaded once for the whole test process and stays loaded
        // between tests.
        static const HMODULE controls = LoadLibrary("uikit32.DLL");
        ASSERT_TRUE(controls);
        install_server();
        zw::ui::clear();
        // A null key deletes the whole section. Each test thus begins from the built-in defaults,
        // whatever the one before it stored.
        WritePrivateProfileString("GXdriver", nullptr, nullptr, kIni);
        WritePrivateProfileString("Zenla", nullptr, nullptr, kIni);
        WritePrivateProfileString("Sim", nullptr, nullptr, "VISUALIXSIM.INI");
        set_sim("Width", std::to_string(kWidth));
        set_sim("Height", std::to_string(kHeight));
    }
    void TearDown() override {
        // The plug-in goes first, while the server may still be running, and the real clock comes
        // back before the servers are closed. The loop asks a remaining server to close and gives
        // up after 10 s, so one that hangs cannot block the run.
        if (module) FreeLibrary(module);
        module = HMODULE{};
        zw::clock::use_real();
        for (HWND w; (w = FindWindow(kServerClass, nullptr));) {
            PostMessage(w, WM_CLOSE, 0, 0);
            if (!wait_real([] { return !FindWindow(kServerClass, nullptr); }, 10s)) break;
        }
        zw::ui::clear();
    }
    static void set_sim(const char* key, const std::string& value) {
        WritePrivateProfileString("Sim", key, value.c_str(), "VISUALIXSIM.INI");
    }
    // The server started beside the plug-in, then the plug-in loaded and the
    // test clock taken.
    void start() {
        const auto server = zw::to_windows_path(program_folder() / "visualixlink.exe");
        ASSERT_TRUE(server);
        // WinExec reports success with a value above 31. That says nothing about the server's
        // window yet, so the window is awaited before the plug-in is loaded.
        ASSERT_GT(WinExec((*server + " Zenla").c_str(), SW_SHOWNORMAL), 31u);
        ASSERT_TRUE(wait_real([] { return FindWindow(kServerClass, nullptr); }));
        module = LoadLibrary("visualixlink.DLL");
        ASSERT_TRUE(module);
        zw::test::use_test_clock();
    }
    DWORD init_acquiry() { return SensorEntries::init_acquiry(0x3F8); }

    void open() {
        // The order matters: init_memory creates the sensor window and init_acquiry asks the card
        // for its version and settings, which start_acquiry relies on to arm it.
        ASSERT_EQ(init_memory(), 1u);
        ASSERT_EQ(init_acquiry(), 1u);
        start_acquiry();
    }
    // The workstation's 300 ms poll on the test clock, until an image is
    // announced or a bound of polls.
    bool poll_for_image(int polls = 40) {
        // Time moves first and the messages are pumped next, so that a timer that fell due is
        // handled before test_acquiry is asked. The default of 40 polls is 12 seconds of test time
        // and takes far less real time.
        for (int i = 0; i < polls; ++i) {
            zw::test::advance(300);
            zw::test::pump();
            if (test_acquiry() == sd::kTestImageWaiting) return true;
        }
        return false;
    }
    HWND sensor() const { return FindWindow(kSensorClass, nullptr); }

};

TEST_F(VisualixLink, AnExposureSeenByTheTimerIsSmoothedEqualisedAndHandedOverOnce) {
    start();
    open();
    const std::string log = server_log();
    EXPECT_NE(log.find("> GETGVGVERSION\n< 320"), std::string::npos) << log;
    // Window as its 16-bit handle, then 500 ms, irq 10, membase 0xD7, portbase 0x320.
    char handler[64];
    // The numbers are in hexadecimal: 500 is 1f4 and 10 is a. The handle is masked to its low 16
    // bits to match what the server logs.
    std::snprintf(handler, sizeof handler, "> INSTALLHANDLER %x 1f4 a d7 320 ", sensor().value & 0xFFFF);
    EXPECT_NE(log.find(handler), std::string::npos) << log;
    EXPECT_FALSE(IsWindowVisible(sensor())) << "ShowSensor 0: the window stays hidden";
    // Before an exposure there is nothing to fetch, so the results after it cannot come from an
    // image left over.
    EXPECT_EQ(test_acquiry(), 0);
    EXPECT_EQ(grab(), 0u);

    ASSERT_EQ(sim("sim expose"), simcontrol::kControlDone);
    ASSERT_TRUE(poll_for_image());
    HGLOBAL image = buffer();
    ASSERT_TRUE(image);
    EXPECT_EQ(bytes_of(image), expected_image(true));
    GlobalFree(image);
    EXPECT_FALSE(buffer()) << "handed over once";
    EXPECT_EQ(test_acquiry(), 0);
    EXPECT_NE(server_log().find("> GETGVGDIBITMAP"), std::string::npos);

    // Without "Filters" the image is only smoothed.
    set("GXdriver", "Filters", "0");
    // The second init_acquiry is enough to pick up the changed setting: neither init_memory nor
    // start_acquiry is called again before the next exposure is announced.
    ASSERT_EQ(init_acquiry(), 1u);
    ASSERT_EQ(sim("sim expose"), simcontrol::kControlDone);
    ASSERT_TRUE(poll_for_image());
    image = buffer();
    ASSERT_TRUE(image);
    EXPECT_EQ(bytes_of(image), expected_image(false));
    GlobalFree(image);

    // Disarmed, an exposure waits at the server: the poll does not ask for it.
    stop_acquiry();
    ASSERT_EQ(sim("sim expose"), simcontrol::kControlDone);
    // Three polls are 900 ms of test time. The empty list of message boxes afterwards shows that
    // the whole session, this waiting exposure included, raised no error.
    EXPECT_FALSE(poll_for_image(3));
    EXPECT_TRUE(message_boxes().empty());

    // The handle is kept before free_memory, because sensor() searches by class and could not show
    // afterwards that this very window was destroyed.
    HWND window = sensor();
    EXPECT_EQ(free_memory(), 1u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(wait_real([] { return !FindWindow(kServerClass, nullptr); })) << "the server is closed";
    // The fallback of 7 differs from both valid values, so a key that was not written fails the
    // check instead of passing as a default.
    EXPECT_EQ(GetPrivateProfileInt("GXdriver", "Sensor", 7, kIni), 1u);
    EXPECT_EQ(GetPrivateProfileInt("GXdriver", "ShowSensor", 7, kIni), 0u);
}

TEST_F(VisualixLink, ACardBelowVersion300RefusesTheSession) {
    start();
    // The version is lowered before the session begins. init_memory still succeeds and creates the
    // window; the refusal comes from init_acquiry, which must then undo both the window and the
    // server.
    ASSERT_EQ(sim("sim version 299"), simcontrol::kControlDone);
    ASSERT_EQ(init_memory(), 1u);
    ASSERT_TRUE(sensor());
    EXPECT_EQ(init_acquiry(), 0u);
    const auto boxes = message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error: VISUALIX card not responding.");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<std::uint32_t>(MB_ICONERROR));
    EXPECT_FALSE(sensor()) << "the sensor window is destroyed";
    EXPECT_TRUE(wait_real([] { return !FindWindow(kServerClass, nullptr); })) << "the server is closed";
    EXPECT_EQ(test_acquiry(), 0);
}

TEST_F(VisualixLink, AMissingServerGivesTheLaunchMessage) {
    const fs::path server = program_folder() / "visualixlink.exe";
    // The link is removed and the plug-in loaded directly, since start() would insist on a running
    // server. This time the failure already shows in init_memory.
    fs::remove(server);
    module = LoadLibrary("visualixlink.DLL");
    ASSERT_TRUE(module);
    EXPECT_EQ(init_memory(), 0u);
    const auto boxes = message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Erreur lancement serveur Visualix ISA.");
    EXPECT_EQ(init_acquiry(), 0u) << "no server: no version";
    EXPECT_EQ(test_acquiry(), 0);
    // Puts the link back for the tests that follow; if an ASSERT leaves the test earlier, the next
    // SetUp does it.
    install_server();
}

// Blocks sent straight to the sensor window: only a whole 8-bit bitmap
// tagged 13330 is taken, and a second one replaces the first.
TEST_F(VisualixLink, ReceivedBlocks) {
    start();
    open();
    // The bytes are taken by value, and SendMessage returns only after the window has handled the
    // message, so the pointers in COPYDATASTRUCT stay valid throughout. An empty vector is sent as
    // a null pointer with size 0. The answer is 1 for a block taken and 0 for one refused.
    auto send = [&](ULONG_PTR tag, std::vector<std::uint8_t> bytes) {
        COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
        return SendMessage(sensor(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    };
    std::vector<std::uint8_t> first = zwsensorsim::SyntheticRadiograph(8, 6, 20);
    std::vector<std::uint8_t> second = zwsensorsim::SyntheticRadiograph(12, 4, 20);
    std::vector<std::uint8_t> short_block = second;
    short_block.resize(short_block.size() - 1);
    std::vector<std::uint8_t> lying = first;
    // Byte 8 is the low byte of the header's height. A stride of 8 and 200 rows would need 1600
    // bytes of pixels, while 48 are there.
    lying[8] = 200; // height 200 over 6 rows of data

    EXPECT_EQ(send(13331, first), 0);
    EXPECT_EQ(send(13330, {}), 0);
    EXPECT_EQ(send(13330, short_block), 0);
    EXPECT_EQ(send(13330, lying), 0);
    EXPECT_EQ(test_acquiry(), 0) << "nothing taken";
    EXPECT_EQ(send(13330, first), 1);
    EXPECT_EQ(send(13330, second), 1);
    EXPECT_EQ(test_acquiry(), sd::kTestImageWaiting);
    HGLOBAL image = buffer();
    ASSERT_TRUE(image);
    // The expected bytes are the sent block itself, not run through ProcessSensorBlock as in
    // expected_image. The second buffer() then shows that the first block was replaced and not
    // queued behind it.
    EXPECT_EQ(bytes_of(image), second) << "the later block, as received";
    GlobalFree(image);
    EXPECT_FALSE(buffer());
}

TEST_F(VisualixLink, TheHeaderIsTracedIntoAnOpenDebugViewer) {
    // The viewer is a window of class DBWin with an edit control as its child, and it must exist
    // before the image arrives. The text already in the control shows that the trace is appended
    // and does not overwrite it.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DBWin";
    RegisterClass(&wc);
    HWND viewer = CreateWindow("DBWin", "Debug Messages", WS_OVERLAPPED, 0, 0, 300, 200, HWND{}, HMENU{},
                               HINSTANCE{}, nullptr);
    HWND edit = CreateWindow("EDIT", "earlier", WS_CHILD | ES_MULTILINE, 0, 0, 300, 200, viewer, HMENU{},
                             HINSTANCE{}, nullptr);
    ASSERT_TRUE(edit);
    start();
    open();
    ASSERT_EQ(sim("sim expose"), simcontrol::kControlDone);
    ASSERT_TRUE(poll_for_image());
    GlobalFree(buffer());
    char text[1024] = {};
    GetWindowText(edit, text, sizeof text);
    // The numbers belong to the 60 x 40 test image: 60 is a multiple of 4, so rows have no padding
    // and the image size is 60 * 40 = 2400.
    const std::string expected = "earlier\r\n\r\n Entete DIB 32:\r\nbiSize = 40\r\nbiWidth = 60\r\nbiHeight = 40"
                                 "\r\nbiPlanes = 1\r\nbiBitCount = 8\r\nbiCompression = 0\r\nbiSizeImage = 2400"
                                 "\r\nbiXPelsPerMeter = 50000\r\nbiYPelsPerMeter = 50000\r\nbiClrUsed = 0"
                                 "\r\nbiClrImportant = 0";
    EXPECT_EQ(std::string(text), expected);
    // Closed here so that a later test does not find an open viewer.
    DestroyWindow(viewer);
}

// The button switches the sensor off: the server is inhibited and reports
// no exposure until it is switched on again.
TEST_F(VisualixLink, TheButtonInhibitsTheSensor) {
    set("GXdriver", "ShowSensor", "1");
    start();
    open();
    HWND window = sensor();
    ASSERT_TRUE(IsWindowVisible(window));
    HWND button = GetDlgItem(window, 100);
    ASSERT_TRUE(button);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), BST_CHECKED);
    // This exposure is left at the server on purpose: no poll follows before the sensor is
    // switched off, and it is the one expected at the end.
    ASSERT_EQ(sim("sim expose"), simcontrol::kControlDone);

    // BM_SETCHECK changes the mark without notifying the parent, so the WM_COMMAND that a click
    // would cause is sent by hand.
    SendMessage(button, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessage(window, WM_COMMAND, 100, 0);
    EXPECT_NE(server_log().rfind("> GVGINHIBIT"), std::string::npos);
    EXPECT_FALSE(poll_for_image(4)) << "inhibited: the exposure is not reported";
    EXPECT_EQ(sim("sim expose"), simcontrol::kControlRefused);
    start_acquiry(); // switched off: no activation
    const std::string log = server_log();
    // The search begins at the last GVGINHIBIT, because open() armed the sensor earlier and that
    // activation must not count.
    EXPECT_EQ(log.find("> GVGACTIVATE", log.rfind("> GVGINHIBIT")), std::string::npos) << log;

    SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(window, WM_COMMAND, 100, 0);
    // No new exposure was made, as the one tried while inhibited was refused. What arrives is the
    // exposure from before the switch-off, held by the server until now.
    ASSERT_TRUE(poll_for_image());
    GlobalFree(buffer());

    // Switched off when the window closes: kept in the file, shown next time.
    SendMessage(button, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessage(window, WM_COMMAND, 100, 0);
    EXPECT_EQ(free_memory(), 1u);
    // The 0 can be kept only because ShowSensor is 1; with a hidden window, ValidVixSettings would
    // turn it back to 1.
    EXPECT_EQ(GetPrivateProfileInt("GXdriver", "Sensor", 7, kIni), 0u);
    EXPECT_EQ(GetPrivateProfileInt("GXdriver", "ShowSensor", 7, kIni), 1u);
}

// The sensor window switched on and off (the red cross), under the test
// font, at 32 and 8 bits per pixel.
TEST_F(VisualixLink, PicturesOfTheSensorWindow) {
    zw::gdi::use_test_font(true);
    start();
    // Four rounds, on and off at both depths. The server for the first comes from start(); each
    // round ends by starting the one for the next, and TearDown closes the last.
    for (const char* on : {"1", "0"})
        for (int bits : {32, 8}) {
            SCOPED_TRACE(std::string(on) + " " + std::to_string(bits));
            zw::test::set_screen(1024, 768, bits);
            set("GXdriver", "ShowSensor", "1");
            set("GXdriver", "Sensor", on);
            set("Zenla", "PositionX", "100");
            set("Zenla", "PositionY", "40");
            // The screen and the settings are prepared before this call, since it creates the
            // window with them. init_acquiry is not needed for the window to show.
            ASSERT_EQ(init_memory(), 1u);
            HWND window = sensor();
            ASSERT_TRUE(window);
            EXPECT_TRUE(IsWindowVisible(window));
            zw::test::paint_all();
            EXPECT_TRUE(zw::test::window_matches(
                window, fs::path(ZW_VISUALIXLINK_TEST_DIR) / "expected" /
                            ("sensor_window_" + std::string(*on == '1' ? "on_" : "off_") + std::to_string(bits) +
                             ".png")));
            // Closing keeps the place; the server is started again by the next one.
            EXPECT_EQ(free_memory(), 1u);
            EXPECT_EQ(GetPrivateProfileInt("Zenla", "PositionX", 7, kIni), 100u);
            // The old server must be gone before a new one is started, or the FindWindow below
            // could find the old window and end the wait too early.
            ASSERT_TRUE(wait_real([] { return !FindWindow(kServerClass, nullptr); }));
            const auto server = zw::to_windows_path(program_folder() / "visualixlink.exe");
            ASSERT_GT(WinExec((*server + " Zenla").c_str(), SW_SHOWNORMAL), 31u);
            ASSERT_TRUE(wait_real([] { return FindWindow(kServerClass, nullptr); }));
        }
    zw::gdi::use_test_font(false);
}

} // namespace

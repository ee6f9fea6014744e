// trophypcilink loaded as the workstation loads it, against the real host
// trophypcihost (a process of its own) over the XRAY.DLL stand-in: the
// library's open answers and their boxes, an image while disarmed, the
// manual grab with an image, a timeout and a sensor error (the captions
// they leave, as pictures), the host started by the plug-in, and unloading.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "card_error.h"
#include "control_classes.h"
#include "devkit/wait_xray.h"
#include "sensor_driver.h"
#include "win/bitmap_types.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/programs.h"
#include "win/registry.h"
#include "win/time.h"
#include "win/user.h"
#include "zw/clock.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace sensor_driver;

constexpr char kHostClass[] = "trophypcihostClass";
// The test program's own folder, into which SetUp links the host program.
const fs::path kFolder = fs::canonical("/proc/self/exe").parent_path();

// Dispatches this thread's messages while it waits, so that notices from the host reach the bridge
// window. Sleeping without the pump would leave an image notice unhandled until the limit.
template <class Done>
bool wait_for(Done done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

HWND host() {
    return FindWindow(kHostClass, nullptr);
}

HWND bridge() {
    return FindWindow("RVGTHDClass", nullptr);
}

// libzwcore.so is a link in the test folder, and the folder its target lies in holds the built
// programs.
fs::path build_bin() {
    return fs::read_symlink(kFolder / "libzwcore.so").parent_path();
}

// Reads back what the mode commands left in the registry. A missing key and a missing value give
// different texts, so a failed check tells which it was.
std::string registry_value(const char* name) {
    HKEY key{};
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "TROPHY\\RVG", 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
    char text[32] = {};
    // One byte is held back so the zero-filled buffer stays terminated even if the stored text has
    // no terminator.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LONG got = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return got == ERROR_SUCCESS ? text : "(none)";
}

// The command goes as window text to the simulator's window; the tests take an answer of 1 as
// done.
LRESULT expose() {
    return SendMessage(FindWindow("XraySimClass", nullptr), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sim expose"));
}

// What a timer does once the grab has waited `after_ms`.
struct DuringGrab {
    DWORD after_ms = 0;
    std::function<void(HWND dialog)> action;
    bool done = false;
    DWORD start = 0;
} g_during;

void CALLBACK on_timer(HWND, UINT, UINT_PTR id, DWORD) {
    // The difference counts from the start that grab() noted: with 300 set, ticks at 50 to 250 ms
    // return here.
    if (g_during.done || GetTickCount() - g_during.start < g_during.after_ms) return;
    HWND dialog{};
    // Walks the top-level windows for a visible one of the standard dialog class. With several,
    // the last in the walk wins; with none yet, the timer stays on and tries again.
    for (HWND w = GetTopWindow(HWND()); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassName(w, name, sizeof name);
        if (std::string(name) == "#32770" && IsWindowVisible(w)) dialog = w;
    }
    if (!dialog) return;
    // Set before the action runs, because the action may dispatch messages and let the timer in
    // again.
    g_during.done = true;
    KillTimer(HWND(), id);
    g_during.action(dialog);
}

std::string text_of(HWND window) {
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

class TrophyPciLink : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::ui::clear();
        devkit::test::EnsureControlClasses();
        const fs::path program = kFolder / "trophypcihost.EXE";
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // present and create_symlink does not fail on it.
        if (!fs::exists(fs::symlink_status(program)))
            fs::create_symlink(build_bin() / "trophypcihost.EXE", program);
        char system[MAX_PATH] = {};
        GetSystemDirectory(system, sizeof system);
        const fs::path library = *zw::to_linux_path(system) / "XRAY.DLL";
        if (!fs::exists(fs::symlink_status(library))) {
            fs::create_directories(library.parent_path());
            fs::create_symlink(build_bin() / "system" / "XRAY.DLL", library);
        }
        // A null key name deletes the whole section, so an OpenAnswer written by an earlier test
        // does not carry over.
        WritePrivateProfileString("Sensor", nullptr, nullptr, "XRAYSIM.INI");
        HKEY key{};
        ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "TROPHY\\RVG", &key), ERROR_SUCCESS);
        RegCloseKey(key);
        owner = CreateWindow("STATIC", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
        module = LoadLibrary("trophypcilink.DLL");
        ASSERT_TRUE(module);
    }
    void TearDown() override {
        // Unloading comes before the host is asked to close, so the plug-in can end its own
        // session first.
        if (module) FreeLibrary(module);
        if (HWND w = host()) PostMessage(w, WM_CLOSE, 0, 0);
        // The next test must not find this host by its class.
        EXPECT_TRUE(wait_for([] { return !host(); }));
        DestroyWindow(owner);
        zw::gdi::use_test_font(false);
        zw::clock::use_real();
    }
    void start_host() {
        // WinExec reports success with a value above 31.
        ASSERT_GT(WinExec("C:\\PCILINK\\trophypcihost.EXE Zenla", SW_SHOWNORMAL), 31u);
        ASSERT_TRUE(wait_for([] { return host(); }));
    }
    template <class Proc> Proc entry(Ordinal ordinal) {
        // MAKEINTRESOURCE makes GetProcAddress look the entry up by ordinal. Proc has to match the
        // entry's real signature, as the cast checks nothing.
        return reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    }
    DWORD open(DWORD word = 0x1000) {
        EXPECT_EQ(entry<InitRVGMemoryProc>(kInitRVGMemory)(owner), 1u);
        return entry<InitRVGAcquiryProc>(kInitRVGAcquiry)(word);
    }
    DWORD grab(DWORD after_ms, std::function<void(HWND)> action) {
        g_during = {};
        g_during.start = GetTickCount();
        g_during.after_ms = after_ms;
        g_during.action = std::move(action);
        // Without a window the timer belongs to the thread, and its callback runs from the message
        // loop of the blocking grab.
        SetTimer(HWND(), 0, 50, on_timer);
        return entry<GrabRVGPCIImageProc>(kGrabRVGPCIImage)(owner);
    }
    HWND owner{};
    HINSTANCE module{};
};

TEST_F(TrophyPciLink, OpenAnswersAndTheirBoxes) {
    start_host();
    // The word's top digit picks the cable and the simulated answer picks the result: 0x3000 names
    // cable 3, which falls back to 1, and negative answers give 0xFFFE with a box.
    const struct {
        const char* answer;
        DWORD word;
        DWORD result;
        std::string box;
        const char* cable;
    } cases[] = {
        {"1", 0x1000, 1, "", "1"},
        {"2", 0x2000, 2, "", "2"},
        {"1", 0x3000, 1, "", "1"},
        {"0", 0x1000, 0, "Erreur d'acc\xE8s \xE0 la carte RVG-THD TROPHY.", "1"},
        {"-1", 0x1000, 0xFFFE, "Acc\xE8s \xE0 la carte RVG: Erreur N\xB0 -1\n(Mat\xE9riel).", "1"},
        {"-2", 0x1000, 0xFFFE, "Acc\xE8s \xE0 la carte RVG: Erreur N\xB0 -2\n(M\xE9moire).", "1"},
        {"-3", 0x1000, 0xFFFE,
         "Acc\xE8s \xE0 la carte RVG: Erreur N\xB0 -3\n(Red\xE9marrage de l'ordinateur requis).", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        zw::ui::clear();
        WritePrivateProfileString("Sensor", "OpenAnswer", c.answer, "XRAYSIM.INI");
        // FreeRVGMemory at the end of each case destroys the bridge and with it closes the host,
        // so later cases start a new one.
        if (!host()) start_host();
        EXPECT_EQ(open(c.word), c.result);
        EXPECT_EQ(registry_value("Synchro"), c.cable);
        EXPECT_EQ(registry_value("WithAEC"), "1");
        std::string shown;
        for (const auto& r : zw::ui::records())
            if (r.kind == zw::ui::Kind::MessageBox) {
                shown = r.text;
                EXPECT_EQ(r.flags & MB_ICONERROR, unsigned(MB_ICONERROR));
                EXPECT_EQ(r.owner, 0u);
            }
        EXPECT_EQ(shown, c.box);
        if (c.result == 0) EXPECT_FALSE(bridge()) << "a refused open ends the bridge window";
        EXPECT_EQ(entry<FreeRVGMemoryProc>(kFreeRVGMemory)(), 1u);
    }
    // A code without a known cause gets the number alone, with no second line.
    EXPECT_EQ(trophypcilink::FormatCardError(-7), "Acc\xE8s \xE0 la carte RVG: Erreur N\xB0 -7");
}

TEST_F(TrophyPciLink, AnImageWhileDisarmedArmsThePlugIn) {
    start_host();
    ASSERT_EQ(open(), 1u);
    auto test = entry<TestRVGAcquiryProc>(kTestRVGAcquiry);
    EXPECT_EQ(entry<StartRVGAcquiryProc>(kStartRVGAcquiry)(), 0u);
    // Disarms the plug-in; the image notice below arms it again by itself.
    EXPECT_EQ(entry<StopRVGAcquiryProc>(kStopRVGAcquiry)(), 0u);
    EXPECT_EQ(test(), 0u);
    ASSERT_EQ(expose(), 1);
    ASSERT_TRUE(wait_for([&] { return as_i16(test()) == kTestImageWaiting; }));
    HGLOBAL image = entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle)();
    ASSERT_TRUE(image);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    EXPECT_EQ(h->biWidth, 640);
    EXPECT_EQ(h->biXPelsPerMeter, 50000) << "0.02 mm per pixel";
    GlobalUnlock(image);
    // Ownership passed to the test with the call, so the test frees it.
    GlobalFree(image);
    EXPECT_EQ(test(), 0u);
    EXPECT_FALSE(entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle)());
    EXPECT_EQ(entry<GetRVGBufferLinearAdressProc>(kGetRVGBufferLinearAdress)(), 0u);
}

TEST_F(TrophyPciLink, TheGrabEndsOnAnImage) {
    start_host();
    // Answer 2 is the one that makes the grab send XrayPrepareAcquisition first, which the log
    // check below looks for.
    WritePrivateProfileString("Sensor", "OpenAnswer", "2", "XRAYSIM.INI");
    ASSERT_EQ(open(0x2000), 2u);
    EXPECT_EQ(as_i16(grab(300, [](HWND) { expose(); })), -1);
    HGLOBAL image = entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle)();
    EXPECT_TRUE(image);
    GlobalFree(image);
    std::ifstream in(*zw::to_linux_path("C:\\XRAYSIM.LOG"));
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("XRAYPrepareAcquisition -> 0"), std::string::npos) << "prepared before the wait";
}

TEST_F(TrophyPciLink, TimeoutAndSensorErrorEndTheGrabWithTheirCaptions) {
    start_host();
    ASSERT_EQ(open(), 1u);
    zw::gdi::use_test_font(true);
    zw::clock::use_manual(1000000);
    const struct {
        WPARAM notice;
        const char* caption;
        const char* picture;
    } cases[] = {
        {302, " *** TIMEOUT ***", "waitxray_timeout.png"},
        {303, " *** ERREUR RVG ***", "waitxray_sensor_error.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        std::string caption;
        // Both notices set the abort flag, so the grab returns 0 without an image.
        EXPECT_EQ(grab(2000,
                       [&](HWND dialog) {
                           EXPECT_EQ(text_of(dialog), "-- ATTENTE DES RAYONS X ...");
                           // SendMessage returns after the bridge has handled the notice, so the
                           // new caption can be read on the next line.
                           SendMessage(bridge(), WM_USER, c.notice, 0);
                           caption = text_of(dialog);
                           UpdateWindow(dialog);
                           EXPECT_TRUE(zw::test::window_matches(
                               dialog, fs::path(TROPHYPCILINK_EXPECTED_DIR) / c.picture));
                       }),
                  0u);
        EXPECT_TRUE(g_during.done);
        EXPECT_EQ(caption, c.caption);
        EXPECT_LT(GetTickCount() - g_during.start, 90000u) << "the notice ended the wait";
    }
}

TEST_F(TrophyPciLink, TheHostStartedByThePlugInAndClosedWithTheSession) {
    ASSERT_FALSE(host());
    // No OpenAnswer is set here, and the simulator then answers 1. The two mode commands each
    // start and close a host before the open starts the one that stays.
    ASSERT_EQ(open(0x2000), 1u);
    EXPECT_TRUE(host());
    EXPECT_EQ(registry_value("Synchro"), "2");
    EXPECT_TRUE(bridge());
    EXPECT_EQ(entry<FreeRVGMemoryProc>(kFreeRVGMemory)(), 1u);
    EXPECT_FALSE(bridge());
    EXPECT_TRUE(wait_for([] { return !host(); })) << "closing the session closes the host";
}

TEST_F(TrophyPciLink, UnloadingEndsTheBridgeWindowAndItsClass) {
    start_host();
    ASSERT_EQ(open(), 1u);
    FreeLibrary(module);
    // Keeps TearDown from freeing the module twice.
    module = HINSTANCE();
    EXPECT_FALSE(bridge());
    WNDCLASS wc{};
    // The class can only be gone if the window was destroyed before it was unregistered.
    EXPECT_FALSE(GetClassInfo(HINSTANCE(), "RVGTHDClass", &wc));
    // Destroying the bridge also closes a host that the plug-in did not start.
    EXPECT_TRUE(wait_for([] { return !host(); }));
}

} // namespace

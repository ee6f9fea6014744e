// trophypcihost as a process of its own, with the XRAY.DLL stand-in in the
// system folder: its start-up rules, the command grammar as a table, the
// library's versions and open answers, an image forwarded through the
// clipboard, and a session opened twice (read back from the stand-in's log).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "win/bitmap_types.h"
#include "win/clipboard.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/programs.h"
#include "win/registry.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zw/picture_test.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHostClass[] = "trophypcihostClass";
constexpr char kSettings[] = "XRAYSIM.INI";
// The folder of the running test program, where the host's link and libzwcore.so are expected.
const fs::path kFolder = fs::canonical("/proc/self/exe").parent_path();

// Polls every 5 ms and returns false once the limit has passed. The condition is tested before the
// clock, so one that already holds succeeds at once.
template <class Done>
bool wait_for(Done done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

HWND host() {
    return FindWindow(kHostClass, nullptr);
}

// SendMessage returns only after the host has handled the text, so the result is the command's
// answer and the next step can rely on its effect.
long tell(const std::string& text) {
    return static_cast<long>(SendMessage(host(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void set(const char* key, const char* value) {
    WritePrivateProfileString("Sensor", key, value, kSettings);
}

fs::path build_bin() {
    // The libzwcore.so beside the test must be a symbolic link, as read_symlink throws otherwise;
    // the folder of its target holds the built programs and libraries.
    return fs::read_symlink(kFolder / "libzwcore.so").parent_path();
}

fs::path system_folder() {
    char system[MAX_PATH] = {};
    GetSystemDirectory(system, sizeof system);
    return *zw::to_linux_path(system);
}

// Puts the library of `build` ("system" or "xray2") into the system folder,
// or none.
void install_library(const char* build) {
    const fs::path target = system_folder() / "XRAY.DLL";
    // The old entry goes first, because create_symlink fails when the name is already taken.
    fs::remove(target);
    if (!build) return;
    fs::create_directories(system_folder());
    fs::create_symlink(build_bin() / build / "XRAY.DLL", target);
}

// A file that is missing or has no Linux path gives an empty text, so a test fails on its content
// check, not here.
std::string read_text(const char* windows_path) {
    std::ifstream in(zw::to_linux_path(windows_path).value_or(""));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string registry_value(const char* name) {
    HKEY key{};
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "TROPHY\\RVG", 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
    char text[32] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LONG got = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // "(none)" tells a missing value from the missing key reported above, and the tests rely on
    // the difference.
    return got == ERROR_SUCCESS ? text : "(none)";
}

class HostProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path program = kFolder / "trophypcihost.EXE";
        // symlink_status looks at the link itself, so a link whose target is gone also counts as
        // present and create_symlink is not tried over it.
        if (!fs::exists(fs::symlink_status(program)))
            fs::create_symlink(build_bin() / "trophypcihost.EXE", program);
        install_library("system");
        // A null key name removes the whole "Sensor" section, so no answer set by another test
        // remains.
        WritePrivateProfileString("Sensor", nullptr, nullptr, kSettings);
        DeleteFile("C:\\XRAYSIM.LOG");
        RegDeleteKey(HKEY_CLASSES_ROOT, "TROPHY\\RVG");
        HKEY key{};
        // The key is made again but left empty. The host only opens it and does not create it, so
        // without this step each XraySetCCX would answer 0.
        ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "TROPHY\\RVG", &key), ERROR_SUCCESS);
        RegCloseKey(key);
        client = CreateWindow("STATIC", "client", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    }
    void TearDown() override {
        if (HWND w = host()) PostMessage(w, WM_CLOSE, 0, 0);
        // The next test has to wait for this window to go: a new host that still found it would
        // bring it forward and end.
        EXPECT_TRUE(wait_for([] { return !host(); }));
        DestroyWindow(client);
    }
    void start() {
        // WinExec reports success with a value above 31. That says nothing about the window yet,
        // hence the wait that follows.
        ASSERT_GT(WinExec("C:\\PCIHOST\\trophypcihost.EXE Zenla", SW_SHOWNORMAL), 31u);
        ASSERT_TRUE(wait_for([] { return host(); }));
    }
    long open() {
        char text[48];
        // Written in hexadecimal because the host reads each number that way.
        std::snprintf(text, sizeof text, "XrayOpen %lx", static_cast<unsigned long>(client.value));
        return tell(text);
    }
    HWND client{};
};

TEST_F(HostProcess, StartUpRules) {
    const std::string log = (fs::temp_directory_path() / ("pcihost_boxes_" + std::to_string(getpid()))).string();
    fs::remove(log);
    {
        // Started without the word, the host should show its message box and end with 0. The box
        // is read back from the log file named in the environment.
        zw::test::RunningProgram refused({(kFolder / "trophypcihost.EXE").string()}, {"ZENLA_TEST_LOG=" + log});
        EXPECT_EQ(refused.wait_exit(20000), 0);
    }
    EXPECT_FALSE(host()) << "without the word: no window";
    std::ifstream in(log);
    std::stringstream boxes;
    boxes << in.rdbuf();
    // The host's message holds the accent as the single byte E9, while the log has it in UTF-8 as
    // C3 A9.
    EXPECT_NE(boxes.str().find("MessageBox\tMessageBox\t\tDoit etre lanc\xC3\xA9 par Zenla\t"), std::string::npos)
        << boxes.str();
    fs::remove(log);

    start();
    const HWND first = host();
    {
        zw::test::RunningProgram second({(kFolder / "trophypcihost.EXE").string(), "Zenla"});
        EXPECT_EQ(second.wait_exit(20000), 0) << "a second host ends at once";
    }
    EXPECT_EQ(host(), first);
    EXPECT_EQ(tell("XrayGetCCX"), 1) << "the first host still serves";
}

TEST_F(HostProcess, TheGrammar) {
    start();
    // The order matters: XrayGetCCX expects the 2 written by the step before it. No library is
    // opened here, so preparing answers 0, while XrayClose answers 1 even with nothing to close.
    const struct {
        const char* command;
        long answer;
    } steps[] = {
        {"XraySetCCX 2", 1},   {"XrayGetCCX", 2},    {"XraySetAEC 1", 1},  {"XrayAbort", 1},
        {"XraySizeProc", 0},   {"XrayResolution", 0}, {"Bogus 1 2", 0},     {"", 0},
        {"XrayPrepareAcquisition", 0}, {"XrayClose", 1},
    };
    for (const auto& s : steps) EXPECT_EQ(tell(s.command), s.answer) << s.command;
    EXPECT_EQ(registry_value("Synchro"), "2");
    EXPECT_EQ(registry_value("WithAEC"), "1");

    // With the key gone the setters answer 0 and do not bring it back, and the getter falls back
    // to 1.
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "TROPHY\\RVG"), ERROR_SUCCESS);
    EXPECT_EQ(tell("XraySetCCX 2"), 0) << "no key: nothing written";
    EXPECT_EQ(tell("XraySetAEC 1"), 0);
    EXPECT_EQ(tell("XrayGetCCX"), 1);
    EXPECT_EQ(registry_value("Synchro"), "(no key)");
}

TEST_F(HostProcess, OpenAnswersAndPreparation) {
    start();
    // Set before the first open, so the log line checked below can show that the library finds the
    // mode at that moment.
    tell("XraySetCCX 2");
    // Preparing answers 1 only for open answer 2 with prepare answer 0. The -2 row checks that a
    // negative open answer reaches the client unchanged.
    const struct {
        const char* open_answer;
        const char* prepare_answer;
        long opened, prepared;
    } cases[] = {
        {"1", "0", 1, 0}, {"2", "0", 2, 1}, {"2", "7", 2, 0}, {"0", "0", 0, 0}, {"-2", "0", -2, 0},
    };
    for (const auto& c : cases) {
        set("OpenAnswer", c.open_answer);
        set("PrepareAnswer", c.prepare_answer);
        EXPECT_EQ(open(), c.opened) << c.open_answer;
        EXPECT_EQ(tell("XrayPrepareAcquisition"), c.prepared) << c.open_answer << " " << c.prepare_answer;
        EXPECT_EQ(tell("XrayClose"), 1);
    }
    const std::string log = read_text("C:\\XRAYSIM.LOG");
    EXPECT_NE(log.find("XRAYOpen TROPHY -1 Synchro=2 -> 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("XRAYPrepareAcquisition -> 7\r\n"), std::string::npos) << log;
}

TEST_F(HostProcess, OnlyVersionsBelowTwoAreUsed) {
    start();
    install_library("xray2");
    EXPECT_EQ(open(), 0);
    const std::string log = read_text("C:\\XRAYSIM.LOG");
    EXPECT_EQ(log.find("XRAYOpen"), std::string::npos) << "version 2 is never opened: " << log;
    // The host must load the library to learn which file to read the version from, so a refused
    // one still leaves a load and an unload.
    EXPECT_NE(log.find("load\r\nunload\r\n"), std::string::npos) << log;

    install_library(nullptr);
    EXPECT_EQ(open(), 0) << "no library";
    // The same host serves all three opens, which shows that a refusal or a missing library leaves
    // nothing behind that blocks a later one.
    install_library("system");
    EXPECT_EQ(open(), 1);
}

TEST_F(HostProcess, AnImageIsForwardedThroughTheClipboard) {
    start();
    const struct {
        const char* x;
        const char* y;
        LONG x_ppm, y_ppm;
    } cases[] = {
        {"0.04", "0.05", 25000, 20000},
        {"0", "0.1", 50000, 10000}, // x 0: the library's own field stays
    };
    for (const auto& c : cases) {
        set("ResolutionX", c.x);
        set("ResolutionY", c.y);
        // The second round opens again without XrayClose, so the host closes the first session
        // itself.
        ASSERT_EQ(open(), 1);
        ASSERT_TRUE(OpenClipboard(client));
        // Emptied first, so the image of the round before cannot be taken for the new one.
        EmptyClipboard();
        CloseClipboard();
        ASSERT_EQ(SendMessage(FindWindow("XraySimClass", nullptr), WM_SETTEXT, 0,
                              reinterpret_cast<LPARAM>("sim expose")),
                  1);
        MSG msg{};
        // The notice is posted to this thread's queue, so it has to be fetched by polling; the
        // filter leaves other messages alone.
        ASSERT_TRUE(wait_for([&] { return PeekMessage(&msg, client, WM_USER, WM_USER, PM_REMOVE) != FALSE; }));
        EXPECT_EQ(msg.wParam, 301u);
        EXPECT_EQ(msg.lParam, 1);
        ASSERT_TRUE(OpenClipboard(client));
        // The clipboard keeps owning this block, so it is locked and unlocked but not freed.
        HGLOBAL block = HGLOBAL(GetClipboardData(CF_DIB));
        ASSERT_TRUE(block);
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
        EXPECT_EQ(h->biWidth, 640);
        EXPECT_EQ(h->biXPelsPerMeter, c.x_ppm) << c.x;
        EXPECT_EQ(h->biYPelsPerMeter, c.y_ppm) << c.y;
        GlobalUnlock(block);
        CloseClipboard();
    }
}

TEST_F(HostProcess, ASecondOpenClosesTheLibraryFirst) {
    start();
    ASSERT_EQ(open(), 1);
    ASSERT_EQ(open(), 1);
    tell("XrayClose");
    const std::string log = read_text("C:\\XRAYSIM.LOG");
    // The log is compared as a whole, since the order is the point: the first session's XRAYClose
    // and unload must come before the second load. Synchro is "none" because the key was left
    // empty.
    const std::string expected = "load\r\nXRAYOpen TROPHY -1 Synchro=none -> 1\r\nXRAYClose\r\nunload\r\n"
                                 "load\r\nXRAYOpen TROPHY -1 Synchro=none -> 1\r\nXRAYClose\r\nunload\r\n";
    EXPECT_EQ(log, expected);
}

} // namespace

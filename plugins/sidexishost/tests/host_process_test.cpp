// sidexishost as a process of its own with the zwsdx.dll stand-in beside
// it: its command grammar read back from the stand-in's log, the held image
// on the clipboard, the acquisition window ended from outside, blocks cut
// short, and the start-up rules.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "win/clipboard.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/process.h"
#include "win/programs.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/paths.h"
#include "zwsdx/zwsdx.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kHostClass[] = "sidexishostClass";
const fs::path kFolder = fs::canonical("/proc/self/exe").parent_path();

// Asks every 5 ms until `done` holds or the limit has passed. The limit is looked at after a
// failed try, so `done` runs at least once.
template <class Done>
bool wait_for(Done done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Looked up anew at each call, so it turns null once the host's window is gone.
HWND host() {
    return FindWindow(kHostClass, nullptr);
}

// SendMessage returns when the host has answered, so the command is finished, and its effects can
// be checked, on the next line.
std::int32_t tell(const std::string& text) {
    return static_cast<std::int32_t>(SendMessage(host(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::int32_t sim(const char* text) {
    return static_cast<std::int32_t>(
        SendMessage(FindWindow(zwsdx::kSimulatorClass, nullptr), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

// A null value removes the key; a null key removes the whole section, which is how SetUp clears
// old settings.
void set(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, zwsdx::kSettings);
}

// The clipboard's CF_DIB bytes, empty when none.
std::vector<std::uint8_t> clipboard_dib(HWND opener) {
    std::vector<std::uint8_t> bytes;
    if (!OpenClipboard(opener)) return bytes;
    if (HGLOBAL block = HGLOBAL(GetClipboardData(CF_DIB))) {
        const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
        // Copied while the clipboard is open, because the block belongs to the clipboard and may
        // go once it is closed.
        if (p) bytes.assign(p, p + GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return bytes;
}

void empty_clipboard(HWND opener) {
    if (!OpenClipboard(opener)) return;
    EmptyClipboard();
    CloseClipboard();
}

class HostProcess : public ::testing::Test {
  protected:
    // Gives each test fresh settings, a log named after the test, an owner window and an empty
    // clipboard. The host is not started here, so that a test can write its own settings first.
    void SetUp() override {
        const fs::path program = kFolder / "sidexishost.exe";
        // symlink_status looks at the link itself: a link whose target is gone still counts as
        // present, and creating it again would throw. The target is sidexishost.exe in the folder
        // that the zwsdx.dll link points to.
        if (!fs::exists(fs::symlink_status(program)))
            fs::create_symlink(fs::read_symlink(kFolder / "zwsdx.dll").parent_path() / "sidexishost.exe", program);
        for (const char* section : {"Sim", "Image"}) set(section, nullptr, nullptr);
        log_windows = "C:\\zwsdx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log";
        // Lines left by an earlier run would spoil count() and the searches for absent calls.
        DeleteFile(log_windows.c_str());
        set("Sim", "LogFile", log_windows.c_str());
        set("Sim", "AutoClose", "1");
        owner = CreateWindow("STATIC", "owner", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
        empty_clipboard(owner);
    }
    void TearDown() override {
        // The host ignores WM_CLOSE while references are held, so they are released first. Four
        // rounds are enough, as no test holds more than two, and a release at 0 changes nothing.
        for (int i = 0; i < 4 && host(); ++i) tell("ZWSDX_Uninitialize");
        if (HWND w = host()) PostMessage(w, WM_CLOSE, 0, 0);
        // The next test needs the window gone: a new host ends at once when it finds one of the
        // same class.
        EXPECT_TRUE(wait_for([] { return !host(); }));
        DestroyWindow(owner);
    }
    void start() {
        // WinExec reports success with a value above 31, and the window may appear only later,
        // hence the wait.
        ASSERT_GT(WinExec("C:\\SDXHOST\\sidexishost.exe Zenla", SW_SHOWNORMAL), 31u);
        ASSERT_TRUE(wait_for([] { return host(); }));
    }
    std::string log() const {
        std::ifstream in(zw::to_linux_path(log_windows).value_or(""));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t count(const std::string& what) const {
        const std::string text = log();
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // The owner is written in hexadecimal because the host's parser reads the number in base 16.
    std::string acquire(const char* word = "ZWSDX_AcquireXI") const {
        char text[64];
        std::snprintf(text, sizeof text, "%s %lx", word, static_cast<unsigned long>(owner.value));
        return text;
    }
    std::string log_windows;
    HWND owner{};
};

// Takes the reference count from 0 to 2 and back, and checks the answers, the library calls in the
// log and WM_CLOSE on the way.
TEST_F(HostProcess, TheGrammar) {
    start();
    for (const char* refused : {"", "Hello", "zwsdx_initialize", "ZWSDX_INITIALIZE", "ZWSDX_Initialized"})
        EXPECT_EQ(tell(refused), 0) << refused;
    EXPECT_EQ(tell("ZWSDX_Uninitialize"), 0) << "already at 0";
    EXPECT_EQ(count("ZWSDX_Uninitialize("), 0u) << "no library call at 0";
    EXPECT_EQ(tell("ZWSDX_GetPanoExpoData 0 3c"), 0);
    EXPECT_EQ(tell("ZWSDX_GetLastImage 0"), 0) << "no image held";

    EXPECT_EQ(tell("ZWSDX_Initialize"), 1);
    EXPECT_EQ(tell("ZWSDX_Initialize"), 1);
    // Two references but one library call: only the step from 0 to 1 initialises.
    EXPECT_EQ(count("ZWSDX_Initialize(Zenla) -> 1"), 1u) << "initialised once";
    EXPECT_EQ(tell("ZWSDX_Uninitialize"), 1) << "the count after the step";
    EXPECT_EQ(sim("sim count"), 1) << "the library is still initialised";
    // Sent, not posted, so the host has already dealt with the close when the next line looks for
    // its window.
    SendMessage(host(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(host()) << "WM_CLOSE is ignored while a client holds a reference";
    EXPECT_EQ(tell("ZWSDX_GetPanoExpoData 0 3c"), 0) << "the library gives no exposure data";
    EXPECT_EQ(tell("ZWSDX_Uninitialize"), 0);
    EXPECT_EQ(count("ZWSDX_Uninitialize(Zenla) -> 1"), 1u);
    PostMessage(host(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(wait_for([] { return !host(); }));
}

TEST_F(HostProcess, ConfigureAroundTheReference) {
    start();
    EXPECT_EQ(tell("ZWSDX_Configure 0"), 1);
    EXPECT_EQ(log().find("ZWSDX_Initialize"), std::string::npos) << "without a reference, only the settings";
    EXPECT_EQ(count("ZWSDX_Configure("), 1u);
    EXPECT_EQ(tell("ZWSDX_Initialize"), 1);
    EXPECT_EQ(tell("ZWSDX_Configure 1234"), 1);
    const std::string text = log();
    // Each search starts at the previous hit, so three hits prove the order: uninitialise,
    // configure, initialise. A miss gives npos, and a search from there misses as well.
    const auto released = text.find("ZWSDX_Uninitialize(Zenla)");
    const auto configured = text.find("ZWSDX_Configure(", released);
    const auto again = text.find("ZWSDX_Initialize(Zenla)", configured);
    EXPECT_NE(released, std::string::npos) << text;
    EXPECT_NE(configured, std::string::npos) << text;
    EXPECT_NE(again, std::string::npos) << "initialised again after the settings: " << text;
    EXPECT_EQ(sim("sim count"), 1);
}

// An image of 101 x 50 at 8 bits has rows of 104 bytes, so the packed size is 1064 + 5200 = 6264.
TEST_F(HostProcess, AnImageFetchedTwiceAndFreedByTheNextAcquisition) {
    set("Sim", "AutoExpose", "1");
    set("Image", "Width", "101");
    set("Image", "Height", "50");
    start();
    EXPECT_EQ(tell("ZWSDX_Initialize"), 1);
    EXPECT_EQ(tell(acquire()), 1064 + 104 * 50);
    EXPECT_EQ(tell("ZWSDX_GetLastImage 0"), 1);
    const auto first = clipboard_dib(owner);
    ASSERT_EQ(first.size(), 6264u);
    // Offset 14 of the bitmap header holds the bits per pixel.
    EXPECT_EQ(first[14], 8);
    // Emptied in between, so that the first copy cannot pass for the second.
    empty_clipboard(owner);
    EXPECT_EQ(tell("ZWSDX_GetLastImage 0"), 1);
    EXPECT_EQ(clipboard_dib(owner), first) << "the same image again";
    EXPECT_NE(log().find("ZWSDX_SetType(1) -> 1"), std::string::npos);

    EXPECT_EQ(tell(acquire("ZWSDX_AcquireXP")), 6264);
    EXPECT_NE(log().find("ZWSDX_SetType(2) -> 1"), std::string::npos);
    // The count is 0 now, but the image is still held; it is the refused acquisition below that
    // frees it.
    EXPECT_EQ(tell("ZWSDX_Uninitialize"), 0);
    EXPECT_EQ(tell(acquire()), 0) << "no reference held";
    EXPECT_EQ(tell("ZWSDX_GetLastImage 0"), 0) << "the held image went with the refused acquisition";
}

// A refused kind must stop the command before the library's acquisition call. The 24-bit image
// that follows has 7 pixels a row, 21 bytes padded to 24, and no palette: 40 + 120 = 160.
TEST_F(HostProcess, RefusedKindAndTwentyFourBits) {
    set("Sim", "AutoExpose", "1");
    set("Sim", "RefuseKind", "3");
    set("Image", "Bits", "24");
    set("Image", "Width", "7");
    set("Image", "Height", "5");
    start();
    EXPECT_EQ(tell("ZWSDX_Initialize"), 1);
    EXPECT_EQ(tell(acquire("ZWSDX_AcquireXC")), 0);
    EXPECT_NE(log().find("ZWSDX_SetType(3) -> 0"), std::string::npos);
    EXPECT_EQ(log().find("ZWSDX_Acquire("), std::string::npos) << "no acquisition after a refused kind";
    EXPECT_EQ(tell(acquire()), 40 + 24 * 5);
    EXPECT_EQ(tell("ZWSDX_GetLastImage 0"), 1);
    EXPECT_EQ(clipboard_dib(owner).size(), 160u);
}

TEST_F(HostProcess, ShortBlocksGiveNoImage) {
    set("Sim", "AutoExpose", "1");
    start();
    EXPECT_EQ(tell("ZWSDX_Initialize"), 1);
    struct Case {
        const char* key;
        const char* cut;
    };
    // Both keys are removed before one is set, so each case meets its own cut alone.
    for (const Case c : {Case{"HeaderCut", "1"}, Case{"HeaderCut", "1030"}, Case{"PixelCut", "1"}}) {
        set("Image", "HeaderCut", nullptr);
        set("Image", "PixelCut", nullptr);
        set("Image", c.key, c.cut);
        EXPECT_EQ(tell(acquire()), 0) << c.key << " " << c.cut;
        EXPECT_EQ(tell("ZWSDX_GetLastImage 0"), 0) << c.key << " " << c.cut;
    }
    // SetUp emptied the clipboard, so anything found here would have come from one of the refused
    // images.
    EXPECT_TRUE(clipboard_dib(owner).empty());
}

// The acquisition window waits inside the command; an exposure or a cancel
// sent from outside ends it.
TEST_F(HostProcess, TheAcquisitionWindowEndedFromOutside) {
    start();
    EXPECT_EQ(tell("ZWSDX_Initialize"), 1);
    for (const char* verb : {"sim expose", "sim cancel"}) {
        // The command below does not return until the acquisition window ends, so the exposure or
        // cancel has to come from a second thread. It is joined within the same round, which keeps
        // the captured `verb` valid.
        std::thread outside([&] {
            ASSERT_TRUE(wait_for([] { return sim("sim waiting") == 1; }));
            EXPECT_TRUE(FindWindow(zwsdx::kAcquireClass, nullptr));
            EXPECT_EQ(sim(verb), 1);
        });
        const std::int32_t size = tell(acquire());
        outside.join();
        // A width of 320 needs no padding, so the exposed image takes 1064 + 76800 = 77864 bytes;
        // a cancel gives 0.
        EXPECT_EQ(size, std::strcmp(verb, "sim expose") == 0 ? 1064 + 320 * 240 : 0) << verb;
        EXPECT_FALSE(FindWindow(zwsdx::kAcquireClass, nullptr));
    }
    EXPECT_EQ(sim("sim expose"), 0) << "nothing waits";
}

TEST_F(HostProcess, StartUpRules) {
    // Starts a program and tells whether it ended by itself within 20 seconds; false also when it
    // could not be started. The line is copied to a string because CreateProcess takes a writable
    // one.
    auto run = [](const char* line) {
        STARTUPINFO si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string command = line;
        if (!CreateProcess(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        const bool ended = WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0;
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return ended;
    };
    EXPECT_TRUE(run("C:\\SDXHOST\\sidexishost.exe")) << "no start-up word: ends at once";
    EXPECT_TRUE(run("C:\\SDXHOST\\sidexishost.exe zenla")) << "the word's case matters";
    EXPECT_FALSE(host());
    start();
    const HWND first = host();
    EXPECT_TRUE(run("C:\\SDXHOST\\sidexishost.exe Zenla")) << "a second host ends at once";
    // The same handle as before shows that the first host stayed and was not replaced.
    EXPECT_EQ(host(), first);
}

} // namespace

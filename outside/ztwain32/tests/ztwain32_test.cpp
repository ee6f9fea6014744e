// "ztwain32.dll" loaded as the workstation loads it, scanning from SANE's
// "test" back-end through a private SANE_CONFIG_DIR; its scans are
// compared with what scanimage makes of the same device and options.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "packed_dib.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

// SANE and its "test" back-end keep memory of their own after sane_exit;
// they stay loaded for the whole run (the bridge's unloading would unload
// them) so that the leak checker of the sanitizer builds can name them.
extern "C" const char* __lsan_default_suppressions() {
    // The leak checker matches this pattern against the module name too, so it covers the SANE
    // library and its back-ends by file name.
    return "leak:libsane\n";
}

namespace {

namespace fs = std::filesystem;

// Runs as a static initialiser, before a test loads the bridge. RTLD_NODELETE keeps both libraries
// mapped even after their last handle is closed.
[[maybe_unused]] const bool g_sane_kept = [] {
    dlopen("libsane.so.1", RTLD_NOW | RTLD_NODELETE);
    dlopen(ZW_SANE_BACKEND_DIR "/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    return true;
}();
using SelectSourceProc = int(WINAPI*)(HWND, HWND, LPCSTR, int);
using AcquireProc = HGLOBAL(WINAPI*)(HWND, LPCSTR, DWORD);

// The caption in the Windows code page, where E9 is an acute e. The escape ends by itself at the
// "r", which is not a hex digit.
constexpr char kProgressCaption[] = "Num\xE9risation";

// A SANE configuration of its own: the "test" back-end (or none) with
// these lines added to its defaults. SANE keeps the folder it first read
// for the life of the process, so every case rewrites the files of one
// folder; the back-ends read them again at each start.
class SaneConfig {
  public:
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before SANE reads them. An empty "dll.conf" names no back-end and so gives no
    // device; otherwise there are two, test:0 and test:1.
    SaneConfig(bool with_test_backend, const std::string& test_lines) {
        fs::create_directories(dir());
        std::ofstream(dir() / "dll.conf") << (with_test_backend ? "test\n" : "");
        std::ofstream(dir() / "test.conf") << "number_of_devices 2\ntest-picture \"Color pattern\"\n"
                                           << test_lines;
        setenv("SANE_CONFIG_DIR", dir().c_str(), 1);
    }
    // Needs ZENLA_ROOT in the environment. The path is worked out once and then stays the same for
    // the whole run.
    static const fs::path& dir() {
        // Inside the run's private root, which goes with it.
        static const fs::path folder = fs::path(std::getenv("ZENLA_ROOT")) / "sane";
        return folder;
    }
};

// A PNM picture as scanimage writes it (P5 grey or P6 colour, 8 bits).
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> pixels;
};

Pnm read_pnm(const std::string& data) {
    Pnm p;
    std::istringstream in(data);
    std::string magic;
    in >> magic;
    // Another magic leaves 0 channels, which makes the function return an empty picture further
    // down.
    p.channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    // Skips white space and whole comment lines in front of a number, since a PNM header may have
    // comments between its fields.
    auto number = [&] {
        for (;;) {
            in >> std::ws;
            if (in.peek() != '#') break;
            std::string comment;
            std::getline(in, comment);
        }
        int v = 0;
        in >> v;
        return v;
    };
    p.width = number();
    p.height = number();
    number(); // 255
    // Exactly one white-space byte separates the header from the pixels. Skipping more would eat
    // pixels whose value happens to be that of a space or a line end.
    in.get();
    const auto at = static_cast<std::size_t>(in.tellg());
    // On a failed stream tellg gives -1, which becomes the largest size_t and is caught by the
    // second test.
    if (!p.channels || at > data.size()) return {};
    p.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
    return p;
}

// The bitmap's rows top down, without padding, as RGB for 24 bits.
std::vector<std::uint8_t> pixels_of(const BITMAPINFOHEADER* h) {
    std::vector<std::uint8_t> out;
    const auto stride = packed_dib::row_stride(h->biWidth, h->biBitCount);
    const int bytes = h->biWidth * h->biBitCount / 8;
    for (std::uint64_t y = 0; y < packed_dib::abs_height(*h); ++y) {
        // The last stored row is the top one of the picture, so row y is found from the end.
        const std::uint8_t* row = packed_dib::bits(h) + (packed_dib::abs_height(*h) - 1 - y) * stride;
        // Steps one pixel at a time, 3 bytes for 24 bits and 1 for 8. Stored bytes 3 2 1 come out
        // as 1 2 3, the order PNM uses.
        for (int x = 0; x < bytes; x += h->biBitCount / 8)
            if (h->biBitCount == 24)
                out.insert(out.end(), {row[x + 2], row[x + 1], row[x]});
            else
                out.push_back(row[x]);
    }
    return out;
}

// A missing key and an empty one both read as empty text.
std::string ini_value(const char* section, const char* key) {
    char text[128] = {};
    GetPrivateProfileString(section, key, "", text, sizeof text, "zwtwain.ini");
    return text;
}

void set_source(const char* source, const char* device, const char* mode, const char* resolution) {
    // A null key removes the whole section, so nothing from an earlier case is left in it.
    WritePrivateProfileString(source, nullptr, nullptr, "zwtwain.ini");
    WritePrivateProfileString(source, "Device", device, "zwtwain.ini");
    WritePrivateProfileString(source, "Mode", mode, "zwtwain.ini");
    WritePrivateProfileString(source, "Resolution", resolution, "zwtwain.ini");
}

std::vector<zw::ui::Record> message_boxes() {
    std::vector<zw::ui::Record> boxes;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) boxes.push_back(r);
    return boxes;
}

// What a timer does once the progress window is up.
struct DuringScan {
    // Set by the test before the scan: true posts a quit, false clicks the cancel button.
    bool quit = false;
    // Set by the timer once it has found the window. It proves that the scan was really
    // interrupted and keeps a second tick from acting again.
    bool seen = false;
} g_scan;

void CALLBACK press_cancel(HWND, UINT, UINT_PTR id, DWORD) {
    HWND progress = FindWindow(nullptr, kProgressCaption);
    // The timer may tick before the progress window exists; it then simply waits for its next
    // tick.
    if (g_scan.seen || !progress) return;
    g_scan.seen = true;
    // Stopped before the click or the quit, so no tick is left for the next round of the test.
    KillTimer(HWND(), id);
    if (g_scan.quit)
        PostQuitMessage(5);
    else
        SendMessage(GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
}

// Loads the DLL anew for each test and fetches its two entry points; the owner window stands for
// the program's own, which must be enabled again after each scan.
class Ztwain32 : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::ui::clear();
        module = LoadLibrary("ztwain32.dll");
        ASSERT_TRUE(module);
        // MAKEINTRESOURCE passes a number where a name is expected: both functions are looked up
        // by ordinal.
        select = reinterpret_cast<SelectSourceProc>(GetProcAddress(module, MAKEINTRESOURCE(100)));
        acquire = reinterpret_cast<AcquireProc>(GetProcAddress(module, MAKEINTRESOURCE(101)));
        ASSERT_TRUE(select && acquire);
        owner = CreateWindow("STATIC", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
        DestroyWindow(owner);
        // The hooks set by the tests capture their locals by reference, so the hook must be
        // cleared before another dialog can appear.
        zw::test::on_dialog_shown({});
    }
    HINSTANCE module{};
    SelectSourceProc select{};
    AcquireProc acquire{};
    HWND owner{};
};

// The settings go in through the ini file, as for the real program, and the image comes back as a
// global memory handle which the test unlocks and frees. Each case rewrites the SANE configuration
// first, since the three-pass and hand-scanner lines change what the device delivers.
TEST_F(Ztwain32, ScansEqualScanimageWithTheSameOptions) {
    const struct Case {
        const char* name;
        const char* device; // empty: the first one listed
        const char* mode;
        const char* test_lines;
        int channels;
    } cases[] = {
        {"grey", "test:0", "Gray", "", 1},
        {"colour", "test:1", "Color", "", 3},
        {"colour in three passes", "test:0", "Color", "three-pass true\n", 3},
        {"a hand scanner: lines not known before the end", "", "Gray", "hand-scanner true\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaneConfig sane(true, c.test_lines);
        set_source("Radios", c.device, c.mode, "40");
        HGLOBAL image = acquire(owner, "Radios", 1);
        ASSERT_TRUE(image);
        // The owner must be usable again and the progress window gone by the time the call
        // returns.
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_FALSE(FindWindow(nullptr, kProgressCaption));
        const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
        ASSERT_TRUE(packed_dib::is_valid(*h, GlobalSize(image)));
        EXPECT_EQ(h->biBitCount, c.channels == 3 ? 24 : 8);

        // An empty setting stands for the first device listed; scanimage has to be given that
        // device by name.
        const std::string device = *c.device ? c.device : "test:0";
        // The same configuration folder, device, mode and resolution as the scan above, so both
        // read the same test picture.
        const Pnm reference = read_pnm(test_support::command_output(
            "SANE_CONFIG_DIR='" + SaneConfig::dir().string() + "' scanimage -d " + device + " --mode " + c.mode +
            " --resolution 40 --format=pnm 2>/dev/null"));
        ASSERT_EQ(reference.channels, c.channels);
        EXPECT_EQ(h->biWidth, reference.width);
        EXPECT_EQ(packed_dib::abs_height(*h), static_cast<std::uint64_t>(reference.height));
        // Rules out a match between two pictures that are nearly empty.
        EXPECT_GT(reference.width, 50);
        EXPECT_TRUE(pixels_of(h) == reference.pixels) << "pixel for pixel";
        GlobalUnlock(image);
        GlobalFree(image);
    }
    EXPECT_TRUE(message_boxes().empty());
}

TEST_F(Ztwain32, ACancelOrAQuitDuringTheScanGivesNoImage) {
    // Small, delayed reads stretch the scan, so that the 5 ms timer finds the progress window
    // while data is still coming in.
    SaneConfig sane(true, "read-limit true\nread-limit-size 64\nread-delay true\nread-delay-duration 2000\n");
    set_source("Panoram", "test:0", "Gray", "40");
    for (bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "cancel");
        g_scan = {};
        g_scan.quit = quit;
        SetTimer(HWND(), 0, 5, press_cancel);
        EXPECT_FALSE(acquire(owner, "Panoram", 1));
        EXPECT_TRUE(g_scan.seen);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_FALSE(FindWindow(nullptr, kProgressCaption));
        MSG msg;
        bool quit_kept = false;
        // Empties the queue, at most 100 messages, or stops at the quit with code 5. In the quit
        // round this also takes that WM_QUIT out, so that it cannot end the cancel round that
        // follows.
        for (int n = 0; n < 100 && !quit_kept && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE); ++n) {
            if (msg.message == WM_QUIT) quit_kept = msg.wParam == 5;
            DispatchMessage(&msg);
        }
        EXPECT_EQ(quit_kept, quit) << "a quit is kept for the program";
    }
    EXPECT_TRUE(message_boxes().empty()) << "a cancel says nothing";
}

// Without any device the message names the source; when a device is set but fails, it names the
// device in parentheses.
TEST_F(Ztwain32, NoDeviceOrASaneErrorGivesNoImageAndSaysSo) {
    const struct Case {
        const char* name;
        bool backend;
        const char* device;
        const char* test_lines;
        const char* said;
    } cases[] = {
        {"no scanner at all", false, "", "", "Aucun scanner pour la source Radios"},
        {"a device that is not there", true, "test:9", "", "(test:9)"},
        {"a read error", true, "test:0", "read-status-code \"SANE_STATUS_IO_ERROR\"\n", "(test:0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the boxes of the case before, so the count of one below belongs to this case
        // alone.
        zw::ui::clear();
        SaneConfig sane(c.backend, c.test_lines);
        set_source("Radios", c.device, "Gray", "40");
        EXPECT_FALSE(acquire(owner, "Radios", 1));
        EXPECT_TRUE(IsWindowEnabled(owner));
        const auto boxes = message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.said), std::string::npos) << boxes[0].text;
        EXPECT_EQ(ini_value("Radios", "Device"), c.device) << "the settings stay";
    }
}

TEST_F(Ztwain32, TheChooserListsTheDevicesAndKeepsTheChoice) {
    SaneConfig sane(true, "");
    set_source("Radios", "test:0", "Gray", "40");
    set_source("Panoram", "", "Gray", "40");
    std::vector<std::string> listed;
    // This hook only reads the lines of the list; the answer given below makes the choice. 1001 is
    // the id of the chooser's list.
    zw::test::on_dialog_shown([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 1001);
        const auto count = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[128] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed.push_back(text);
        }
        return false;
    });
    // The line is picked by its full text, built as name, " - ", vendor, space and model.
    zw::test::answer_dialog("Sources TWAIN", IDOK, {{1001, "test:1 - Noname frontend-tester"}});
    EXPECT_EQ(select(owner, owner, "Panoram", 1), 1);
    EXPECT_EQ(listed, (std::vector<std::string>{"test:0 - Noname frontend-tester",
                                                "test:1 - Noname frontend-tester"}));
    EXPECT_EQ(ini_value("Panoram", "Device"), "test:1");
    EXPECT_EQ(ini_value("Radios", "Device"), "test:0") << "each source keeps its own";

    // Another line is selected before the cancel, so an unwanted write would show up as test:0 in
    // the file.
    zw::test::answer_dialog("Sources TWAIN", IDCANCEL, {{1001, "test:0 - Noname frontend-tester"}});
    EXPECT_EQ(select(owner, owner, "Panoram", 1), 0);
    EXPECT_EQ(ini_value("Panoram", "Device"), "test:1") << "a cancel changes nothing";
}

// Draws the chooser with a fixed font and compares it with one stored picture per colour depth,
// "chooser_32.png" and "chooser_8.png". The result starts as a failure, so a dialog that never
// appears fails the test too.
TEST_F(Ztwain32, PicturesOfTheChooser) {
    SaneConfig sane(true, "");
    set_source("Radios", "test:1", "Gray", "40");
    zw::gdi::use_test_font(true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        ::testing::AssertionResult matched = ::testing::AssertionFailure() << "not shown";
        zw::test::on_dialog_shown([&](HWND dialog) {
            zw::test::paint_all();
            matched = zw::test::window_matches(
                dialog, fs::path(ZW_ZTWAIN_TEST_DIR) / "expected" /
                            ("chooser_" + std::to_string(bits) + ".png"));
            // Posted rather than sent, so the dialog handles the cancel in its own message loop
            // after the hook has returned.
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        EXPECT_EQ(select(owner, owner, "Radios", 1), 0);
        EXPECT_TRUE(matched);
    }
    // The font setting is global and would otherwise carry over to later tests.
    zw::gdi::use_test_font(false);
}

} // namespace

// trophypanolink loaded as the workstation loads it, against the zwdgp16
// server running as a process of its own; its settings file and dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "configparser_view.h"
#include "packed_dib.h"
#include "pano_driver.h"
#include "pano_settings.h"
#include "win/clipboard.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace {

using pano_driver::AcquireProc;
using pano_driver::CopyExposureDataProc;
using pano_driver::ConfigDialogProc;

HWND server() {
    return FindWindow("DigipanSvrClass", nullptr);
}

LRESULT tell_server(const char* text) {
    return SendMessage(server(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Polls for up to 20 seconds, since the server's window is destroyed in another process. False
// means it was still there at the deadline.
bool wait_gone(const char* window_class) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (FindWindow(window_class, nullptr))
        if (std::chrono::steady_clock::now() > end) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

// What the timer saw and does while the plug-in waits for the server's
// acquisition window.
struct DuringWait {
    HWND owner{};
    std::string command; // sent to the server once its acquisition window is up
    bool quit = false;   // posts a quit first
    // -1 until the timer has looked, then 0 or 1, so a timer that never got to work is not
    // mistaken for a disabled owner.
    int ownerEnabled = -1;
    // Makes the work happen once, even if another tick comes in.
    bool done = false;
} g_wait;

// Called from the plug-in's own message loop, as Acquire does not return while the acquisition
// window exists. Ticks before that window appears do nothing; the first one after it looks at the
// owner and sends the command that ends the wait.
void CALLBACK on_timer(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_wait.done || !FindWindow("DigipanAcqClass", nullptr)) return;
    g_wait.done = true;
    KillTimer(HWND(), id);
    g_wait.ownerEnabled = IsWindowEnabled(g_wait.owner) ? 1 : 0;
    // Posted before the command, so the quit is already pending when the plug-in's loop goes on.
    // The 7 is there to be recognised when the quit comes out again.
    if (g_wait.quit) PostQuitMessage(7);
    tell_server(g_wait.command.c_str());
}

// The server program beside the plug-in in the program folder, as the
// installation puts it.
void install_server() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path server = folder / "zwdgp16.exe";
    if (fs::exists(server)) return;
    // The plug-in beside the test program must be a symbolic link; the folder of its target is the
    // build folder holding the server.
    const fs::path build = fs::read_symlink(folder / "trophypanolink.DLL").parent_path();
    fs::create_symlink(build / "zwdgp16.exe", server);
}

// Loads the plug-in anew for each test, so the exposure buffer starts out as zeros, and leaves no
// server running for the next test.
class TrophyPanoLink : public ::testing::Test {
  protected:
    void SetUp() override {
        install_server();
        DeleteFile("C:\\ZWDGP16.LOG");
        module = LoadLibrary("trophypanolink.DLL");
        ASSERT_TRUE(module);
        // 100 is the acquisition entry and 101 the one that copies the exposure data; the casts
        // rely on these numbers.
        acquire = reinterpret_cast<AcquireProc>(GetProcAddress(module, MAKEINTRESOURCE(100)));
        copy = reinterpret_cast<CopyExposureDataProc>(GetProcAddress(module, MAKEINTRESOURCE(101)));
        ASSERT_TRUE(acquire && copy);
        owner = CreateWindow("STATIC", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
    }
    void TearDown() override {
        // Unloading lets the plug-in close its server by itself; the loop below closes what is
        // left and gives up after one timeout.
        if (module) FreeLibrary(module);
        DestroyWindow(owner);
        for (HWND w; (w = server());) {
            PostMessage(w, WM_CLOSE, 0, 0);
            if (!wait_gone("DigipanSvrClass")) break;
        }
    }
    // The timer has to be started before the call, which blocks until the timer's command makes
    // the server close its acquisition window. `g_wait` is reset first, because `done` from an
    // earlier run would keep the timer from acting.
    HGLOBAL acquire_with(const std::string& command, bool quit = false) {
        g_wait = {};
        g_wait.owner = owner;
        g_wait.command = command;
        g_wait.quit = quit;
        SetTimer(HWND(), 0, 20, on_timer);
        return acquire(owner);
    }
    std::vector<std::uint8_t> copied(DWORD size) {
        // Larger than the 60 bytes of exposure data and filled with 0xEE, so a byte written past
        // `size` shows up in the comparison.
        std::vector<std::uint8_t> area(104, 0xEE);
        EXPECT_EQ(copy(area.data(), size), 1u);
        return area;
    }
    HINSTANCE module{};
    AcquireProc acquire{};
    CopyExposureDataProc copy{};
    HWND owner{};
};

// What copied() should return: the first `size` bytes of `kept`, then 0xEE up to 104. With a size
// of 10 that is 10 kept bytes and 94 of 0xEE.
std::vector<std::uint8_t> expected_area(const std::vector<std::uint8_t>& kept, std::size_t size) {
    std::vector<std::uint8_t> area(104, 0xEE);
    std::memcpy(area.data(), kept.data(), std::min(size, kept.size()));
    return area;
}

TEST_F(TrophyPanoLink, AnAcquisitionThroughTheServer) {
    const std::vector<std::uint8_t> zeros(60, 0);
    EXPECT_EQ(copied(60), expected_area(zeros, 60)) << "a fresh load keeps nothing";

    // The numbers return in the checks below, among them program 3, mode P, voltage 72, current
    // 10, 14500 ms and an offset of -7.
    HGLOBAL image = acquire_with("sim expose 3 P 1 2 1 72 10 14500 -7");
    ASSERT_TRUE(image);
    EXPECT_EQ(g_wait.ownerEnabled, 0) << "the owner is disabled during the wait";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetFocus(), owner);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    EXPECT_EQ(h->biWidth, 1000);
    EXPECT_EQ(h->biBitCount, 8);
    GlobalUnlock(image);
    GlobalFree(image);
    ASSERT_TRUE(OpenClipboard(owner));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << "the clipboard is emptied";
    CloseClipboard();

    const std::vector<std::uint8_t> area = copied(60);
    pano_driver::PanoExpoData d = pano_driver::ReadExposure(area);
    // The field holds the program number plus one, here 3 + 1. The unary plus makes a promoted
    // copy of each field, so that byte-sized ones are compared and printed as numbers.
    EXPECT_EQ(+d.b.program_plus_one, 4);
    EXPECT_EQ(+d.b.mode, 'P');
    EXPECT_EQ(+d.b.program, 3);
    EXPECT_EQ(+d.b.child, 1);
    EXPECT_EQ(+d.b.size, 2);
    EXPECT_EQ(+d.b.voltage, 72);
    EXPECT_EQ(+d.b.current, 10);
    EXPECT_EQ(+d.b.time_ms, 14500u);
    EXPECT_EQ(+d.b.sinus_offset, -7);
    for (std::size_t i = 60; i < 104; ++i) ASSERT_EQ(area[i], 0xEE) << i;
    // Reference for the rest of the test: the failed acquisitions below must leave these 60 bytes
    // as they are.
    const std::vector<std::uint8_t> kept(area.begin(), area.begin() + 60);
    // A smaller size: only that much is written.
    EXPECT_EQ(copied(10), expected_area(kept, 10));

    // A cancel: no image, the owner given back, the kept data stay.
    EXPECT_FALSE(acquire_with("sim cancel"));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(copied(60), expected_area(kept, 60));

    // No exposure data: the image comes, the kept data stay as they were.
    tell_server("sim noexpo");
    // Other values than in the first exposure, so data taken over by mistake would show in the
    // comparison.
    image = acquire_with("sim expose 0 P 0 1 1 60 6 9000 0");
    EXPECT_TRUE(image);
    if (image) GlobalFree(image);
    EXPECT_EQ(copied(60), expected_area(kept, 60));

    // The server refuses to open: nothing happens.
    tell_server("sim refuse");
    // No timer is started: with the opening refused, the call has to return by itself without
    // entering the wait.
    g_wait = {};
    EXPECT_FALSE(acquire(owner));
    EXPECT_FALSE(FindWindow("DigipanAcqClass", nullptr));

    // No image after the exposure.
    tell_server("sim noimage");
    // Here the wait does run and ends, but no image follows, so the owner has to be enabled again
    // all the same.
    EXPECT_FALSE(acquire_with("sim expose"));
    EXPECT_TRUE(IsWindowEnabled(owner));

    const std::string log = test_support::command_output(
        "cat '" + zw::to_linux_path("C:\\ZWDGP16.LOG")->string() + "'");
    EXPECT_NE(log.find("XrayOpen "), std::string::npos) << log;
    EXPECT_NE(log.find("XrayStartAcqPano "), std::string::npos) << log;
    EXPECT_TRUE(zw::ui::records().empty() ||
                zw::ui::records().front().kind != zw::ui::Kind::MessageBox);

    // Unloading closes the server.
    FreeLibrary(module);
    // Tells TearDown that the module has already been freed.
    module = HINSTANCE();
    EXPECT_TRUE(wait_gone("DigipanSvrClass"));
}

TEST_F(TrophyPanoLink, AQuitDuringTheWaitIsKeptForTheProgram) {
    // The quit ends the wait early, and no image comes of it. The owner must nevertheless be
    // enabled again, as checked below.
    EXPECT_FALSE(acquire_with("sim cancel", true));
    EXPECT_EQ(g_wait.ownerEnabled, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG msg;
    bool quit = false;
    // The quit has to be found in the thread's queue again with its code 7. The limit of 100
    // messages keeps the search from running on if it never comes.
    for (int n = 0; n < 100 && !quit && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE); ++n)
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(msg.wParam, 7u);
        }
    EXPECT_TRUE(quit);
}

// Without the server program beside the plug-in: the launch message, no
// image, the owner left as it was.
TEST_F(TrophyPanoLink, NoServerSaysSoAndGivesNoImage) {
    namespace fs = std::filesystem;
    const fs::path server_file = fs::canonical("/proc/self/exe").parent_path() / "zwdgp16.exe";
    // Removes the link only; the program in the build folder stays.
    fs::remove(server_file);
    zw::ui::clear();
    // Set up before the call, because the message box is shown and answered inside it.
    zw::test::answer_message_box(IDOK, "Erreur lancement serveur Digipan");
    g_wait = {};
    EXPECT_FALSE(acquire(owner));
    std::vector<zw::ui::Record> shown;
    // Beeps are left out, so that exactly one record, the message box, can be required.
    for (const auto& r : zw::ui::records())
        if (r.kind != zw::ui::Kind::Beep) shown.push_back(r);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, zw::ui::Kind::MessageBox);
    EXPECT_EQ(shown[0].text, "Erreur lancement serveur Digipan");
    EXPECT_EQ(shown[0].flags & MB_ICONERROR, static_cast<std::uint32_t>(MB_ICONERROR));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(server());
    // Puts the link back for what runs next; SetUp would do the same for the tests of this
    // fixture.
    install_server();
}

TEST(PanoIni, ValuesReadBackAsTheUnitTakesThem) {
    const struct {
        const char *address, *a, *b, *port;
        // Row by row: values in range, with 0x340 read as 832; an address of 256, below the limit
        // of 320, giving 768; a decimal address that is kept while channels 4 and 8 and port 9
        // fall back to 6, 7 and 1; and keys that are missing, giving the defaults.
        int address_read, a_read, b_read, port_read;
    } cases[] = {{"0x340", "5", "6", "COM3", 832, 5, 6, 3},
                 {"0x100", "6", "7", "COM8", 768, 6, 7, 8},
                 {"800", "4", "8", "COM9", 800, 6, 7, 1},
                 {nullptr, nullptr, nullptr, nullptr, 768, 6, 7, 1}};
    const std::string ini = trophypanolink::PanoIniPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "(none)");
        // A null key removes the whole section, so nothing of the previous case is left. Below, a
        // null value likewise removes its key, which is how the last case gets missing keys.
        WritePrivateProfileString("Settings", nullptr, nullptr, ini.c_str());
        WritePrivateProfileString("Settings", "IOAdress", c.address, ini.c_str());
        WritePrivateProfileString("Settings", "Channel A", c.a, ini.c_str());
        WritePrivateProfileString("Settings", "Channel B", c.b, ini.c_str());
        WritePrivateProfileString("Settings", "CommPort", c.port, ini.c_str());
        const trophypanolink::PanoSettings s = trophypanolink::ReadPanoSettings();
        EXPECT_EQ(s.ioAddress, c.address_read);
        EXPECT_EQ(s.channelA, c.a_read);
        EXPECT_EQ(s.channelB, c.b_read);
        EXPECT_EQ(s.port, c.port_read);
        trophypanolink::WritePanoSettings(s);
        // Writing changes the notation but not the number: the decimal 800 is stored as 0x320 and
        // must still read as 800.
        const trophypanolink::PanoSettings again = trophypanolink::ReadPanoSettings();
        EXPECT_EQ(again.ioAddress, s.ioAddress);
        EXPECT_EQ(again.port, s.port);
    }
    // Nine characters are the backslash and "Pano.ini", so this shows that the separator is there.
    EXPECT_EQ(ini.substr(ini.size() - 9), "\\Pano.ini");
}

TEST(PanoIni, TheDialogSavesFiveKeysOrNothing) {
    HINSTANCE module = LoadLibrary("trophypanolink.DLL");
    ASSERT_TRUE(module);
    auto dialog = reinterpret_cast<ConfigDialogProc>(GetProcAddress(module, MAKEINTRESOURCE(30)));
    ASSERT_TRUE(dialog);
    const std::string ini = trophypanolink::PanoIniPath();
    // Starts without the section, so any key found after the cancel would have been written by the
    // dialog.
    WritePrivateProfileString("Settings", nullptr, nullptr, ini.c_str());
    zw::test::answer_dialog("VELMORANTE", IDCANCEL);
    EXPECT_EQ(dialog(HWND()), 0u);
    // The file may or may not exist at this point; if it does, the address must read as the
    // default.
    EXPECT_FALSE(GetFileAttributes(ini.c_str()) != INVALID_FILE_ATTRIBUTES &&
                 trophypanolink::ReadPanoSettings().ioAddress != 768);
    char text[32] = {};
    GetPrivateProfileString("Settings", "IOAdress", "", text, sizeof text, ini.c_str());
    EXPECT_STREQ(text, "") << "Abandon writes nothing";

    // 144, 114 and 115 are the lists for address, channels and port. The choices are given as the
    // lists show them: hex without a prefix, and "Com 4", which is stored as COM4.
    zw::test::answer_dialog("VELMORANTE", IDOK, {{144, "340"}, {114, "5 & 6"}, {115, "Com 4"}});
    EXPECT_EQ(dialog(HWND()), 1u);
    // Read with a parser other than the plug-in's own reader, so a mistake made alike in writing
    // and reading cannot go unnoticed.
    const auto section =
        test_support::configparser_section(*zw::to_linux_path(ini), "Settings");
    const std::map<std::string, std::string> expected = {{"IOAdress", "0x340"},
                                                         {"Channel A", "5"},
                                                         {"Channel B", "6"},
                                                         {"Preview", "0"},
                                                         {"CommPort", "COM4"}};
    // Comparing the whole map also fails on a key too many, not just on a missing or wrong one.
    EXPECT_EQ(section, expected);
    FreeLibrary(module);
}

// Dialog 102 as the unit's settings fill it, under the test font, at 32
// and 8 bits per pixel.
TEST(PanoIni, PicturesOfTheDialog) {
    HINSTANCE module = LoadLibrary("trophypanolink.DLL");
    ASSERT_TRUE(module);
    auto dialog = reinterpret_cast<ConfigDialogProc>(GetProcAddress(module, MAKEINTRESOURCE(30)));
    ASSERT_TRUE(dialog);
    const std::string ini = trophypanolink::PanoIniPath();
    WritePrivateProfileString("Settings", nullptr, nullptr, ini.c_str());
    WritePrivateProfileString("Settings", "IOAdress", "0x340", ini.c_str());
    WritePrivateProfileString("Settings", "Channel A", "5", ini.c_str());
    WritePrivateProfileString("Settings", "Channel B", "6", ini.c_str());
    WritePrivateProfileString("Settings", "CommPort", "COM2", ini.c_str());
    zw::gdi::use_test_font(true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        ::testing::AssertionResult matched = ::testing::AssertionFailure() << "not shown";
        // Runs while dialog() is still in its modal loop, so the picture is compared here and the
        // cancel is posted, to take effect after this function has returned. `matched` starts as a
        // failure, so a dialog that never appears fails the test.
        zw::test::on_dialog_shown([&](HWND shown) {
            zw::test::paint_all();
            matched = zw::test::window_matches(
                shown, std::filesystem::path(ZW_TROPHYPANOLINK_TEST_DIR) / "expected" /
                           ("settings_dialog_" + std::to_string(bits) + ".png"));
            PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        EXPECT_EQ(dialog(HWND()), 0u);
        EXPECT_TRUE(matched);
    }
    // The function set in the loop refers to `matched`, which ended with its loop pass, so it must
    // not stay in place for a later dialog.
    zw::test::on_dialog_shown({});
    // The font setting is shared by the whole program, so it is put back for later tests.
    zw::gdi::use_test_font(false);
    FreeLibrary(module);
}

} // namespace

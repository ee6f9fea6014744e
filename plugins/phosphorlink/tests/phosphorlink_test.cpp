// phosphorlink loaded as the workstation loads it for device type 8,
// against the scanner's server made in this process (its window found the
// same way), on the test clock; plates are inserted from outside ("sim ...").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "digora_image.h"
#include "dsi16svr/digora_server.h"
#include "packed_dib.h"
#include "sensor_driver.h"
#include "sensor_entries.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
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
using dsi16svr::DigoraServer;

// Follows plates from the server to the picture handed to the workstation, calling the plug-in
// through its exported entries. open() goes through memory, session and start in that order; after
// that a "sim" command changes the server's state or inserts a plate, pump() delivers the event,
// test_acquiry() reports a waiting image and buffer() fetches it. The server's log shows what the
// plug-in asked for, and the status window's text shows what the user would read. Plug-in, server
// and tests share the program's folder, where the ini file and the bitmaps lie.
constexpr int kWidth = 30, kHeight = 20;

fs::path program_folder() {
    return fs::canonical("/proc/self/exe").parent_path();
}

std::string folder_windows() {
    // The trailing backslash is part of the result because the folder is sent in that form in
    // dsdInitialize and file names are appended to it directly.
    return *zw::to_windows_path(program_folder()) + "\\";
}

std::string ini() {
    return folder_windows() + "digora.ini";
}

// Holds the 13 texts of codes 2 to 14, so code 2 is entry 0 and code 14 entry 12; other codes must
// not be passed. Literals are split after a hex escape when the next letter is also a hex digit,
// as "e" or "c" would be.
std::string error_text(int code) {
    static const char* const texts[] = {"Erreur en d\xE9marrant les services Windows",
                                        "Erreur de param\xE8tres",
                                        "DSD n'est pas initialis\xE9",
                                        "DSD est occup\xE9.",
                                        "DSD n'est pas pr\xEAt pour cette fonction.",
                                        "Module(s) non d\xE9marr\xE9(s)",
                                        "Scanner non calibr\xE9.",
                                        "M\xE9moire insuffisante.",
                                        "Aucune r\xE9ponse du scanner",
                                        "R\xE9ponse invalide du scanner",
                                        "Erreur de communication",
                                        "Erreur d'\xE9" "criture de l'image",
                                        "Calibration inachev\xE9" "e"};
    return texts[code - 2];
}

std::string text_of(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

class PhosphorLink : public ::testing::Test, protected devkit_test::SensorEntries {
  protected:
    void SetUp() override {
        // Static, so the control library is loaded once and stays for all tests of the process.
        static const HMODULE controls = LoadLibrary("uikit32.DLL");
        ASSERT_TRUE(controls);
        zw::ui::clear();
        // Saved positions and options from an earlier test would otherwise apply here, since
        // closing the plug-in writes to this file.
        fs::remove(*zw::to_linux_path(ini()));
        zw::test::use_test_clock();
        dsi16svr::ServerSettings settings;
        // A width of 30 is no multiple of 4, so the rows carry two bytes of padding and a mistake
        // in the stride would show.
        settings.width = kWidth;
        settings.height = kHeight;
        server = DigoraServer::Create(GetModuleHandle(nullptr), settings);
        ASSERT_TRUE(server);
        module = LoadLibrary("phosphorlink.DLL");
        ASSERT_TRUE(module);
    }
    void TearDown() override {
        // The plug-in goes first, while its server still exists; the messages left over are then
        // delivered before the server is destroyed. The handle is null when SetUp stopped early.
        if (module) FreeLibrary(module);
        module = HMODULE{};
        zw::test::pump();
        server.reset();
        zw::clock::use_real();
        zw::ui::clear();
    }
    // Hides the inherited entry so that tests can leave out the configuration word, which is 0
    // throughout.
    DWORD init_acquiry() { return SensorEntries::init_acquiry(0); }

    void open() {
        ASSERT_EQ(init_memory(), 1u);
        ASSERT_EQ(init_acquiry(), 1u);
        start_acquiry();
    }
    // Finds the window by its class, so a null result also means that the plug-in has destroyed
    // it.
    HWND status() const { return FindWindow("phosphorlink", nullptr); }
    bool logged(const std::string& line) const {
        for (const auto& l : server->log())
            if (l == line) return true;
        return false;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : server->log()) n += l == line;
        return n;
    }
    fs::path image_file() const { return program_folder() / "digora.bmp"; }

    std::unique_ptr<DigoraServer> server;
};

TEST_F(PhosphorLink, APlateBecomesARadiographThroughItsGreyWindow) {
    ASSERT_EQ(init_memory(), 1u);
    HWND window = status();
    ASSERT_TRUE(window);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST) << "AlwaysOnTop 0";
    ASSERT_EQ(init_acquiry(), 1u);
    char init[128];
    // The window is sent as the low 16 bits of its handle in hex, followed by 0x8d2 = 2258 for the
    // event message and 0x1f = 31 for the session flags.
    std::snprintf(init, sizeof init, "> dsdInitialize|%s|%x|8d2|1f", folder_windows().c_str(),
                  window.value & 0xFFFF);
    EXPECT_TRUE(logged(init)) << init;
    EXPECT_EQ(GetPrivateProfileInt("Readout", "Program", 0, ini().c_str()), 3u) << "prepared for the server";

    start_acquiry();
    EXPECT_TRUE(logged("> dsdSetReadyForReadout|0|0|0|0|0|")) << "a readout requested in state 5";
    EXPECT_EQ(server->state(), 8);
    EXPECT_EQ(text_of(window), "Ins\xE9rer la plaque");
    EXPECT_EQ(test_acquiry(), 0);

    // The server writes the file at once, but its event is only queued, so the plug-in knows of
    // the plate after pump().
    ASSERT_EQ(server->Run("sim plate --window 40 200"), 1);
    EXPECT_TRUE(fs::exists(image_file()));
    zw::test::pump(); // event 1
    EXPECT_EQ(test_acquiry(), sd::kTestImageWaiting);
    HGLOBAL image = buffer();
    ASSERT_TRUE(image);
    EXPECT_FALSE(fs::exists(image_file())) << "the file is deleted once read";
    // The same radiograph as the server's plate, put through the same grey window, gives the
    // expected bytes without reading the server's file.
    std::vector<std::uint8_t> expected = zwsensorsim::SyntheticRadiograph(kWidth, kHeight, 40);
    ASSERT_TRUE(phosphorlink::ApplyGreyLut(expected, phosphorlink::BuildGreyWindowLut(40, 200)));
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(image));
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    ASSERT_EQ(GlobalSize(image), expected.size());
    EXPECT_EQ(h->biWidth, kWidth);
    // Header and colours, 40 + 1024 bytes, are skipped; the comparison covers the rows with their
    // padding. The sizes were compared above, so it cannot run past the image.
    EXPECT_TRUE(std::equal(expected.begin() + 40 + 1024, expected.end(), bytes + 40 + 1024));
    GlobalUnlock(image);
    // The handle passes to the caller, who frees it; a second request then finds no image.
    GlobalFree(image);
    EXPECT_FALSE(buffer());
    EXPECT_EQ(test_acquiry(), 0);
    // The next request carries the reply's readout parameters.
    ASSERT_EQ(server->Run("sim state 5"), 1);
    test_acquiry();
    EXPECT_TRUE(logged("> dsdSetReadyForReadout|0|1|2|3|4|plaque"));
}

TEST_F(PhosphorLink, WithoutAutoContrastTheWindowIsTheWholeRange) {
    // Written before open(), so that the session starts with these settings.
    WritePrivateProfileString("Zenla", "AutoContrast", "0", ini().c_str());
    WritePrivateProfileString("Zenla", "Brightness", "-5", ini().c_str());
    open();
    // The brightness is sent as 32-bit hex, so -5 appears as fffffffb.
    EXPECT_TRUE(logged("> dsdSetReadyForReadout|fffffffb|0|0|0|0|"));
    ASSERT_EQ(server->Run("sim plate --window 40 200"), 1);
    zw::test::pump();
    HGLOBAL image = buffer();
    ASSERT_TRUE(image);
    std::vector<std::uint8_t> expected = zwsensorsim::SyntheticRadiograph(kWidth, kHeight, 40);
    // The server still reports 40 to 200, but the range 0-255 is used. That table is not the
    // identity, as level 100 becomes 99, so the expected picture has to pass through it too.
    ASSERT_TRUE(phosphorlink::ApplyGreyLut(expected, phosphorlink::BuildGreyWindowLut(0, 255)));
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(image));
    EXPECT_TRUE(std::equal(expected.begin() + 40 + 1024, expected.end(), bytes + 40 + 1024));
    GlobalUnlock(image);
    GlobalFree(image);
}

TEST_F(PhosphorLink, RefusedReadoutsShowTheirErrorAndArePolledAgain) {
    open();
    // A request is sent only from state 5, and open() has already moved the server on to waiting
    // for a plate.
    ASSERT_EQ(server->Run("sim state 5"), 1);
    for (int code = 2; code <= 14; ++code) {
        SCOPED_TRACE(code);
        // The error applies to one request. The scanner stays in state 5 after the refusal, which
        // lets the next round ask again without resetting it.
        ASSERT_EQ(server->Run("sim error " + std::to_string(code) + " dsdSetReadyForReadout"), 1);
        EXPECT_EQ(test_acquiry(), 0);
        EXPECT_EQ(text_of(status()), error_text(code));
        EXPECT_EQ(server->state(), 5);
    }
    // Other codes show nothing; the next poll's request is accepted.
    ASSERT_EQ(server->Run("sim error 15 dsdSetReadyForReadout"), 1);
    test_acquiry();
    EXPECT_EQ(text_of(status()), error_text(14));
    test_acquiry();
    EXPECT_EQ(server->state(), 8);
    EXPECT_EQ(text_of(status()), "Ins\xE9rer la plaque");
}

TEST_F(PhosphorLink, AnInitialisationErrorShowsAndClosesTheSession) {
    ASSERT_EQ(init_memory(), 1u);
    // Set between the two init calls: the status window already exists to show the text, and
    // dsdInitialize has not been sent yet.
    ASSERT_EQ(server->Run("sim error 7 dsdInitialize"), 1);
    EXPECT_EQ(init_acquiry(), 0u);
    EXPECT_EQ(text_of(status()), error_text(7));
    EXPECT_TRUE(logged("> XrayClose"));
    // The close message is still queued at this point; the server's window disappears when it is
    // delivered.
    zw::test::pump();
    EXPECT_FALSE(IsWindow(server->window())) << "the server is closed";
    EXPECT_EQ(test_acquiry(), 0);
    EXPECT_FALSE(buffer());
    EXPECT_EQ(free_memory(), 0u) << "no server: 0";
}

TEST_F(PhosphorLink, AMissingShortOrForeignImageFileGivesNoImage) {
    open();
    const fs::path foreign = program_folder() / "foreign.bmp";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"short", "BM\x10\x00"}, {"not a bitmap", std::string(2000, 'x')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(foreign, std::ios::binary) << c.bytes;
        // A plate is expected in state 8, so each round puts the scanner back there.
        ASSERT_EQ(server->Run("sim state 8"), 1);
        ASSERT_EQ(server->Run("sim plate --image " + *zw::to_windows_path(foreign)), 1);
        zw::test::pump();
        // The event alone sets the waiting flag. The file is looked at when the buffer is fetched,
        // and a failure there clears the flag and still deletes the file.
        EXPECT_EQ(test_acquiry(), sd::kTestImageWaiting);
        EXPECT_FALSE(buffer());
        EXPECT_EQ(test_acquiry(), 0) << "the waiting flag is cleared";
        EXPECT_FALSE(fs::exists(image_file()));
    }
    // An event without a file.
    ASSERT_EQ(server->Run("sim event 1"), 1);
    zw::test::pump();
    EXPECT_EQ(test_acquiry(), sd::kTestImageWaiting);
    EXPECT_FALSE(buffer());
    EXPECT_EQ(test_acquiry(), 0);
    fs::remove(foreign);
}

TEST_F(PhosphorLink, ClosingCancelsOnlyTheBusyStatesThatEndWithTheSession) {
    for (int state : {5, 2, 8, 9, 10, 11, 12, 1}) {
        SCOPED_TRACE(state);
        // free_memory() closes the server at the end of each round, so a new one is needed from
        // the second round on. The old object is released before its successor is created.
        if (!server->window()) {
            dsi16svr::ServerSettings settings;
            server.reset();
            server = DigoraServer::Create(GetModuleHandle(nullptr), settings);
        }
        open();
        // Held only after open(), because the session has to start normally before the scanner is
        // stuck in the state under test.
        ASSERT_EQ(server->Run("sim stick " + std::to_string(state)), 1);
        const int before = count("> dsdCancel");
        EXPECT_EQ(free_memory(), 1u);
        // The count is taken as a difference, so cancels sent before closing do not matter. States
        // 8 to 12 get exactly one; 1, 2 and 5 get none.
        EXPECT_EQ(count("> dsdCancel") - before, state >= 8 && state <= 12 ? 1 : 0);
        EXPECT_TRUE(logged("> dsdTerminate"));
        EXPECT_TRUE(logged("> XrayClose"));
        EXPECT_FALSE(status());
    }
}

TEST_F(PhosphorLink, ThePositionIsSavedAndAlwaysOnTopKept) {
    WritePrivateProfileString("Zenla", "AlwaysOnTop", "1", ini().c_str());
    WritePrivateProfileString("Zenla", "PositionX", "120", ini().c_str());
    WritePrivateProfileString("Zenla", "PositionY", "-30", ini().c_str());
    open();
    HWND window = status();
    EXPECT_TRUE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 0) << "a negative position counts as 0";
    // The z-order is left alone here, so the topmost style can only be lost through the text
    // change that follows, which makes the window fit its new text.
    SetWindowPos(window, HWND{}, 200, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowText(window, "un texte");
    EXPECT_TRUE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST) << "stays on top after resizing";
    // The position is written on closing, so it can be read from the ini file only after this
    // call.
    EXPECT_EQ(free_memory(), 1u);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "PositionX", 0, ini().c_str()), 200u);
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "PositionY", 0, ini().c_str()), 90u);
}

// Ctrl + right double click: a copy of "digora_test.bmp" stands for a plate;
// only the copy is deleted. Without the file nothing happens.
TEST_F(PhosphorLink, TheTestEntryTakesACopyOfTheTestBitmap) {
    open();
    const fs::path test_file = program_folder() / "digora_test.bmp";
    // A bitmap left by an interrupted run would make the first double click count as a plate.
    fs::remove(test_file);
    SendMessage(status(), WM_RBUTTONDBLCLK, MK_RBUTTON | MK_CONTROL, 0);
    EXPECT_EQ(test_acquiry(), 0) << "no test bitmap: nothing";

    std::vector<std::uint8_t> dib = zwsensorsim::SyntheticRadiograph(8, 4, 40);
    std::ofstream out(test_file, std::ios::binary);
    // The file header is 14 bytes: "BM", the size, four reserved bytes and the offset of the
    // pixels. For 8 x 4 pixels the size is 14 + 40 + 1024 + 32 = 1110 and the offset 1078.
    const std::uint32_t size = 14 + dib.size(), offset = 14 + 40 + 1024, zero = 0;
    out.write("BM", 2).write(reinterpret_cast<const char*>(&size), 4).write(reinterpret_cast<const char*>(&zero), 4);
    out.write(reinterpret_cast<const char*>(&offset), 4).write(reinterpret_cast<const char*>(dib.data()), dib.size());
    // Closed by hand because the stream lives on to the end of the test and the plug-in must find
    // the whole file.
    out.close();
    SendMessage(status(), WM_RBUTTONDBLCLK, MK_RBUTTON, 0);
    EXPECT_EQ(test_acquiry(), 0) << "without Ctrl: nothing";
    SendMessage(status(), WM_RBUTTONDBLCLK, MK_RBUTTON | MK_CONTROL, 0);
    EXPECT_EQ(test_acquiry(), sd::kTestImageWaiting);
    HGLOBAL image = buffer();
    ASSERT_TRUE(image);
    EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(GlobalLock(image))->biWidth, 8);
    GlobalUnlock(image);
    GlobalFree(image);
    EXPECT_TRUE(fs::exists(test_file));
    EXPECT_FALSE(fs::exists(program_folder() / "digora_test_copy.bmp"));
    fs::remove(test_file);
}

TEST_F(PhosphorLink, ADeadServerMakesEveryEntryAnswerZero) {
    open();
    // Destroys the server in the middle of a session, without the plug-in having closed it; from
    // here on the entries have to notice that its window is gone.
    server.reset();
    EXPECT_EQ(test_acquiry(), 0);
    EXPECT_EQ(start_acquiry(), 0u);
    EXPECT_FALSE(buffer());
    EXPECT_EQ(init_acquiry(), 0u);
    EXPECT_EQ(free_memory(), 0u);
}

// The status window showing the scanner's state text, under the test font,
// at 32 and 8 bits.
TEST_F(PhosphorLink, PicturesOfTheStatusWindow) {
    zw::gdi::use_test_font(true);
    WritePrivateProfileString("Zenla", "PositionX", "100", ini().c_str());
    WritePrivateProfileString("Zenla", "PositionY", "40", ini().c_str());
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        // Set before open(), so that the status window is created on a screen of this depth.
        zw::test::set_screen(1024, 768, bits);
        open();
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(status(), fs::path(ZW_PHOSPHORLINK_TEST_DIR) / "expected" /
                                                           ("status_window_" + std::to_string(bits) + ".png")));
        EXPECT_EQ(free_memory(), 1u);
        // free_memory() has closed the server, so the next round needs a new one. The default
        // plate size is enough, since no plate is read here.
        server.reset();
        server = DigoraServer::Create(GetModuleHandle(nullptr), dsi16svr::ServerSettings{});
    }
    zw::gdi::use_test_font(false);
}

} // namespace

// The scanner's configuration dialog 101 (ordinal 30) driven by script
// against the scanner's server made in this process, on the test clock:
// the contrast bar, calibration and set-up runs, Cancel during a run, a
// scanner stuck busy, OK (read back by configparser), pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "config_dialog_fixture.h"
#include "configparser_view.h"
#include "digora_config_dialog.h"
#include "dsi16svr/digora_server.h"
#include "sensor_driver.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "zw/clock.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;
using dsi16svr::DigoraServer;

// Runs the configuration dialog as a script inside this process and judges it by what reaches the
// scanner's server, the ini file beside the test program and the dialog's return value. The
// fixture removes the ini file, switches to the test clock and loads the plug-in; each dialog test
// then starts a server before it calls show(). The lambda given to show() works on the live window
// and copies texts out to locals, which are checked afterwards against the server's log. The
// scroll step table is the one test that needs neither server nor dialog.
std::string ini() {
    return *zw::to_windows_path(fs::canonical("/proc/self/exe").parent_path()) + "\\digora.ini";
}

std::string item_text(HWND d, int id) {
    char text[128] = {};
    GetDlgItemText(d, id, text, sizeof text);
    return text;
}

class DigoraDialog : public devkit_test::ConfigDialogTest<sensor_driver::ConfigDialogProc> {
  protected:
    void SetUp() override {
        // A file left by an earlier test would supply its Brightness or AutoContrast to this one,
        // so it goes before the plug-in is loaded.
        fs::remove(*zw::to_linux_path(ini()));
        zw::test::use_test_clock();
        ASSERT_NO_FATAL_FAILURE(LoadPlugin("phosphorlink.DLL", sensor_driver::kConfigDialog));
    }
    // The dialog fixture is torn down first, while the server still exists and the test clock
    // still runs; the real clock returns last.
    void TearDown() override {
        ConfigDialogTest::TearDown();
        server.reset();
        zw::clock::use_real();
    }
    // Callers that loop reset `server` first: the assignment below builds the new server before it
    // destroys the old one, and two server windows would exist for that moment.
    void start_server(int run_polls = 3) {
        dsi16svr::ServerSettings settings;
        settings.run_polls = run_polls;
        server = DigoraServer::Create(GetModuleHandle(nullptr), settings);
        ASSERT_TRUE(server);
    }
    // Counts whole log lines equal to `line`, so a request with other arguments is not counted. It
    // needs a started server.
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : server->log()) n += l == line;
        return n;
    }

    std::unique_ptr<DigoraServer> server;
};

TEST(DigoraScrollBar, StepsAndClamps) {
    using namespace phosphorlink;
    // Lines move by 1 and pages by 10, then the result is held in -99..99: 95 + 10 = 105 gives 99
    // and -92 - 10 = -102 gives -99. A thumb is a signed 16-bit value, so 0xFFF6 reads as -10.
    // SB_ENDSCROLL leaves the value as it was.
    const struct {
        int code, thumb, current, expected;
    } cases[] = {
        {SB_LINERIGHT, 0, 0, 1},       {SB_LINELEFT, 0, 0, -1},       {SB_PAGERIGHT, 0, 0, 10},
        {SB_PAGELEFT, 0, 0, -10},      {SB_LINERIGHT, 0, 99, 99},     {SB_LINELEFT, 0, -99, -99},
        {SB_PAGERIGHT, 0, 95, 99},     {SB_PAGELEFT, 0, -92, -99},    {SB_THUMBPOSITION, 42, 0, 42},
        {SB_THUMBTRACK, 0xFFF6, 0, -10}, {SB_THUMBPOSITION, 150, 0, 99}, {SB_LEFT, 0, 5, -99},
        {SB_RIGHT, 0, 5, 99},          {SB_ENDSCROLL, 0, 7, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollBarStep(c.code, c.thumb, c.current), c.expected) << c.code << " from " << c.current;
}

TEST_F(DigoraDialog, OpensTheSessionShowsTheStateAndScrollsTheContrast) {
    start_server();
    // Starting at 95 makes the second step run into the upper limit: 96, then 106 held at 99, then
    // 98 and 88.
    WritePrivateProfileString("Zenla", "Brightness", "95", ini().c_str());
    WritePrivateProfileString("Zenla", "AutoContrast", "0", ini().c_str());
    std::string value, state;
    std::vector<std::string> steps;
    // Starts as the opposite of the expected value, so the later check fails if the script never
    // ran.
    bool automatic = true;
    EXPECT_EQ(show(
                  [&](HWND d) {
                      value = item_text(d, 104);
                      state = item_text(d, 103);
                      automatic = IsDlgButtonChecked(d, 116) == BST_CHECKED;
                      HWND bar = GetDlgItem(d, 107);
                      for (int code : {SB_LINERIGHT, SB_PAGERIGHT, SB_LINELEFT, SB_PAGELEFT}) {
                          SendMessage(d, WM_HSCROLL, static_cast<WPARAM>(code), static_cast<LPARAM>(bar.value));
                          // The text and the bar's own position are recorded together, since the
                          // dialog has to keep both in step.
                          steps.push_back(item_text(d, 104) + "/" + std::to_string(GetScrollPos(bar, SB_CTL)));
                      }
                      // The position travels in the high word as 16 bits; -120 comes back out as a
                      // negative number and is held at -99.
                      SendMessage(d, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(-120)),
                                  static_cast<LPARAM>(bar.value));
                      steps.push_back(item_text(d, 104));
                  },
                  IDCANCEL),
              0u);
    EXPECT_EQ(value, "95");
    EXPECT_EQ(state, "Pr\xEAt pour la lecture");
    EXPECT_FALSE(automatic);
    EXPECT_EQ(steps, (std::vector<std::string>{"96/96", "99/99", "98/98", "88/88", "-99"}));
    char init[64];
    // The tail of the request is the event message in hex, 0x8d2 = 2258, and the dialog's flags,
    // 0xf = 15.
    std::snprintf(init, sizeof init, "|8d2|f");
    bool found = false;
    // Only the start and the end of the line are compared, because the folder and the window
    // handle between them differ from run to run.
    for (const auto& l : server->log()) found |= l.rfind("> dsdInitialize|", 0) == 0 && l.ends_with(init);
    EXPECT_TRUE(found) << "flags 15 from the dialog";
    EXPECT_EQ(count("> XrayClose"), 1) << "closing the dialog closes the server";
    EXPECT_EQ(GetPrivateProfileInt("Zenla", "Brightness", 0, ini().c_str()), 95u) << "Cancel writes nothing";
}

TEST_F(DigoraDialog, AnOpeningErrorStaysInTheStatusText) {
    start_server();
    // Set before show(), because the dialog sends dsdInitialize while it opens.
    ASSERT_EQ(server->Run("sim error 10 dsdInitialize"), 1);
    std::string state;
    show([&](HWND d) { state = item_text(d, 103); }, IDCANCEL);
    EXPECT_EQ(state, "Aucune r\xE9ponse du scanner");
}

TEST_F(DigoraDialog, CalibrationAndSetupRunsEndOnTheirStatesAndEvents) {
    // In the event texts and end states the literal is split before a final "e"; otherwise the hex
    // escape would take that letter as another digit.
    const struct {
        int button;
        const char *request, *end_state, *event;
    } cases[] = {
        {109, "> dsdSetReadyForCalibration 1 a", "Calibration termin\xE9" "e", "Calibration achev\xE9" "e"},
        {108, "> dsdSetup", "Setup termin\xE9", "Setup effectu\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        start_server();
        // The calibration request carries the brightness in hex, so 10 appears as "a" in the
        // expected line.
        WritePrivateProfileString("Zenla", "Brightness", "10", ini().c_str());
        ASSERT_EQ(server->Run(std::string("sim error 5 ") + (c.button == 109 ? "dsdSetReadyForCalibration" : "dsdSetup")), 1);
        std::string after_run, after_event;
        bool enabled = false;
        show(
            [&](HWND d) {
                SendMessage(d, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
                // The command returns only when the run is over, and the text then shows the end
                // state. The server's event is still queued; pump() delivers it and its text
                // replaces the state.
                after_run = item_text(d, 103);
                enabled = IsWindowEnabled(GetDlgItem(d, IDOK)) && IsWindowEnabled(GetDlgItem(d, 109));
                zw::test::pump();
                after_event = item_text(d, 103);
            },
            IDCANCEL);
        EXPECT_EQ(count(c.request), 2) << "refused once (busy), then accepted";
        EXPECT_EQ(after_run, c.end_state);
        EXPECT_EQ(after_event, c.event);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(count("> dsdCancel"), 0) << "the scanner ended ready";
        server.reset();
    }
}

TEST_F(DigoraDialog, CancelDuringARunEndsItAndCancelsTheScanner) {
    // With this many polls the run cannot finish by itself, so only Cancel can end it.
    start_server(1000000);
    DWORD result = 9;
    std::string state;
    result = show(
        [&](HWND d) {
            // Posted before the button is pressed: the next call does not return until the run
            // ends, so Cancel must already be in the queue for the run to find.
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            SendMessage(d, WM_COMMAND, 109, 0);
            state = item_text(d, 103);
        },
        IDOK);
    EXPECT_EQ(result, 1u) << "the dialog stayed open for OK";
    EXPECT_EQ(state, "") << "Cancel cleared the status text";
    EXPECT_EQ(count("> dsdCancel"), 1);
    EXPECT_EQ(server->state(), 5);
}

// A scanner stuck busy is sent a bounded number of cancels; the dialog
// stays usable and shows the state the scanner is stuck in.
TEST_F(DigoraDialog, AScannerStuckInState9DoesNotHoldTheWorkstation) {
    start_server();
    // The state is held at 9, so the cancels sent by the dialog do not bring the scanner back to
    // ready.
    ASSERT_EQ(server->Run("sim stick 9"), 1);
    std::string state;
    const DWORD result = show(
        [&](HWND d) {
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            SendMessage(d, WM_COMMAND, 109, 0);
            state = item_text(d, 103);
        },
        IDOK);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(count("> dsdCancel"), phosphorlink::kCancelAttempts);
    EXPECT_EQ(state, "Lecture de la plaque");
    // The last figure is the brightness, 0 because there is no ini file; the line must match the
    // request that a ready scanner would get.
    EXPECT_EQ(count("> dsdSetReadyForCalibration 1 0"), 0) << "never ready: no request";
}

TEST_F(DigoraDialog, OkWritesContrastAndWindowOptions) {
    start_server();
    EXPECT_EQ(show(
                  [](HWND d) {
                      CheckDlgButton(d, 116, BST_UNCHECKED);
                      CheckDlgButton(d, 105, BST_CHECKED);
                      // The cast keeps the low 16 bits of -42, which the dialog reads back as
                      // signed.
                      SendMessage(d, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(-42)),
                                  static_cast<LPARAM>(GetDlgItem(d, 107).value));
                  },
                  IDOK),
              1u);
    // The whole section is compared, so an additional key written by OK fails the test as well as
    // a wrong value.
    const std::map<std::string, std::string> expected = {
        {"AutoContrast", "0"}, {"AlwaysOnTop", "1"}, {"Brightness", "-42"}};
    EXPECT_EQ(test_support::configparser_section(*zw::to_linux_path(ini()), "Zenla"), expected);
}

TEST_F(DigoraDialog, Pictures) {
    // The test font is a process-wide switch and is turned off again at the end, so later tests
    // draw as usual.
    zw::gdi::use_test_font(true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        start_server();
        zw::test::set_screen(1024, 768, bits);
        ::testing::AssertionResult matched = ::testing::AssertionFailure() << "not shown";
        show(
            [&](HWND d) {
                matched = zw::test::window_matches(
                    d, fs::path(ZW_PHOSPHORLINK_TEST_DIR) / "expected" / ("digora_dialog_" + std::to_string(bits) + ".png"));
            },
            IDCANCEL);
        EXPECT_TRUE(matched);
        server.reset();
    }
    zw::gdi::use_test_font(false);
}

} // namespace

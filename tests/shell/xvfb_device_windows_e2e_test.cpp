// The device plug-ins' own windows in real windows (SDL backend) on an X
// server of the case's own, through the real workstation: "WAITXRAY" of the
// RVG PC interface, of the RVG PCI card and of the RVG-THD card during the
// panel's grab, and the video printer's progress dialog during a print.
// Each is shown by the server above the workstation's windows with the
// keyboard focus, under its caption, and goes when its wait ends (an
// exposure, a notice of the host, Escape pressed through the server), the
// keyboard given back to the workstation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_road.h"
#include "viewer_case.h"
#include "xvfb_case.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using namespace xvfb_e2e;

constexpr int kGrabButton = 501;
constexpr int kPrintButton = 116;
constexpr int kWait = 90; // seconds: generous, the machine is loaded
constexpr char kPcWait[] = ".......... ATTENTE DES RAYONS X ..........";
constexpr char kPciWait[] = "-- ATTENTE DES RAYONS X ...";

class XvfbDeviceWindows : public XvfbCase {
  protected:
    void start(ProgramCase& c) {
        c.set_x_display(x.display());
        ASSERT_NO_FATAL_FAILURE(start_with_patient(c));
        ASSERT_NO_FATAL_FAILURE(pick_upper_tooth(c));
        const auto main = c.window_of_class("ZENLA");
        ASSERT_TRUE(main);
        main_window = main->handle;
    }

    void press_grab(ProgramCase& c) {
        const std::uint32_t panel = device_road::panel_of(c);
        ASSERT_NE(panel, 0u);
        ASSERT_EQ(c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND", std::to_string(kGrabButton)}), 0);
    }

    // The shown top-level window of that caption, waited for; 0 without it.
    std::uint32_t wait_window(const ProgramCase& c, const std::string& caption) {
        std::uint32_t shown = 0;
        wait_until([&] { return (shown = top_level(c, caption)) != 0; }, kWait);
        return shown;
    }

    // The window shown by the server as the program has it: an X window of
    // its own under its caption, found by xdotool among the viewable ones,
    // topmost above the main window with the keyboard focus.
    void expect_shown_on_top(std::uint32_t window, const std::string& caption, const std::string& pattern) {
        EXPECT_TRUE(on_top_with_focus(window, {main_window}, kWait));
        std::optional<std::string> title;
        EXPECT_TRUE(wait_until([&] { return (title = x.title(window)) == caption; }, kWait))
            << "X title: " << title.value_or("(no X window)");
        // Asked again: a search that meets a window going away fails.
        EXPECT_TRUE(wait_until([&] { return x.shown_named(pattern); }, kWait))
            << "xdotool search --onlyvisible --name '" << pattern << "'";
        if (const char* folder = std::getenv("ZW_XVFB_SCREENSHOTS")) {
            std::string name = caption;
            std::erase_if(name, [](char ch) { return ch == '.' || ch == '-' || ch == ' '; });
            x.screenshot((fs::path(folder) / (name + ".ppm")).string());
        }
    }

    // The window gone from the program and from the server, the keyboard
    // focus given back to the viewer (`owner`), which the grab brought up or
    // the print came from.
    void expect_gone(const ProgramCase& c, std::uint32_t window, const std::string& caption, std::uint32_t owner) {
        EXPECT_TRUE(wait_until([&] { return top_level(c, caption) == 0; }, kWait)) << "\"" << caption << "\" stays";
        EXPECT_TRUE(wait_until([&] { return !x.title(window); }, kWait)) << "its X window stays";
        std::uint32_t focus = 0;
        EXPECT_TRUE(wait_until([&] { return (focus = x.focused_window()) == owner; }, kWait))
            << "focus on " << named(c, {focus}) << "; wanted on " << named(c, {owner}) << "; X stacking "
            << named(c, x.stacking());
    }

    // The viewer (the top-level window of its pane), which the grab brings
    // up and owns the wait window.
    std::uint32_t viewer(const ProgramCase& c) {
        const auto pane = find_window(c, "XPANEIMG", 200);
        EXPECT_TRUE(pane) << "the viewer";
        return pane ? pane->parent : 0;
    }

    // "handle class "text"" of each, for failure messages.
    static std::string named(const ProgramCase& c, const std::vector<std::uint32_t>& handles) {
        std::string out;
        const auto windows = windows_of(c);
        for (auto h : handles) {
            out += std::to_string(h);
            if (windows)
                for (const auto& w : *windows)
                    if (w.handle == h) out += " " + w.class_name + " \"" + w.text + "\"";
            out += "; ";
        }
        return out;
    }

    void expect_stored(ProgramCase& c) {
        const fs::path stored = xray_folder(c) / "001.TIF";
        EXPECT_TRUE(device_road::wait_for(stored)) << stored;
        EXPECT_TRUE(wait_until(
            [&] {
                const auto pane = find_window(c, "XPANEIMG", 200);
                return pane && pane->visible;
            },
            kWait))
            << "the tooth's window shows it";
    }

    bool nothing_stored(const ProgramCase& c) { return !fs::exists(xray_folder(c) / "001.TIF"); }

    std::uint32_t main_window = 0;
};

// Type 5 without trigger cable: Escape through the server ends the wait
// (the grab's last step still sent, nothing stored); a second grab ends on
// the exposure sent from outside, which is stored and shown.
TEST_P(XvfbDeviceWindows, PcInterfaceWaitWindow) {
    ProgramCase c("xvfb_rvg_pc_wait");
    c.link_into_program("trophypclink.DLL", "trophypclink.DLL");
    c.link_into_program("RvgPcSvr.exe", "RvgPcSvr.exe");
    prepare(c);
    device_road::configure_rvg(c, 5, false);
    ASSERT_NO_FATAL_FAILURE(start(c));

    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    std::uint32_t wait = wait_window(c, kPcWait);
    ASSERT_NE(wait, 0u) << "the wait window";
    expect_shown_on_top(wait, kPcWait, "ATTENTE DES RAYONS X");
    x.key("Escape");
    expect_gone(c, wait, kPcWait, viewer(c));
    const fs::path log = c.root() / "drive_c" / "RVGPCSVR.LOG";
    EXPECT_TRUE(wait_until([&] { return read_text(log).find("TestAndGrabRVGPCImage 3") != std::string::npos; }))
        << read_text(log);
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(nothing_stored(c));

    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    wait = wait_window(c, kPcWait);
    ASSERT_NE(wait, 0u) << "the wait window again";
    EXPECT_TRUE(on_top_with_focus(wait, {main_window}, kWait));
    ASSERT_TRUE(device_road::send_until_accepted(c, "RvgPcSvrClass", "sim expose"));
    expect_gone(c, wait, kPcWait, viewer(c));
    expect_stored(c);
    ASSERT_TRUE(idle(c));
    end(c);
}

// Type 11 without trigger cable: the host's timeout and sensor-error
// notices each end a wait with no image, and the next wait comes up under
// its own caption again (the earlier notice does not stay on it); the
// exposure ends the third, stored and shown.
TEST_P(XvfbDeviceWindows, PciCardWaitWindow) {
    ProgramCase c("xvfb_rvg_pci_wait");
    device_road::install_rvg_pci(c);
    prepare(c);
    device_road::configure_rvg(c, 11, false);
    ASSERT_NO_FATAL_FAILURE(start(c));

    for (const char* notice : {"302", "303"}) {
        SCOPED_TRACE(notice);
        ASSERT_NO_FATAL_FAILURE(press_grab(c));
        const std::uint32_t wait = wait_window(c, kPciWait);
        ASSERT_NE(wait, 0u) << "the wait window";
        expect_shown_on_top(wait, kPciWait, "ATTENTE DES RAYONS X");
        ASSERT_EQ(c.zwsend({"post", "RVGTHDClass", "WM_USER", notice, "0"}), 0);
        expect_gone(c, wait, kPciWait, viewer(c));
        ASSERT_TRUE(idle(c));
        EXPECT_TRUE(nothing_stored(c));
    }

    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    const std::uint32_t wait = wait_window(c, kPciWait);
    ASSERT_NE(wait, 0u) << "the wait window";
    expect_shown_on_top(wait, kPciWait, "ATTENTE DES RAYONS X");
    ASSERT_TRUE(device_road::send_until_accepted(c, "XraySimClass", "sim expose"));
    expect_gone(c, wait, kPciWait, viewer(c));
    expect_stored(c);
    ASSERT_TRUE(idle(c));
    end(c);
}

// Type 6 without trigger cable: the card armed under the wait window,
// Escape through the server ends it (the card told so: 10), a second grab
// ends on the card's exposure, which is stored and shown.
TEST_P(XvfbDeviceWindows, ThdCardWaitWindow) {
    ProgramCase c("xvfb_thd_wait");
    prepare(c);
    device_road::configure_thd_card(c, "NOCABLECCX=1\r\n");
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "THDCARD.INI", std::ios::binary) << "[Card]\r\nCable=2\r\n";
    ASSERT_NO_FATAL_FAILURE(start(c));
    auto card_log = [&] {
        std::string out;
        return c.run_build_tool("thdcardctl", {"log"}, &out) == 0 ? out : std::string();
    };

    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    std::uint32_t wait = wait_window(c, kPcWait);
    ASSERT_NE(wait, 0u) << "the wait window";
    expect_shown_on_top(wait, kPcWait, "ATTENTE DES RAYONS X");
    EXPECT_NE(card_log().find("cmd 85\n"), std::string::npos) << "armed: " << card_log();
    x.key("Escape");
    expect_gone(c, wait, kPcWait, viewer(c));
    EXPECT_TRUE(wait_until([&] { return card_log().find("cmd 10\n") != std::string::npos; }))
        << "the card told the grab ended: " << card_log();
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(nothing_stored(c));

    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    wait = wait_window(c, kPcWait);
    ASSERT_NE(wait, 0u) << "the wait window again";
    EXPECT_TRUE(on_top_with_focus(wait, {main_window}, kWait));
    std::string said;
    ASSERT_EQ(c.run_build_tool("thdcardctl", {"expose"}, &said), 0) << said;
    expect_gone(c, wait, kPcWait, viewer(c));
    expect_stored(c);
    ASSERT_TRUE(idle(c));
    end(c);
}

// The viewer's print on the video printer, a slow one (each byte takes its
// time): the progress dialog shows above the viewer with the focus while
// the page goes out; Escape through the server ("Interrompre") ends the page
// at once, padded, and the dialog goes: the keyboard is the viewer's again.
TEST_P(XvfbDeviceWindows, VideoPrinterProgressDialog) {
    ProgramCase c("xvfb_video_printer");
    c.set_x_display(x.display());
    prepare(c);
    device_road::attach_video_printer(c);
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "VIDEOPRN.INI", std::ios::binary)
        << "[Printer]\r\nPace=50\r\n";
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\nVIDEOPRINTER=1\r\nPATH=C:\\ZENLAW\\\r\n";
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer";
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u) << "the command bar";
    const auto main = c.window_of_class("ZENLA");
    ASSERT_TRUE(main);
    main_window = main->handle;

    constexpr char kPrinting[] = "IMPRESSION EN COURS ...";
    // The print button clicked through the server (again while the options,
    // answered with the video printer, have not come: a loaded machine may
    // take the first click before the bar takes input).
    c.answer("dialog #772 101=0 100=1 IDOK\n");
    const auto print = child_of(c, bar, kPrintButton);
    ASSERT_TRUE(print) << "the print button";
    auto options_answered = [&] {
        for (const auto& box : c.shown())
            if (box.kind == "Dialog" && box.name == "#772") return true;
        return false;
    };
    std::uint32_t progress = 0;
    for (int tries = 0; tries < kWait * 10 && !progress; ++tries) {
        if (tries % 100 == 0 && !options_answered()) click_centre(*print);
        usleep(100000);
        progress = top_level(c, kPrinting);
    }
    ASSERT_NE(progress, 0u) << "the progress dialog";
    expect_shown_on_top(progress, kPrinting, "IMPRESSION EN COURS");
    EXPECT_TRUE(on_top_with_focus(progress, {pane->parent, bar, main_window}, kWait)) << "above the viewer";
    EXPECT_FALSE(fs::exists(device_road::printer_page(c, 1))) << "the page still going out";
    x.key("Escape");
    expect_gone(c, progress, kPrinting, pane->parent);
    EXPECT_TRUE(device_road::wait_for(device_road::printer_page(c, 1))) << "the page ended, padded";
    ASSERT_TRUE(idle(c));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(RealWindows, XvfbDeviceWindows, ::testing::Values(32), depth_name);

} // namespace

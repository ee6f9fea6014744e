// The RVG-THD card and the video printer through the real programs: the
// workstation set for device type 6 at "IORVGPC" with the card model
// attached to its ports, an exposure sent from outside with thdcardctl (or
// the panel's grab without trigger cable), the radiograph stored and shown;
// with a video printer configured, the viewer's print on the printer model;
// and plugprobe printing a page on it by itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "command_output.h"
#include "device_road.h"
#include "viewer_case.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using device_road::panel_of;
using device_road::wait_for;

constexpr int kGrabButton = 501;
constexpr int kPrintButton = 116;

class ThdCard : public ViewerCase {
  protected:
    void configure_card(const ProgramCase& c, const std::string& extra_keys = {}) {
        device_road::configure_thd_card(c, extra_keys);
    }
    // The card's log (each command it received), once the model answers.
    std::string card_log(const ProgramCase& c) {
        std::string out;
        return c.run_build_tool("thdcardctl", {"log"}, &out) == 0 ? out : std::string();
    }
    // thdcardctl sent `verb` until the model (made at the first port access)
    // takes it.
    void send_to_card(const ProgramCase& c, const std::string& verb) {
        int code = -1;
        std::string out;
        for (int tries = 0; tries < 600 && code != 0; ++tries) {
            code = c.run_build_tool("thdcardctl", {verb}, &out);
            if (code != 0) usleep(50000);
        }
        ASSERT_EQ(code, 0) << out;
    }
    // The tooth window's pane shows the stored radiograph.
    bool tooth_window_shown(const ProgramCase& c) {
        for (int tries = 0; tries < 200; ++tries) {
            const auto pane = find_window(c, "XPANEIMG", 200);
            if (pane && pane->visible) return true;
            usleep(50000);
        }
        return false;
    }
    static std::string image_size(const fs::path& tif) {
        const std::string info = test_support::command_output("tiffinfo '" + tif.string() + "'");
        const auto at = info.find("Image Width:");
        return at == std::string::npos ? info : info.substr(at, info.find('\n', at) - at);
    }
};

TEST_P(ThdCard, AnExposureFromOutsideIsStoredAndShown) {
    ProgramCase c("thd_card_" + std::to_string(GetParam()));
    prepare(c);
    configure_card(c);
    start_with_patient(c);
    ASSERT_NO_FATAL_FAILURE(send_to_card(c, "expose"));
    const fs::path stored = xray_folder(c) / "001.TIF";
    ASSERT_TRUE(wait_for(stored));
    EXPECT_EQ(image_size(stored), "Image Width: 512 Image Length: 768");
    const std::string log = card_log(c);
    EXPECT_NE(log.find("cmd 17\ncmd 112\ncmd 34\ncmd 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("exposure\ncmd 90\n"), std::string::npos) << log;
    EXPECT_TRUE(tooth_window_shown(c)) << "the tooth window came up";
    ASSERT_TRUE(idle(c));
    end(c);
}

// Without trigger cable ("NOCABLECCX"), the card answers the handshake of
// cable mode 2 and nothing is polled: the panel's grab arms the card (85,
// then 170) under the wait window, and the exposure that follows is stored.
TEST_P(ThdCard, WithoutTriggerCableThePanelsGrabTakesTheExposure) {
    ProgramCase c("thd_card_grab_" + std::to_string(GetParam()));
    prepare(c);
    configure_card(c, "NOCABLECCX=1\r\n");
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "THDCARD.INI", std::ios::binary)
        << "[Card]\r\nCable=2\r\n";
    start_with_patient(c);
    pick_upper_tooth(c);
    const std::uint32_t panel = panel_of(c);
    ASSERT_NE(panel, 0u);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND", std::to_string(kGrabButton)}), 0);
    std::string log;
    for (int tries = 0; tries < 600 && log.find("cmd 85\n") == std::string::npos; ++tries) {
        usleep(50000);
        log = card_log(c);
    }
    ASSERT_NE(log.find("cmd 85\n"), std::string::npos) << "the grab armed the card\n" << log;
    EXPECT_NE(log.find("cmd 17\ncmd 112\ncmd 51\ncmd 0\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("exposure"), std::string::npos) << "nothing was read before the grab";
    ASSERT_NO_FATAL_FAILURE(send_to_card(c, "expose"));
    const fs::path stored = xray_folder(c) / "001.TIF";
    ASSERT_TRUE(wait_for(stored)) << card_log(c);
    EXPECT_EQ(image_size(stored), "Image Width: 512 Image Length: 768");
    EXPECT_TRUE(tooth_window_shown(c)) << "the tooth window came up";
    ASSERT_TRUE(idle(c));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, ThdCard, ::testing::Values(32), depth_name);

// The video printer model attached at 0x378 (port 1 of the configuration).
class VideoPrinter : public ViewerCase {
  protected:
    void attach_printer(const ProgramCase& c) { device_road::attach_video_printer(c); }
    fs::path page(const ProgramCase& c, int n) { return device_road::printer_page(c, n); }
    // Width, height and the number of distinct greys of a page, by Pillow.
    static std::string page_summary(const fs::path& png) {
        return test_support::command_output(
            "/usr/bin/python3 -c \"from PIL import Image; i = Image.open('" + png.string() +
            "'); print(i.width, i.height, i.mode, len(set(i.getdata())))\"");
    }
};

// The configured printer (VIDEOPRINTER=1) is bound at start-up and its port
// selected: the viewer's print, with the video printer chosen in the options
// dialog, comes out of the model at 0x378 as one page.
TEST_P(VideoPrinter, TheViewersPrintComesOutOfTheConfiguredPrinter) {
    ProgramCase c("video_printer_" + std::to_string(GetParam()));
    prepare(c);
    attach_printer(c);
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=15\r\nRVGPC=1\r\nVIDEOPRINTER=1\r\nPATH=C:\\ZENLAW\\\r\n";
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NE(command_bar(c), 0u) << "the command bar";
    c.answer("dialog #772 101=0 100=1 IDOK\n");
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(command_bar(c)), "-c", std::to_string(kPrintButton), "click"}, &said),
              0)
        << said;
    ASSERT_TRUE(wait_for(page(c, 1)));
    ASSERT_TRUE(idle(c));
    std::istringstream summary(page_summary(page(c, 1)));
    int width = 0, height = 0, greys = 0;
    std::string mode;
    summary >> width >> height >> mode >> greys;
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 612);
    EXPECT_EQ(mode, "L");
    EXPECT_GT(greys, 2) << "the radiograph on the page";
    EXPECT_FALSE(fs::exists(page(c, 2)));
    end(c);
}

// plugprobe loads the printer library by itself and prints one image on
// the model: port 1 selected (16:1), then the image in normal mode (11:0).
TEST_P(VideoPrinter, PlugprobePrintsAPage) {
    ProgramCase c("video_printer_probe_" + std::to_string(GetParam()));
    prepare(c);
    attach_printer(c);
    const fs::path image = c.root() / "probe.bmp";
    write_marked_bmp(image);
    std::string out;
    ASSERT_EQ(c.run_build_tool("plugprobe", {"--printer", "--image", image.string(), "sonyprintlink.DLL", "16:1", "12", "11:0"},
                               &out),
              0)
        << out;
    EXPECT_NE(out.find("page 900x612"), std::string::npos) << out;
    ASSERT_TRUE(wait_for(page(c, 1))) << out;
    std::istringstream summary(page_summary(page(c, 1)));
    int width = 0, height = 0, greys = 0;
    std::string mode;
    summary >> width >> height >> mode >> greys;
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 612);
    EXPECT_GT(greys, 2) << "the image on the page";
}

INSTANTIATE_TEST_SUITE_P(Depths, VideoPrinter, ::testing::Values(32), depth_name);

} // namespace

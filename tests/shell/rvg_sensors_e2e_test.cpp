// The RVG sensors through the real programs: device type 11 (the PCI card
// behind trophypcihost and the XRAY.DLL stand-in) and type 5 (the RVG PC
// interface's server), each with the trigger cable (the poll) and without
// (the panel's grab under "WAITXRAY"), an exposure sent from outside and
// stored as 001.TIF; type 1 in card mode (the grab stores a snapped frame,
// the patient's name reaches the card's server).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "device_road.h"
#include "viewer_case.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using device_road::panel_of;
using device_road::size_and_grey;
using device_road::wait_for;

constexpr int kGrabButton = 501;

struct Road {
    const char* name;
    int type;
    bool cable;
};

class RvgRoad : public ViewerCase {
  protected:
    void install_pci(ProgramCase& c) { device_road::install_rvg_pci(c); }
    void configure(ProgramCase& c, int type, bool cable) { device_road::configure_rvg(c, type, cable); }
    // A failed ASSERT leaves only this helper, not the test that called it. That is why the tests
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void press_grab(ProgramCase& c) {
        const std::uint32_t panel = panel_of(c);
        ASSERT_NE(panel, 0u);
        ASSERT_EQ(c.zwsend({"-w", std::to_string(panel), "post", "WM_COMMAND", std::to_string(kGrabButton)}), 0);
    }
    bool wait_dialog_shown(ProgramCase& c, const std::string& caption) {
        // The pauses alone allow 1200 times 50 ms, or one minute, for the dialog to appear.
        for (int tries = 0; tries < 1200; ++tries) {
            std::string out;
            // "#32770" is the window class of standard Windows dialogs, so the caption is what
            // tells this one apart. Only the exit code counts; the text read is not used.
            if (c.zwsend({"-t", caption, "text", "#32770"}, &out) == 0) return true;
            usleep(50000);
        }
        return false;
    }
    // A landscape exposure is stored upright.
    void expect_stored(ProgramCase& c, int width, int height) {
        const fs::path stored = xray_folder(c) / "001.TIF";
        ASSERT_TRUE(wait_for(stored));
        // Only the two leading numbers are read. If the summary does not begin with numbers, both
        // stay 0 and the comparisons below fail.
        std::istringstream summary(size_and_grey(stored, 0, 0));
        int w = 0, h = 0;
        summary >> w >> h;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        // The file can be there before its window is, so the window gets up to 200 more tries. The
        // loop itself decides nothing; the lookup after it does.
        for (int tries = 0; tries < 200; ++tries) {
            const auto pane = find_window(c, "XPANEIMG", 200);
            if (pane && pane->visible) break;
            usleep(50000);
        }
        const auto pane = find_window(c, "XPANEIMG", 200);
        EXPECT_TRUE(pane && pane->visible) << "the tooth's window shows it";
    }
};

TEST_P(RvgRoad, PciCardWithTriggerCableThePollStoresAnExposure) {
    // The parameter is part of the case's name and so of its root folder ("rvg_pci_cable_32"),
    // which keeps runs with different parameters apart.
    ProgramCase c("rvg_pci_cable_" + std::to_string(GetParam()));
    install_pci(c);
    prepare(c);
    configure(c, 11, true);
    start_with_patient(c);
    pick_upper_tooth(c);
    // No button is pressed in this test: with the cable configured, the exposure alone has to lead
    // to a stored file.
    ASSERT_TRUE(device_road::send_until_accepted(c, "XraySimClass", "sim expose")) << "the host opened the card";
    expect_stored(c, 480, 640);
    end(c);
    EXPECT_TRUE(device_road::window_class_gone(c, "trophypcihostClass")) << "the host ends with the session";
    // The log is read after the session's end, so it also holds what was written while closing.
    const std::string log = read_text(c.root() / "drive_c" / "XRAYSIM.LOG");
    EXPECT_NE(log.find("XRAYOpen TROPHY -1 Synchro=1 -> 1"), std::string::npos) << log;
}

TEST_P(RvgRoad, PciCardWithoutTriggerCableThePanelsGrabWaits) {
    ProgramCase c("rvg_pci_grab_" + std::to_string(GetParam()));
    install_pci(c);
    prepare(c);
    configure(c, 11, false);
    start_with_patient(c);
    pick_upper_tooth(c);
    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    // The dialog shows that the grab is waiting, so the exposure is sent only after it has
    // appeared.
    ASSERT_TRUE(wait_dialog_shown(c, "-- ATTENTE DES RAYONS X ..."));
    ASSERT_TRUE(device_road::send_until_accepted(c, "XraySimClass", "sim expose"));
    expect_stored(c, 480, 640);
    end(c);
    const std::string log = read_text(c.root() / "drive_c" / "XRAYSIM.LOG");
    // The test with the cable finds Synchro=1 in this log. The differing value shows that the
    // cable setting reached the card's side.
    EXPECT_NE(log.find("Synchro=2"), std::string::npos) << log;
}

TEST_P(RvgRoad, PcInterfaceWithTriggerCableThePollStoresAnExposure) {
    ProgramCase c("rvg_pc_cable_" + std::to_string(GetParam()));
    c.link_into_program("trophypclink.DLL", "trophypclink.DLL");
    // Apart from xrstation itself, the constructor links only libraries and the splash picture, so
    // a server program has to be put into the folder by name.
    c.link_into_program("RvgPcSvr.exe", "RvgPcSvr.exe");
    prepare(c);
    configure(c, 5, true);
    start_with_patient(c);
    pick_upper_tooth(c);
    ASSERT_TRUE(device_road::send_until_accepted(c, "RvgPcSvrClass", "sim expose"));
    // This interface's image is 600 by 800, where the PCI card's is 480 by 640, so an image of the
    // other size fails here.
    expect_stored(c, 600, 800);
    end(c);
}

TEST_P(RvgRoad, PcInterfaceWithoutTriggerCableThePanelsGrabWaits) {
    ProgramCase c("rvg_pc_grab_" + std::to_string(GetParam()));
    c.link_into_program("trophypclink.DLL", "trophypclink.DLL");
    c.link_into_program("RvgPcSvr.exe", "RvgPcSvr.exe");
    prepare(c);
    configure(c, 5, false);
    start_with_patient(c);
    pick_upper_tooth(c);
    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    ASSERT_TRUE(wait_dialog_shown(c, ".......... ATTENTE DES RAYONS X .........."));
    ASSERT_TRUE(device_road::send_until_accepted(c, "RvgPcSvrClass", "sim expose"));
    expect_stored(c, 600, 800);
    end(c);
    const std::string log = read_text(c.root() / "drive_c" / "RVGPCSVR.LOG");
    // Both calls must appear in the log with result 1; their order is not checked.
    EXPECT_NE(log.find("TestAndGrabRVGPCImage 2 -> 1"), std::string::npos) << log;
    EXPECT_NE(log.find("TestAndGrabRVGPCImage 3 -> 1"), std::string::npos) << log;
}

TEST_P(RvgRoad, CardModeTheGrabStoresASnappedFrame) {
    ProgramCase c("rvg_card_" + std::to_string(GetParam()));
    c.link_into_program("trophy32klink.DLL", "trophy32klink.DLL");
    c.link_into_program("Rvg32016.exe", "Rvg32016.exe");
    prepare(c);
    configure(c, 1, true);
    start_with_patient(c);
    pick_upper_tooth(c);
    // No exposure is sent in card mode: pressing the button alone has to produce the stored file.
    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    expect_stored(c, 480, 640);
    const std::string patient = read_text(c.root() / "drive_c" / "RVG32000" / "PATIENT.TXT");
    EXPECT_NE(patient.find("ROAD"), std::string::npos) << patient;
    end(c);
    const std::string log = read_text(c.root() / "drive_c" / "RVG32016.LOG");
    EXPECT_NE(log.find("SetRvgConfig|1|"), std::string::npos) << log;
    EXPECT_NE(log.find("SnapFrame|"), std::string::npos) << log;
}

// The record's image as the card's server got it for the monitor equals
// the stored radiograph, pixel for pixel (the DIB wrapped as a .bmp).
std::string monitor_equals_stored(const fs::path& dib, const fs::path& tif) {
    // A DIB lacks the 14-byte file header of a .bmp, so one is put before it. The pixels are taken
    // to start at 14 + 40 + 1024 = 1078, after a 40-byte header and 256 palette entries of 4
    // bytes, so only an 8-bit image with a full palette fits. Both images are compared as grey
    // values, and getbbox gives None when no pixel differs. The paths stand in single quotes and
    // must not contain one.
    return test_support::command_output(
        "/usr/bin/python3 -c \"import sys, io, struct; from PIL import Image, ImageChops; "
        "d = open(sys.argv[1], 'rb').read(); "
        "b = Image.open(io.BytesIO(b'BM' + struct.pack('<IHHI', 14 + len(d), 0, 0, 14 + 40 + 1024) + d)).convert('L'); "
        "t = Image.open(sys.argv[2]).convert('L'); "
        "print(b.size, t.size, ImageChops.difference(b, t).getbbox())\" '" +
        dib.string() + "' '" + tif.string() + "'");
}

TEST_P(RvgRoad, CardModeTheZoomRectangleReachesTheMonitor) {
    ProgramCase c("rvg_card_zoom_" + std::to_string(GetParam()));
    c.link_into_program("trophy32klink.DLL", "trophy32klink.DLL");
    c.link_into_program("Rvg32016.exe", "Rvg32016.exe");
    prepare(c);
    set_setting(c, "XPcmd", "Position", "0, 800, 300, 988, 572");
    configure(c, 1, true);
    start_with_patient(c);
    pick_upper_tooth(c);
    ASSERT_NO_FATAL_FAILURE(press_grab(c));
    expect_stored(c, 480, 640);
    ASSERT_NO_FATAL_FAILURE(close_tooth_browser(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible);
    // The palette is looked up from the pane's parent by its button 301, the same control that is
    // clicked below.
    const std::uint32_t palette = tools_palette(c, pane->parent, 301);
    ASSERT_NE(palette, 0u) << "the tools palette with its zoom rectangle button";
    const int w = pane->right - pane->left, h = pane->bottom - pane->top;
    const fs::path monitor = c.root() / "drive_c" / "RVG32000" / "MONITOR.TXT";
    // The grab may already have left this file behind. Removing it makes the wait below depend on
    // the drag alone.
    fs::remove(monitor);
    const std::string handle = std::to_string(pane->handle);
    ASSERT_EQ(c.zwsend({"-w", handle, "click", std::to_string(w / 2), std::to_string(h / 2)}), 0);
    ASSERT_EQ(c.zwsend({"-w", std::to_string(palette), "-c", "301", "click"}), 0);
    // The click on the button has to be fully handled before the drag begins, or the drag could
    // reach the pane without the zoom tool chosen.
    ASSERT_TRUE(idle(c));
    ASSERT_EQ(c.zwsend({"-w", handle, "drag", std::to_string(w / 2), std::to_string(h / 2), "10", "10"}), 0);
    ASSERT_TRUE(idle(c));
    ASSERT_TRUE(wait_for(monitor)) << "the zoom rectangle let go shows the image on the monitor";
    const std::string fields = read_text(monitor);
    EXPECT_NE(fields.find("command=DisplayDIBImage\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("field252=1\n"), std::string::npos) << "the zoom is on: " << fields;
    // The records are in hexadecimal: 1e0 is 256 + 224 = 480 and 280 is 512 + 128 = 640, the width
    // and height of the stored image.
    EXPECT_NE(fields.find("record2=1e0\nrecord3=280\n"), std::string::npos) << fields;
    // The sizes are compared along with the pixels, so an image that merely agrees over a common
    // part does not pass.
    EXPECT_EQ(monitor_equals_stored(c.root() / "drive_c" / "RVG32000" / "MONITOR.DIB", xray_folder(c) / "001.TIF"),
              "(480, 640) (480, 640) None\n");
    end(c);
}

// With the single value 32 each test runs once. In the tests above the value serves only to name
// the case's folder.
INSTANTIATE_TEST_SUITE_P(Depths, RvgRoad, ::testing::Values(32), depth_name);

} // namespace

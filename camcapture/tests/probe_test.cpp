// The hardware probe over installations of the simulated camera.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "camera_test_support.h"
#include "hardware_probe.h"
#include "library_state.h"
#include "win/modules.h"
#include "win/registry.h"
#include "zw/paths.h"

namespace camcapture {
namespace {

using zw::video::Installation;

// Sets up simulated installations and checks what the hardware probe makes of them. A test first
// lays out system files, drivers and registry values, then calls probe(), which starts from a
// reset library state and runs the two library steps; the outcome is read back from library() and
// frame_format(). Changes to an installation therefore have to come before probe(). Tables of
// cases lay out a fresh installation for each row, so that a file removed for one row is there
// again for the next.
void remove_system_file(const char* name) {
    std::filesystem::remove(camtest::linux_path(zw::system_directory() + "\\" + name));
}

// Settings not given here go in with their defaults. With connects false the driver is still
// listed, but the probe has to pass over it.
void name_driver(int index, const char* name, bool connects = true) {
    zw::video::DriverSettings d;
    d.present = true;
    d.name = name;
    d.connects = connects;
    zw::video::set_driver(index, d);
}

class ProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camtest::fresh_installation(Installation::Vfw);
        module_ = camtest::load_library_copy("C:\\CAM");
        ASSERT_TRUE(module_);
    }
    void TearDown() override {
        // The library state lets go of the module before the module is unloaded.
        camtest::reset_library_state(nullptr);
        FreeLibrary(module_);
    }
    // The reset makes repeated calls in one test independent of each other. The backend is chosen
    // before the drivers are probed, because a USB camera is accepted without any driver. Returns
    // 1 when a capture source is found and 0 otherwise.
    int probe() {
        camtest::reset_library_state(module_);
        ChooseBackendAndHardwareFile();
        return ProbeCaptureDrivers();
    }
    HMODULE module_{};
};

TEST_F(ProbeTest, InstallationsTable) {
    const struct Row {
        const char* name;
        std::function<void()> install;
        int result;
        // Video for Windows numbers its drivers 0 to 9, so 10 means that none was picked. That
        // goes with result 0, but also with result 1 for the USB camera.
        int driver;
        bool card, stv, drawdib;
    } rows[] = {
        {"no avicap32.dll", [] { camtest::fresh_installation(Installation::Vfw), remove_system_file("avicap32.dll"); }, 0, 10, false, false, false},
        {"no driver", [] { camtest::fresh_installation(Installation::Vfw), zw::video::remove_driver(0); }, 0, 10, false, false, false},
        {"no driver connects", [] { camtest::fresh_installation(Installation::Vfw), name_driver(0, "A", false); }, 0, 10, false, false, false},
        {"first that connects", [] { camtest::fresh_installation(Installation::Vfw), name_driver(0, "A", false), name_driver(3, "B"); }, 1, 3, false, false, true},
        {"plain driver", [] { camtest::fresh_installation(Installation::Vfw); }, 1, 0, false, false, true},
        {"capture card", [] { camtest::fresh_installation(Installation::Card); }, 1, 0, true, false, true},
        {"STV card", [] { camtest::fresh_installation(Installation::Stv); }, 1, 0, false, true, true},
        {"camera library, any driver name", [] { camtest::fresh_installation(Installation::Digicam), name_driver(0, "Plain"); }, 1, 0, true, false, true},
        {"USB camera needs no driver", [] { camtest::fresh_installation(Installation::Usb), remove_system_file("avicap32.dll"); }, 1, 10, false, false, true},
        {"avicap32 lacks a function", [] { camtest::fresh_installation(Installation::Vfw), zw::video::set_value("avicap32.dll", "Withhold", "capGetDriverDescriptionA"); }, 0, 10, false, false, false},
        {"no DrawDib is no failure", [] { camtest::fresh_installation(Installation::Vfw), remove_system_file("MSVFW32.DLL"); }, 1, 0, false, false, false},
        {"DrawDib lacks a function", [] { camtest::fresh_installation(Installation::Vfw), zw::video::set_value("MSVFW32.DLL", "Withhold", "DrawDibClose"); }, 1, 0, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.install();
        EXPECT_EQ(probe(), row.result);
        const LibraryState& lib = library();
        EXPECT_EQ(lib.CaptureDriverIndex, row.driver);
        EXPECT_EQ(lib.CameraCardMode, row.card);
        EXPECT_EQ(lib.StvCardMode, row.stv);
        // The DrawDib functions are taken together or not at all: withholding DrawDibClose alone
        // leaves these two null as well, and the probe still succeeds.
        EXPECT_EQ(lib.DrawDibDraw != nullptr, row.drawdib);
        EXPECT_EQ(lib.DrawDibOpen != nullptr, row.drawdib);
        // avicap stays set only when a driver was picked. The USB row has result 1 but driver 10,
        // so null is expected there.
        EXPECT_EQ(lib.avicap != nullptr, row.result == 1 && row.driver != 10);
    }
}

TEST_F(ProbeTest, CardFrameFormatComesFromTheDriverOrTheCameraLibrary) {
    camtest::fresh_installation(Installation::Card);
    zw::video::set_format(640, 480, zw::video::PixelFormat::Rgb24);
    ASSERT_EQ(probe(), 1);
    EXPECT_EQ(frame_format().FrameWidth, 640);
    EXPECT_EQ(frame_format().CropX, 0);
    camtest::fresh_installation(Installation::Digicam);
    zw::video::set_format(640, 480, zw::video::PixelFormat::Rgb24);
    ASSERT_EQ(probe(), 1);
    // The driver offers 640 x 480 here too, yet the camera library's own size wins, and cropping
    // takes 10 of its 568 lines.
    EXPECT_EQ(frame_format().FrameWidth, 768);
    EXPECT_EQ(frame_format().FrameHeight, 568);
    EXPECT_EQ(frame_format().CroppedHeight, 558);
}

TEST_F(ProbeTest, CardNamesInAnyCaseWithEachStvMark) {
    const struct {
        const char* card_file;  // installed as Bt848Dlg.dll, or dlgpci.dll for dlgpci-*
        bool stv;
    } cards[] = {
        {"Bt848Dlg-trophy-0409.dll", true}, {"Bt848Dlg-trophy-040c.dll", true}, {"Bt848Dlg-trophy-04b0.dll", true},
        {"Bt848Dlg-stv-internal.dll", true}, {"Bt848Dlg-stv-other-page.dll", false}, {"Bt848Dlg-plain.dll", false},
        {"Bt848Dlg-noversion.dll", false},   {"dlgpci-trophy.dll", true},          {nullptr, false},
    };
    for (const char* driver : {"brooktree Bt848", "Microsoft WDM Image Capture (Win32)", "tkcap video", "TkNaps 2", "BT848"})
        for (const auto& card : cards) {
            SCOPED_TRACE(std::string(driver) + " / " + (card.card_file ? card.card_file : "no card file"));
            camtest::fresh_installation(Installation::Vfw);
            name_driver(0, driver);
            if (card.card_file) {
                // The card file is installed under the name the library looks for; its own name
                // only tells the variants apart.
                const bool pci = std::string(card.card_file).starts_with("dlgpci");
                ASSERT_TRUE(zw::video::install_module(card.card_file, pci ? "dlgpci.dll" : "Bt848Dlg.dll"));
            }
            ASSERT_EQ(probe(), 1);
            // Every driver name in the list counts as a card, so exactly one of the two modes is
            // on. Without a card file it is the plain card mode.
            EXPECT_EQ(library().StvCardMode, card.stv);
            EXPECT_EQ(library().CameraCardMode, !card.stv);
        }
    camtest::fresh_installation(Installation::Vfw);
    name_driver(0, "Generic Camera");
    ASSERT_TRUE(zw::video::install_module("Bt848Dlg-trophy-0409.dll", "Bt848Dlg.dll"));
    ASSERT_EQ(probe(), 1);
    EXPECT_FALSE(library().StvCardMode) << "the card file counts only for a card's driver";
    EXPECT_FALSE(library().CameraCardMode);
}

TEST_F(ProbeTest, HardwareSettingsFileFollowsTheCameraLibraries) {
    const std::string system = zw::system_directory();
    const struct {
        // The USB camera alone keeps its settings beside the library. Either of the two extra
        // camera libraries moves them to a file of their own in the system directory, without
        // changing the chosen backend.
        Installation kind;
        const char* also;
        std::string path;
    } rows[] = {
        {Installation::Vfw, nullptr, "C:\\CAM\\TKCAP.INI"},
        {Installation::Card, nullptr, system + "\\DIGICAM_DLL.INI"},
        {Installation::Digicam, nullptr, system + "\\DIGICAM_DLL.INI"},
        {Installation::Usb, nullptr, "C:\\CAM\\TKCAP.INI"},
        {Installation::Usb, "Tkcap3.dll", system + "\\DIGICAM_USB_DLL.INI"},
        {Installation::Usb, "digicam.dll", system + "\\DIGICAM_USB_DLL.INI"},
    };
    for (const auto& row : rows) {
        camtest::fresh_installation(row.kind);
        if (row.also) zw::video::install_module(row.also);
        probe();
        EXPECT_STRCASEEQ(library().HardwareIniPath, row.path.c_str()) << row.path;
        EXPECT_EQ(library().UsbBackendSelected, row.kind == Installation::Usb);
        // The Card installation shares the Digicam file path although no camera library is
        // selected for it.
        EXPECT_EQ(library().CameraDllSelected, row.kind == Installation::Usb || row.kind == Installation::Digicam);
    }
}

std::string error_dialog_value() {
    HKEY key{};
    if (RegOpenKey(HKEY_CLASSES_ROOT, "Bt848", &key) != ERROR_SUCCESS) return "<no key>";
    char value[81] = {};
    LONG size = sizeof value;
    // RegQueryValue reads the unnamed value of a subkey, so ErrorDialog is a key below Bt848, not
    // a named value in it. The texts in angle brackets keep a missing key apart from a missing
    // value.
    const LONG status = RegQueryValue(key, "ErrorDialog", value, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? value : "<no value>";
}

TEST_F(ProbeTest, CardErrorDialogIsTurnedOffInTheRegistry) {
    // A value is set to 0 unless it already begins with 0, which is why "0 kept" survives whole.
    // Nothing is touched without the card file or with the camera library, and a missing key is
    // not created.
    const struct {
        const char* before;
        Installation kind;
        bool card_file;
        std::string after;
    } rows[] = {
        {"1", Installation::Vfw, true, "0"},
        {"Yes", Installation::Vfw, true, "0"},
        {"0 kept", Installation::Vfw, true, "0 kept"},
        {"1", Installation::Vfw, false, "1"},
        {"1", Installation::Digicam, true, "1"},
        {nullptr, Installation::Vfw, true, "<no key>"},
    };
    for (const auto& row : rows) {
        camtest::fresh_installation(row.kind);
        // Clears what the row before left behind; the row with a null value needs the key to be
        // absent.
        RegDeleteKey(HKEY_CLASSES_ROOT, "Bt848");
        if (row.before) RegSetValue(HKEY_CLASSES_ROOT, "Bt848\\ErrorDialog", REG_SZ, row.before, static_cast<DWORD>(std::strlen(row.before)));
        if (row.card_file) zw::video::install_module("Bt848Dlg-plain.dll", "Bt848Dlg.dll");
        probe();
        EXPECT_EQ(error_dialog_value(), row.after) << (row.before ? row.before : "none");
    }
    RegDeleteKey(HKEY_CLASSES_ROOT, "Bt848");
}

}  // namespace
}  // namespace camcapture

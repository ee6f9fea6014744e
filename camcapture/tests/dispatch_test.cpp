// Guarded calls to the camera libraries, with the stand-ins' logs as the
// record of what reached them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "camera_test_support.h"
#include "hardware_probe.h"
#include "library_state.h"
#include "usb_backend.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"

namespace camcapture {
namespace {

using zw::video::Installation;

// Only a whole line counts as a match, so "SetOff 4" is not found in "SetOff(second) 4". The
// search covers the entire log and says nothing about the order or number of calls.
bool logged(const std::string& module, const std::string& line) {
    const auto lines = camtest::camera_log(module);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test works on its own loaded copy of the library and calls install() to choose the
// installation. The slots and the camera library are process-wide, so a test that loads one should
// unload it before installing again.
class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camtest::fresh_installation(Installation::Digicam);
        module_ = camtest::load_library_copy("C:\\CAM");
        ASSERT_TRUE(module_);
    }
    // The library state is reset to a null module before the copy is freed, so it does not go on
    // holding a stale handle.
    void TearDown() override {
        camtest::reset_library_state(nullptr);
        FreeLibrary(module_);
    }
    // The library's state as after attach and probe of that installation.
    void install(Installation kind, const std::string& withhold = {}) {
        // The order matters: the installation and withheld names must be in place before the state
        // is rebuilt and the probe runs. The log is cleared last, so lines found later come from
        // the test's own calls.
        camtest::fresh_installation(kind);
        // Takes one export name or several joined by commas. It is set before LoadCameraDll,
        // because that is when the names are looked up.
        if (!withhold.empty()) zw::video::set_value(module_name(kind), "Withhold", withhold);
        camtest::reset_library_state(module_);
        ChooseBackendAndHardwareFile();
        ProbeCaptureDrivers();
        camtest::clear_camera_log(module_name(kind));
    }
    // Every kind but Card maps to digicam.dll, even Usb, which loads no library; there the name
    // only picks the log to clear.
    static std::string module_name(Installation kind) { return kind == Installation::Card ? "Tkcap3.dll" : "digicam.dll"; }
    HMODULE module_{};
};

// One row drives both halves of the test: the call must leave its log line when the slot is bound,
// and return the fallback value without logging when it is not.
struct GuardedCall {
    // Where a slot can also be filled by a second export name, both are listed, since withholding
    // the first alone would leave the slot bound.
    const char* digicam_name;  // withheld to unbind the slot
    std::function<int()> call;
    // This is 0 in most rows, but -1 for SetConnector and GetDCAMStatus.
    int unbound;
    const char* logged_as;
};

// Logged arguments are what reached the library, not always what the caller passed: SetOffAuto(1)
// appears as 120. The DCAMSetShutter row ends in a comma expression yielding 0, so only its log
// line tells the bound and unbound cases apart.
const GuardedCall kCalls[] = {
    {"DIGICAM_GetInfo", [] { return static_cast<int>(GetInfo()); }, 0, "GetInfo 1"},
    {"DIGICAM_SetVideoScheme", [] { return SetVideoScheme(2); }, 0, "SetVideoScheme 2"},
    {"DIGICAM_DCAM_Freeze", [] { return DCAMFreeze(); }, 0, "DCAMFreeze"},
    {"DIGICAM_DCAM_Live", [] { return DCAMLive(); }, 0, "DCAMLive"},
    {"DIGICAM_DCAM_SetAutoShutter", [] { return DCAMSetAutoShutter(77); }, 0, "DCAMSetAutoShutter 77"},
    {"DIGICAM_DCAM_SetShutter", [] { return DCAMSetShutter(3), 0; }, 0, "DCAMSetShutter 3"},
    {"SetConnector", [] { return SetConnector(1); }, -1, "SetConnector 1"},
    {"DIGICAM_SetYCOutput", [] { return SetYCOutput(1); }, 0, "SetYCOutput 1"},
    {"DIGICAM_SetCompOutput", [] { return SetCompOutput(0); }, 0, "SetCompOutput 0"},
    {"DIGICAM_DCAM_SetAutoFocus", [] { return DCAMSetAutoFocus(1); }, 0, "DCAMSetAutoFocus 1"},
    {"DIGICAM_DCAM_On", [] { return DCAMOn(); }, 0, "DCAMOn"},
    {"DIGICAM_DCAM_Off", [] { return DCAMOff(); }, 0, "DCAMOff"},
    {"DIGICAM_DCAM_InversionDG", [] { return DCAMInversionDG(1); }, 0, "DCAMInversionDG 1"},
    {"DIGICAM_DCAM_WbAuto", [] { return DCAMWbAuto(); }, 0, "DCAMWbAuto"},
    {"DIGICAM_DCAM_WbInt", [] { return DCAMWbInt(); }, 0, "DCAMWbInt"},
    {"DIGICAM_DCAM_WbExt", [] { return DCAMWbExt(); }, 0, "DCAMWbExt"},
    {"DIGICAM_DCAM_SetOff,DIGICAM_SetOff", [] { return SetOff(4.0f); }, 0, "SetOff 4"},
    {"DIGICAM_DCAM_SetOffAuto,DIGICAM_SetOffAuto", [] { return SetOffAuto(1); }, 0, "SetOffAuto 120"},
    {"DIGICAM_DCAM_SetFocus", [] { return DCAMSetFocus(2); }, 0, "DCAMSetFocus 2"},
    {"DIGICAM_DCAM_SetEblouissement,DIGICAM_SetEblouissement", [] { return SetEblouissement(1); }, 0, "SetEblouissement 1"},
    {"DIGICAM_SetNonInterlaced", [] { return SetNonInterlaced(1); }, 0, "SetNonInterlaced 1"},
    {"DIGICAM_GetDCAMStatus", [] { return GetDCAMStatus(5); }, -1, "GetDCAMStatus 5"},
    {"DIGICAM_DCAM_SetExpositionDuration,DIGICAM_SetExpositionDuration", [] { return SetExpositionDuration(0); }, 0, "SetExpositionDuration 0"},
    {"DIGICAM_CloseInterfaces", [] { return CloseInterfaces(); }, 0, "CloseInterfaces"},
    {"DIGICAM_InitVideoWindow", [] { return InitVideoWindow(nullptr); }, 0, "InitVideoWindow"},
    {"DIGICAM_RunVideo", [] { return RunVideo(); }, 0, "RunVideo"},
    {"DIGICAM_StopVideo", [] { return StopVideo(); }, 0, "StopVideo"},
    {"DIGICAM_SetBitmapInfoHeader", [] { return SetBitmapInfoHeader(nullptr); }, 0, "SetBitmapInfoHeader"},
    {"DIGICAM_GetBitmapInfoHeader", [] { BITMAPINFOHEADER h{}; return GetBitmapInfoHeader(&h); }, 0, "GetBitmapInfoHeader"},
    {"DIGICAM_DCAM_GelNonInterlaced", [] { return GelNonInterlaced(1); }, 0, "GelNonInterlaced 1"},
};

TEST_F(DispatchTest, GuardedCallsWithExportsWithheldOneByOne) {
    for (const GuardedCall& c : kCalls) {
        SCOPED_TRACE(c.digicam_name);
        install(Installation::Digicam);
        // The load must succeed in both halves, which shows that the names in this table are
        // optional, unlike those in the next test.
        ASSERT_EQ(LoadCameraDll(), 1);
        const int bound_result = c.call();
        EXPECT_TRUE(logged("digicam.dll", c.logged_as));
        if (std::string(c.logged_as).starts_with("GelNonInterlaced")) EXPECT_EQ(bound_result, 0) << "always 0";
        // Unloading is needed before the next round, because a load while a library is still held
        // returns 0.
        UnloadCameraDll();

        install(Installation::Digicam, c.digicam_name);
        ASSERT_EQ(LoadCameraDll(), 1);
        EXPECT_EQ(c.call(), c.unbound);
        EXPECT_FALSE(logged("digicam.dll", c.logged_as));
        UnloadCameraDll();
    }
    // Every call is safe with nothing loaded.
    for (const GuardedCall& c : kCalls) EXPECT_EQ(c.call(), c.unbound) << c.digicam_name;
}

// Each of these names is withheld alone, so one missing required function is enough to refuse the
// library.
TEST_F(DispatchTest, LibraryLackingARequiredFunctionIsRefused) {
    for (const char* required : {"DIGICAM_FrameMemClear", "DIGICAM_FrameMemLoad", "DIGICAM_PostMessageOnPedalEvent",
                                 "DIGICAM_ReArmPedalEvent"}) {
        install(Installation::Digicam, required);
        EXPECT_EQ(LoadCameraDll(), 0) << required;
        EXPECT_FALSE(dispatch().camera_module);
        EXPECT_FALSE(GetModuleHandle("digicam.dll")) << "freed again";
        // DCAMLive was not withheld, so finding it unbound shows that a refused load leaves no
        // half-filled table behind.
        EXPECT_FALSE(IsBound(Slot::DCAMLive));
    }
    // The card library exports names without the DIGICAM_ prefix, so the plain name has to be
    // withheld here.
    install(Installation::Card, "FrameMemLoad");
    EXPECT_EQ(LoadCameraDll(), 0);
    EXPECT_FALSE(GetModuleHandle("Tkcap3.dll"));
}

TEST_F(DispatchTest, SecondNamesAreLookedUpOnlyWhenTheFirstIsMissing) {
    install(Installation::Digicam, "DIGICAM_DCAM_SetOff,DIGICAM_DCAM_SetExpositionDuration");
    ASSERT_EQ(LoadCameraDll(), 1);
    SetOff(2.5f);
    SetEblouissement(1);
    SetExpositionDuration(9);
    EXPECT_TRUE(logged("digicam.dll", "SetOff(second) 2.5"));
    EXPECT_TRUE(logged("digicam.dll", "SetEblouissement 1")) << "both exist: the first";
    EXPECT_TRUE(logged("digicam.dll", "SetExpositionDuration(second) 9"));
}

TEST_F(DispatchTest, SetOffAutoPassesSeconds) {
    install(Installation::Digicam);
    ASSERT_EQ(LoadCameraDll(), 1);
    // Settings 1 to 3 are multiplied by 120, so 3 gives 360. Setting 4 does not give 480 but
    // 2147483640, the largest multiple of 120 that fits a signed 32-bit int.
    const std::pair<int, const char*> rows[] = {
        {1, "SetOffAuto 120"}, {2, "SetOffAuto 240"}, {3, "SetOffAuto 360"}, {4, "SetOffAuto 2147483640"}};
    for (auto [setting, line] : rows) {
        SetOffAuto(setting);
        EXPECT_TRUE(logged("digicam.dll", line)) << setting;
    }
}

// Version 96 reports the camera in bit 16 (65536) and version 97 in bit 0. The same answer
// therefore means present for one version and absent for the other.
TEST_F(DispatchTest, GetInfoBitsDependOnTheLibraryVersion) {
    const struct {
        const char* version;
        const char* info;
        bool present;
    } rows[] = {{"96", "65536", true}, {"97", "65536", false}, {"97", "1", true}, {"96", "1", false}, {"", "1", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + row.info);
        // An empty version withholds GetDLLVersion itself; the load still succeeds and the version
        // is then 0.
        install(Installation::Digicam, *row.version ? "" : "GetDLLVersion");
        if (*row.version) zw::video::set_value("digicam.dll", "Version", row.version);
        zw::video::set_value("digicam.dll", "Info", row.info);
        // Starts at 1 so that a missing camera shows up as a change to 0.
        settings().CamNum = 1;
        library().CameraCardMode = false;  // which would set the camera present whatever it answers
        ASSERT_EQ(LoadCameraDll(), 1);
        EXPECT_EQ(dispatch().CameraDllVersion, *row.version ? std::atoi(row.version) : 0);
        EXPECT_EQ(dispatch().DigitalCameraPresent, row.present);
        EXPECT_EQ(settings().CamNum, row.present ? 1 : 0);
        UnloadCameraDll();
    }
}

TEST_F(DispatchTest, ASecondLoadIsRefusedAndKeepsTheSlots) {
    install(Installation::Digicam);
    ASSERT_EQ(LoadCameraDll(), 1);
    // The refused second load must not disturb the first: its slots stay bound, and one unload is
    // enough to release it.
    EXPECT_EQ(LoadCameraDll(), 0);
    EXPECT_TRUE(IsBound(Slot::FrameMemLoad));
    EXPECT_EQ(UnloadCameraDll(), 1);
    EXPECT_EQ(UnloadCameraDll(), 0);
}

TEST_F(DispatchTest, CaptureCardLibraryIsBoundByPlainNames) {
    install(Installation::Card);
    // Card mode was set during install(), before any camera library was loaded.
    ASSERT_TRUE(library().CameraCardMode);
    ASSERT_EQ(LoadCameraDll(), 1);
    EXPECT_TRUE(dispatch().DigitalCameraPresent) << "card mode sets it";
    EXPECT_EQ(SetOff(1.0f), 1);
    EXPECT_TRUE(logged("Tkcap3.dll", "SetOff 1"));
    EXPECT_FALSE(IsBound(Slot::RunVideo)) << "no plain name";
    EXPECT_EQ(RunVideo(), 0);
}

TEST_F(DispatchTest, UsbBackendRoutesTheMirrorWithoutALibrary) {
    install(Installation::Usb);
    ASSERT_TRUE(library().UsbBackendSelected);
    // Loading reports success although no module is held, so a result of 1 does not imply a valid
    // camera_module.
    EXPECT_EQ(LoadCameraDll(), 1);
    EXPECT_FALSE(dispatch().camera_module);
    DCAMInversionDG(1);
    EXPECT_EQ(usb::UsbMirror(), 1);
    DCAMInversionDG(0);
    EXPECT_EQ(usb::UsbMirror(), 0);
    EXPECT_EQ(ReArmPedalEvent(), 0);
}

TEST_F(DispatchTest, OpenCameraVideoFindsTheRendererAndSetsTheCameraUp) {
    install(Installation::Digicam);
    HWND dialog = CreateWindowEx(0, "#32770", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
    WritePrivateProfileString("Zenla", "CamNum", "1", "C:\\CAM\\Vucam.ini");
    WritePrivateProfileString("Zenla", "Light", "2", "C:\\CAM\\Vucam.ini");
    WritePrivateProfileString("Zenla", "Mirror", "1", "C:\\CAM\\Vucam.ini");
    ASSERT_EQ(LoadCameraDll(), 1);
    HWND video = OpenCameraVideo(dialog);
    ASSERT_TRUE(video);
    char name[64];
    GetClassName(video, name, sizeof name);
    EXPECT_STREQ(name, "VIDEORENDERER");
    EXPECT_EQ(GetParent(video), dialog);
    const auto lines = camtest::camera_log("digicam.dll");
    // Takes the last six lines and compares them in order, so a changed sequence fails as well as
    // a missing call. Earlier lines are not checked.
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"SetNonInterlaced 1", "DCAMWbExt", "DCAMInversionDG 0",
                                              "DCAMSetAutoFocus 1", "DCAMSetFocus 0", "GelNonInterlaced 1"}));
    // Destroying the dialog also destroys its child video window, and this happens while the
    // library is still loaded.
    DestroyWindow(dialog);
    UnloadCameraDll();
}

}  // namespace
}  // namespace camcapture

// Live video and frozen images through the library's exports on each
// back-end, on the test clock: the camera libraries' calls in their logs,
// and the frozen image against the camera's frame of that moment put
// through the capture window's crop, resample and deinterlace.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "camera_test_support.h"
#include "frame_reference.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/test_input.h"
#include "zw/video_frames.h"

namespace {

using zw::video::Installation;
using Lines = std::vector<std::string>;

constexpr int kStillChild = 12345, kCaptureWindow = 1000;

std::vector<std::uint8_t> bytes_of(HGLOBAL block) {
    std::vector<std::uint8_t> out(GlobalSize(block));
    std::memcpy(out.data(), GlobalLock(block), out.size());
    GlobalUnlock(block);
    return out;
}

// The camera's frame now, as the stand-ins give it.
camtest::Frame camera_frame(int width, int height) {
    return camtest::frame_of(zw::video::packed_camera_frame(zw::video::current_frame_number(),
                                                            static_cast<std::uint32_t>(width),
                                                            static_cast<std::uint32_t>(height), 24, false));
}

// Pixels (not padding) of two frames; the first difference as text.
std::string difference(const camtest::Frame& got, const camtest::Frame& want) {
    if (got.width != want.width || got.height != want.height)
        return std::to_string(got.width) + "x" + std::to_string(got.height) + " instead of " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    for (int y = 0; y < got.height; ++y)
        if (std::memcmp(got.at(0, y), want.at(0, y), static_cast<std::size_t>(got.width * 3)) != 0)
            return "row " + std::to_string(y) + " differs";
    return {};
}

// A log with the window handle dropped from "DCAMSetAutoShutter".
Lines log_of(const std::string& module) {
    Lines lines = camtest::camera_log(module);
    for (auto& l : lines)
        if (l.starts_with("DCAMSetAutoShutter ")) l = "DCAMSetAutoShutter";
        else if (l.starts_with("FrameMemLoad ")) l = l.substr(0, l.find(" sum="));
    return lines;
}

class LiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
    }
    void TearDown() override {
        if (panel_) DestroyWindow(panel_);
        if (module_) {
            e_.F5(0);
            e_.F3(0);
            FreeLibrary(module_);
        }
        zw::test::reset();
    }
    // The installation, the camera library's settings and "Vucam.ini", then
    // probe, dialog and a host panel with its live button in property 100.
    HWND open(Installation kind, const std::vector<std::pair<std::string, std::string>>& camlib = {},
              const std::vector<std::pair<std::string, std::string>>& vucam = {}) {
        camtest::fresh_installation(kind);
        module_name_ = kind == Installation::Card ? "Tkcap3.dll" : "digicam.dll";
        for (const auto& [key, value] : camlib) {
            if (key == "Width") zw::video::set_format(static_cast<std::uint32_t>(std::stoi(value)), 576,
                                                      zw::video::PixelFormat::Rgb24);
            else zw::video::set_value(module_name_, key, value);
        }
        camtest::copy_library("C:\\CAM");
        std::filesystem::remove(camtest::linux_path("C:\\CAM\\Vucam.ini"));
        for (const auto& [key, value] : vucam)
            WritePrivateProfileString("Zenla", key.c_str(), value.c_str(), "C:\\CAM\\Vucam.ini");
        module_ = LoadLibrary("C:\\CAM\\camcapture.DLL");
        EXPECT_TRUE(module_);
        if (!module_) return nullptr;
        e_ = camtest::bind_exports(module_);
        EXPECT_EQ(e_.F2(nullptr), 1);
        EXPECT_TRUE(e_.F4(nullptr));
        dialog_ = e_.F18();
        panel_ = CreateWindowEx(0, "Button", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        CreateWindowEx(0, "Button", "Live", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, panel_, (HMENU)102, nullptr, nullptr);
        SetProp(dialog_, MAKEINTATOM(100), panel_);
        camtest::clear_camera_log(module_name_);
        return dialog_;
    }
    // F11's copy of the frozen image, or an empty frame.
    camtest::Frame frozen() {
        HGLOBAL image = e_.F11();
        if (!image) return {};
        const auto bytes = bytes_of(image);
        GlobalFree(image);
        return camtest::frame_of(bytes);
    }
    // Shown by its own style: the dialog itself stays hidden here.
    static bool shown(HWND w) { return w && (GetWindowLong(w, GWL_STYLE) & WS_VISIBLE); }
    bool still_shown() const { return shown(GetDlgItem(dialog_, kStillChild)); }
    HMODULE module_{};
    camtest::CameraExports e_{};
    HWND dialog_{}, panel_{};
    std::string module_name_;
};

TEST_F(LiveTest, VideoForWindowsAloneFreezesThroughTheClipboard) {
    ASSERT_TRUE(open(Installation::Vfw));
    HWND video = GetDlgItem(dialog_, kCaptureWindow);
    ASSERT_TRUE(video);
    ASSERT_EQ(e_.F10(1), 1);
    EXPECT_TRUE(shown(video));
    EXPECT_FALSE(still_shown());
    EXPECT_FALSE(e_.F18() && GetProp(dialog_, MAKEINTATOM(7))) << "no frozen image while live";
    zw::test::advance(1000);
    const camtest::Frame expected = camtest::deinterlace(camera_frame(768, 576));
    ASSERT_EQ(e_.F10(0), 1);
    EXPECT_FALSE(shown(video));
    EXPECT_TRUE(still_shown());
    EXPECT_EQ(difference(frozen(), expected), "");
}

struct PathCase {
    const char* name;
    Installation kind;
    std::vector<std::pair<std::string, std::string>> camlib, vucam;
    Lines live, freeze;
    std::function<camtest::Frame()> expected;  // empty frame: no image
};

const Lines kLiveWithCamera = {"SetNonInterlaced 1", "SetVideoScheme 2", "SetCompOutput 0", "SetYCOutput 1",
                               "DCAMSetAutoShutter", "DCAMLive", "DCAMWbAuto", "DCAMInversionDG 1",
                               "DCAMSetAutoFocus 1", "DCAMSetFocus 0", "SetOff 4", "SetOffAuto 120",
                               "SetEblouissement 1", "SetExpositionDuration 0"};
const Lines kFrozenSchemes = {"SetVideoScheme 3", "SetCompOutput 0", "SetYCOutput 1"};

Lines join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(LiveTest, EachBackEndGoesLiveAndFreezesWithItsCallsAndImage) {
    const PathCase cases[] = {
        {"card", Installation::Card, {}, {},
         {"FrameMemClear", "SetNonInterlaced 1", "SetVideoScheme 1", "SetCompOutput 1", "SetYCOutput 0", "DCAMLive"},
         join({{"SetVideoScheme 0", "FrameMemLoad 768x576 size=1327104", "SetVideoScheme 3", "SetYCOutput 1",
                "SetCompOutput 0"},
               kFrozenSchemes}),
         [] { return camtest::resample(camera_frame(768, 576), 768, 576); }},
        {"card, digital camera, 720-wide frames", Installation::Card, {{"Width", "720"}}, {{"CamNum", "1"}},
         join({{"FrameMemClear"}, kLiveWithCamera, {"DCAMLive"}}), join({{"DCAMFreeze"}, kFrozenSchemes}),
         [] { return camtest::resample(camtest::crop(camera_frame(720, 576), 32, 10), 720, 540); }},
        {"STV card", Installation::Stv, {}, {}, {}, {}, [] { return camtest::Frame{}; }},
        {"camera library, second model, digital camera", Installation::Digicam, {}, {{"CamNum", "1"}},
         join({kLiveWithCamera, {"GelNonInterlaced 1", "RunVideo", "DCAMLive"}}),
         join({{"StopVideo", "DCAMFreeze", "GetBitmapInfoHeader", "GetSampleGrabber_To_RgbBuffer"}, kFrozenSchemes}),
         [] { return camtest::crop(camera_frame(768, 576), 8, 4); }},
        {"camera library, second model", Installation::Digicam, {}, {},
         {"SetNonInterlaced 1", "SetVideoScheme 1", "SetCompOutput 1", "SetYCOutput 0", "RunVideo", "DCAMLive"},
         join({{"StopVideo", "GetBitmapInfoHeader", "GetSampleGrabber_To_RgbBuffer"}, kFrozenSchemes}),
         [] { return camtest::crop(camera_frame(768, 576), 8, 4); }},
        {"camera library, first model, no image size", Installation::Digicam, {{"Info", "0"}, {"ImageSize", "0"}}, {},
         {"SetNonInterlaced 1", "SetVideoScheme 1", "SetCompOutput 1", "SetYCOutput 0", "RunVideo", "DCAMLive"},
         join({{"StopVideo", "GetBitmapInfoHeader", "GetSampleGrabber_To_RgbBuffer", "SetVideoScheme 0",
                "FrameMemLoad 768x576 size=1327104", "SetVideoScheme 3", "SetYCOutput 1", "SetCompOutput 0"},
               kFrozenSchemes}),
         [] { return camera_frame(768, 576); }},
        {"camera library without its pixels", Installation::Digicam,
         {{"Withhold", "DIGICAM_GetSampleGrabber_To_RgbBuffer"}}, {},
         {"SetNonInterlaced 1", "SetVideoScheme 1", "SetCompOutput 1", "SetYCOutput 0", "RunVideo", "DCAMLive"},
         join({{"StopVideo", "GetBitmapInfoHeader"}, kFrozenSchemes}), [] { return camtest::Frame{}; }},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c.kind, c.camlib, c.vucam));
        ASSERT_EQ(e_.F10(1), 1);
        if (c.kind != Installation::Stv) EXPECT_EQ(log_of(module_name_), c.live);
        EXPECT_FALSE(still_shown());
        zw::test::advance(2000);
        const camtest::Frame expected = c.expected();
        camtest::clear_camera_log(module_name_);
        ASSERT_EQ(e_.F10(0), 1);
        if (c.kind != Installation::Stv) EXPECT_EQ(log_of(module_name_), c.freeze);
        EXPECT_TRUE(still_shown());
        const camtest::Frame got = frozen();
        if (expected.width == 0) EXPECT_EQ(got.width, 0) << "a failed grab leaves no image";
        else EXPECT_EQ(difference(got, expected), "");
        e_.F5(0);
        DestroyWindow(panel_);
        panel_ = nullptr;
        e_.F3(0);
        FreeLibrary(module_);
        module_ = nullptr;
    }
}

}  // namespace

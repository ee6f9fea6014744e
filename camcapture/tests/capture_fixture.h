// The capture dialog opened through the library's exports on a chosen
// installation, with a host panel in property 100, for the tests of live
// and frozen images, commands, menus and the settings panel.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "camera_test_support.h"
#include "frame_reference.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/video_frames.h"
#include "zw/video_control.h"

namespace camtest {

using zw::video::Installation;
using Lines = std::vector<std::string>;

inline constexpr int kStillChild = 12345, kCaptureWindow = 1000;

// The camera's frame now, as the stand-ins give it.
inline camtest::Frame camera_frame(int width, int height) {
    return camtest::frame_of(zw::video::packed_camera_frame(zw::video::current_frame_number(),
                                                            static_cast<std::uint32_t>(width),
                                                            static_cast<std::uint32_t>(height), 24, false));
}

// Pixels (not padding) of two frames; the first difference as text.
inline std::string difference(const camtest::Frame& got, const camtest::Frame& want) {
    if (got.width != want.width || got.height != want.height)
        return std::to_string(got.width) + "x" + std::to_string(got.height) + " instead of " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    for (int y = 0; y < got.height; ++y)
        if (std::memcmp(got.at(0, y), want.at(0, y), static_cast<std::size_t>(got.width * 3)) != 0)
            return "row " + std::to_string(y) + " differs";
    return {};
}

// A log with the window handle dropped from "DCAMSetAutoShutter".
inline Lines log_of(const std::string& module) {
    Lines lines = camtest::camera_log(module);
    for (auto& l : lines)
        if (l.starts_with("DCAMSetAutoShutter ")) l = "DCAMSetAutoShutter";
        else if (l.starts_with("FrameMemLoad ")) l = l.substr(0, l.find(" sum="));
    return lines;
}

// The host panel's class: closes on WM_CLOSE and keeps the last command
// passed on to it.
inline UINT g_panel_command = 0;
inline LRESULT CALLBACK TestPanelProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && LOWORD(wparam) != 102 && LOWORD(wparam) != 125) g_panel_command = LOWORD(wparam);
    return DefWindowProc(w, message, wparam, lparam);
}

class CaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
    }
    void TearDown() override {
        close();
        zw::test::reset();
    }
    // The dialog, the panel and the library gone.
    void close() {
        if (module_) e_.F5(0);
        if (panel_ && IsWindow(panel_)) DestroyWindow(panel_);
        panel_ = nullptr;
        if (module_) {
            e_.F3(0);
            FreeLibrary(module_);
        }
        module_ = nullptr;
    }
    // The installation, the camera library's settings and "Vucam.ini", then
    // probe, dialog and a host panel with its live button in property 100.
    HWND open(Installation kind, const std::vector<std::pair<std::string, std::string>>& camlib = {},
              const std::vector<std::pair<std::string, std::string>>& vucam = {}) {
        camtest::fresh_installation(kind);
        module_name_ = kind == Installation::Card  ? "Tkcap3.dll"
                       : kind == Installation::Usb ? "DigicamUsb.dll"
                                                   : "digicam.dll";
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
        // The USB camera's video window is not built yet: F4 gives none.
        EXPECT_TRUE(e_.F4(nullptr) || kind == Installation::Usb);
        dialog_ = e_.F18();
        WNDCLASS wc{};
        wc.lpfnWndProc = TestPanelProc;
        wc.lpszClassName = "CamTestPanel";
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        RegisterClass(&wc);
        g_panel_command = 0;
        panel_ = CreateWindowEx(0, "CamTestPanel", "", WS_POPUP, 0, 700, 200, 40, nullptr, nullptr, nullptr, nullptr);
        CreateWindowEx(0, "Button", "Live", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 60, 20, panel_, (HMENU)102,
                       nullptr, nullptr);
        CreateWindowEx(0, "Button", "Buttons", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 60, 0, 60, 20, panel_,
                       (HMENU)125, nullptr, nullptr);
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

}  // namespace camtest

// Control of the simulated camera, for tests in the process and for the
// `zwcamctl` command: every call writes "ZWVIDEO.INI", which every process
// reads again when it changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "zw/video_camera.h"

namespace zw::video {

void plug(bool plugged);
void press_button();
void press_pedal();
void use_pattern();
void use_frames_file(std::string_view windows_path);
void use_v4l2_device(std::string_view device);
void set_format(std::uint32_t width, std::uint32_t height, PixelFormat format);
void set_rate(int frames_per_second);
void set_controls(const PictureControls& controls);
void set_driver(int index, const DriverSettings& driver);
void remove_driver(int index);
// Any key of the settings file (for the stand-ins' own sections).
void set_value(std::string_view section, std::string_view key, std::string_view value);
// Back to an empty settings file: one plugged camera of the defaults, no driver.
void reset();

// Pictures (.bmp files, any depth the bitmap reader takes, all of one size)
// into a frames file of that format. Returns an error text, empty on success.
std::string frames_from_bitmaps(const std::vector<std::filesystem::path>& bitmaps,
                                const std::filesystem::path& out, PixelFormat format);

// The installations a test or a user picks (see docs/platform-video.md).
enum class Installation { Vfw, Card, Stv, Digicam, Usb };
// Copies the modules of that installation from the build's system-module
// folder into the system folder and sets the drivers for it. Returns an
// error text, empty on success.
std::string install(Installation kind);
bool parse_installation(std::string_view name, Installation& kind);
// Copies one module of the system-module folder into the system folder,
// under `as_name` when given (card file variants).
bool install_module(std::string_view file_name, std::string_view as_name = {});
// Where the built system modules are (<program folder>/system).
std::filesystem::path system_module_folder();

}  // namespace zw::video

// The simulated camera that the video stand-ins ("avicap32.dll", the
// camera libraries) deliver frames from.
//
// Its settings and state live in "ZWVIDEO.INI" of the Windows folder and are
// read again whenever the file changes, so a test, `zwcamctl` or another
// process changes the camera at once. Sections and keys: see
// docs/platform-video.md.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zw/frames_file.h"
#include "zw/video_color.h"

namespace zw::video {

inline constexpr const char* kSettingsFile = "ZWVIDEO.INI";
inline constexpr int kDriverCount = 10;

enum class Source { Pattern, Frames, V4l2 };

// One Video for Windows capture driver of "avicap32.dll" ([Driver0]..[Driver9]).
struct DriverSettings {
    bool present = false;  // the section names the driver
    std::string name;
    std::string version;
    bool connects = true;
    int bits = 24;  // 8, 16, 24 or 32
    bool overlay = false;
    bool source_dialog = true;
    bool format_dialog = true;
    bool display_dialog = false;
    bool refuse_format = false;  // WM_CAP_SET_VIDEOFORMAT fails
    bool interlaced = false;     // odd rows come from the next field
};

struct CameraSettings {
    bool plugged = true;
    Source source = Source::Pattern;
    std::string frames_file;  // Windows path
    std::string device = "/dev/video0";
    std::uint32_t width = 768;
    std::uint32_t height = 576;
    PixelFormat format = PixelFormat::Rgb24;
    int rate = 25;  // frames per second on the platform clock
    PictureControls controls;
    std::uint32_t button_presses = 0;  // counters: one more per press
    std::uint32_t pedal_presses = 0;
    std::array<DriverSettings, kDriverCount> drivers;
};

// The full Windows path of "ZWVIDEO.INI" (for the stand-ins' own sections).
std::string settings_file_path();

// The settings as they stand in the file now (defaults for what it lacks).
const CameraSettings& camera_settings();

// The frame number at the platform clock's current time.
std::uint64_t current_frame_number();

// One frame as top-down RGB24 (width * 3 bytes per row, unpadded), scaled
// from the source by nearest neighbour, with the picture controls applied
// and, for a YUY2 camera, through its YUY2 view. Empty when the camera is
// unplugged, its frames file is damaged or its device missing; the reason
// goes to the debug output once per change of reason.
struct Frame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;
};
std::optional<Frame> camera_frame(std::uint64_t frame_number, std::uint32_t width,
                                  std::uint32_t height);
// Same, at the camera's own size.
std::optional<Frame> camera_frame(std::uint64_t frame_number);

// Why the camera gives no frame now (empty when it gives one).
std::string camera_fault();

// The synthetic pattern of frame `n`, top-down RGB24: colour bars, a block
// that moves 8 pixels per frame, the frame number's low 16 bits as dots
// along the bottom (most significant first; white 1, black 0), and a red
// L-shaped marker in the top-left corner, so that turns and mirrors show.
std::vector<std::uint8_t> pattern_frame(std::uint64_t n, std::uint32_t width, std::uint32_t height);
// The frame number the dots of a pattern frame carry (low 16 bits).
std::uint32_t read_pattern_dots(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                std::uint32_t height);

// Nearest-neighbour scaling of top-down RGB24.
std::vector<std::uint8_t> scale_rgb24(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                      std::uint32_t height, std::uint32_t new_width,
                                      std::uint32_t new_height);

}  // namespace zw::video

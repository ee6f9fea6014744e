// Frames of the simulated camera from its source, on the platform clock.
#include <mutex>

#include "v4l2_source.h"
#include "win/system_info.h"
#include "zw/clock.h"
#include "zw/paths.h"
#include "zw/video_camera.h"

namespace zw::video {
namespace {

// Guards the two fault texts and g_frames. The helpers below do not take it themselves;
// camera_frame holds it around them.
std::mutex g_lock;
std::string g_fault;           // why the last frame was refused
std::string g_reported_fault;  // last reason sent to the debug output

// The last frames file read, with the path, time and size it was read under. A failed read is kept
// as well, so a damaged file is not parsed again for each frame.
struct CachedFrames {
    std::string path;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    FramesReadResult result;
};
CachedFrames g_frames;

// Reads the file again when path, time or size differ from the cached ones. The result refers into
// g_frames, so it holds only until the next call and under g_lock.
const FramesReadResult& frames_of(const std::string& windows_path) {
    auto linux_path = zw::to_linux_path(windows_path);
    std::error_code ec;
    // The error_code overloads return marker values instead of throwing, so a missing file is
    // cached like any other state and read again once it appears.
    auto time = linux_path ? std::filesystem::last_write_time(*linux_path, ec) : std::filesystem::file_time_type{};
    auto size = linux_path ? std::filesystem::file_size(*linux_path, ec) : 0;
    if (g_frames.path != windows_path || g_frames.time != time || g_frames.size != size || !linux_path) {
        g_frames.path = windows_path;
        g_frames.time = time;
        g_frames.size = size;
        g_frames.result = linux_path ? read_frames_file(*linux_path)
                                     : FramesReadResult{{}, "frames file path refused: " + windows_path};
    }
    return g_frames.result;
}

void report(const std::string& why) {
    g_fault = why;
    if (!why.empty() && why != g_reported_fault) OutputDebugString(("zwvideo: " + why + "\n").c_str());
    // An empty reason clears this too, so a fault that returns after a good frame is written out
    // again.
    g_reported_fault = why;
}

// The source's frame `n` as top-down RGB24 at the source's own size.
std::optional<Frame> source_frame(const CameraSettings& s, std::uint64_t n, std::string& why) {
    switch (s.source) {
    case Source::Pattern:
        return Frame{s.width, s.height, pattern_frame(n, s.width, s.height)};
    case Source::Frames: {
        if (s.frames_file.empty()) {
            why = "no frames file named";
            return std::nullopt;
        }
        const auto& r = frames_of(s.frames_file);
        if (!r.ok()) {
            why = r.error;
            return std::nullopt;
        }
        // The recording loops: with 25 frames, frame 60 shows index 10.
        const auto& bytes = r.file.frames[n % r.file.frames.size()];
        if (r.file.format == PixelFormat::Yuy2) return Frame{r.file.width, r.file.height, yuy2_to_rgb24(bytes, r.file.width, r.file.height)};
        return Frame{r.file.width, r.file.height, bytes};
    }
    case Source::V4l2: {
        auto f = read_v4l2_frame(s.device, s.width, s.height, why);
        if (!f) return std::nullopt;
        return Frame{f->width, f->height, std::move(f->rgb)};
    }
    }
    return std::nullopt;
}

}  // namespace

std::uint64_t current_frame_number() {
    const auto rate = static_cast<std::uint64_t>(camera_settings().rate);
    // Multiplies before dividing, since rate / 1000 alone would be 0 in integers. At 25 frames per
    // second, 39 ms is still frame 0 and 40 ms is frame 1.
    return zw::clock::now_ms() * rate / 1000;
}

std::optional<Frame> camera_frame(std::uint64_t n, std::uint32_t width, std::uint32_t height) {
    // A copy, so one set of settings holds for the whole frame.
    const CameraSettings s = camera_settings();
    std::lock_guard g(g_lock);
    if (!s.plugged) {
        report("camera unplugged");
        return std::nullopt;
    }
    std::string why;
    auto f = source_frame(s, n, why);
    if (!f) {
        report(why);
        return std::nullopt;
    }
    report({});
    // One zero side is enough to replace both with the source's size.
    if (width == 0 || height == 0) width = f->width, height = f->height;
    Frame out{width, height, scale_rgb24(f->rgb, f->width, f->height, width, height)};
    // The round trip gives each pair of pixels shared chroma, as a YUY2 camera would. It needs
    // whole pairs, so an odd width skips it.
    if (s.format == PixelFormat::Yuy2 && width % 2 == 0) out.rgb = yuy2_to_rgb24(rgb24_to_yuy2(out.rgb, width, height), width, height);
    // Last, so the controls act on the pixels at their final size and after the chroma loss.
    apply_controls(out.rgb, s.controls);
    return out;
}

std::optional<Frame> camera_frame(std::uint64_t n) { return camera_frame(n, 0, 0); }

// Gives the outcome of the latest camera_frame call and fetches no frame itself; before the first
// call it is empty.
std::string camera_fault() {
    std::lock_guard g(g_lock);
    return g_fault;
}

}  // namespace zw::video

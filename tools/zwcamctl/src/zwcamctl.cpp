// zwcamctl: the simulated camera from the command line, for a user or a test
// that drives a running program from outside.
//
//   zwcamctl plug | unplug | button | pedal
//   zwcamctl source pattern | frames <windows path> | v4l2 <device>
//   zwcamctl format <width> <height> rgb24|yuy2
//   zwcamctl frames <out file> <picture.bmp>... [--yuy2]
//   zwcamctl install vfw|card|stv|digicam|usb
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "zw/video_control.h"

namespace {

int usage() {
    std::fputs(
        "usage: zwcamctl plug|unplug|button|pedal\n"
        "       zwcamctl source pattern | frames <windows path> | v4l2 <device>\n"
        "       zwcamctl format <width> <height> rgb24|yuy2\n"
        "       zwcamctl frames <out file> <picture.bmp>... [--yuy2]\n"
        "       zwcamctl install vfw|card|stv|digicam|usb\n",
        stderr);
    return 2;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "zwcamctl: %s\n", why.c_str());
    return 1;
}

int run(const std::vector<std::string_view>& a) {
    namespace v = zw::video;
    if (a.empty()) return usage();
    const std::string_view cmd = a[0];
    if (a.size() == 1) {
        if (cmd == "plug") return v::plug(true), 0;
        if (cmd == "unplug") return v::plug(false), 0;
        if (cmd == "button") return v::press_button(), 0;
        if (cmd == "pedal") return v::press_pedal(), 0;
        return usage();
    }
    if (cmd == "source") {
        if (a[1] == "pattern" && a.size() == 2) return v::use_pattern(), 0;
        if (a[1] == "frames" && a.size() == 3) return v::use_frames_file(a[2]), 0;
        if (a[1] == "v4l2" && a.size() == 3) return v::use_v4l2_device(a[2]), 0;
        return usage();
    }
    if (cmd == "format" && a.size() == 4) {
        const long w = std::strtol(std::string(a[1]).c_str(), nullptr, 10);
        const long h = std::strtol(std::string(a[2]).c_str(), nullptr, 10);
        if (w <= 0 || h <= 0 || w > long(zw::video::kMaxFrameSide) || h > long(zw::video::kMaxFrameSide))
            return fail("size out of range");
        if (a[3] != "rgb24" && a[3] != "yuy2") return usage();
        v::set_format(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                      a[3] == "yuy2" ? v::PixelFormat::Yuy2 : v::PixelFormat::Rgb24);
        return 0;
    }
    if (cmd == "frames" && a.size() >= 3) {
        std::vector<std::filesystem::path> pictures;
        auto format = v::PixelFormat::Rgb24;
        for (std::size_t i = 2; i < a.size(); ++i) {
            if (a[i] == "--yuy2") format = v::PixelFormat::Yuy2;
            else pictures.emplace_back(std::string(a[i]));
        }
        const std::string error = v::frames_from_bitmaps(pictures, std::string(a[1]), format);
        return error.empty() ? 0 : fail(error);
    }
    if (cmd == "install" && a.size() == 2) {
        v::Installation kind;
        if (!v::parse_installation(a[1], kind)) return usage();
        const std::string error = v::install(kind);
        return error.empty() ? 0 : fail(error);
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return run(args);
}

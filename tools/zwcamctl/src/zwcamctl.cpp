// zwcamctl: the simulated camera from the command line, for a user or a test
// that drives a running program from outside.
//
//   zwcamctl plug | unplug | button | pedal
//   zwcamctl source pattern | frames <windows path> | v4l2 <device>
//   zwcamctl format <width> <height> rgb24|yuy2
//   zwcamctl frames <out file> <picture.bmp>... [--yuy2]
//   zwcamctl install vfw|card|stv|digicam|usb
//   zwcamctl card in | out | shoot <windows folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "win/files.h"
#include "win/profile.h"
#include "zw/video_camera.h"
#include "zw/video_control.h"
#include "zw/video_frames.h"

namespace {

int usage() {
    std::fputs("usage: zwcamctl plug|unplug|button|pedal\n"
               "       zwcamctl source pattern | frames <windows path> | v4l2 <device>\n"
               "       zwcamctl format <width> <height> rgb24|yuy2\n"
               "       zwcamctl frames <out file> <picture.bmp>... [--yuy2]\n"
               "       zwcamctl install vfw|card|stv|digicam|usb\n"
               "       zwcamctl card in | out | shoot <windows folder>\n",
               stderr);
    return 2;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "zwcamctl: %s\n", why.c_str());
    return 1;
}

// The USB camera's memory card: put in or taken out (its stand-in's "Card"
// key), or the camera's frame now stored as a ".cam" image (40-byte header,
// bottom-up 24-bit rows) in the first free slot of a card folder (the first
// hidden ".cam" file by name), which stops being hidden.
int card(const std::vector<std::string_view>& a) {
    namespace v = zw::video;
    const std::string ini = v::settings_file_path();
    if (a.size() == 2 && (a[1] == "in" || a[1] == "out")) {
        WritePrivateProfileString("DigicamUsb.dll", "Card", a[1] == "in" ? "1" : "0", ini.c_str());
        return 0;
    }
    if (a.size() != 3 || a[1] != "shoot") return usage();
    std::string folder(a[2]);
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::vector<std::string> slots;
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile((folder + "*.cam").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return fail("no card folder " + folder);
    do
        if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) slots.push_back(found.cFileName);
    while (FindNextFile(find, &found));
    FindClose(find);
    if (slots.empty()) return fail("no free slot on the card");
    std::sort(slots.begin(), slots.end());
    const auto& s = v::camera_settings();
    const auto frame =
        v::packed_camera_frame(v::current_frame_number(), s.width, s.height, 24, false);
    const std::string path = folder + slots.front();
    SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE out = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return fail("cannot write " + path);
    DWORD written = 0;
    const bool ok =
        WriteFile(out, frame.data(), static_cast<DWORD>(frame.size()), &written, nullptr) &&
        written == frame.size();
    CloseHandle(out);
    if (!ok) return fail("cannot write " + path);
    std::printf("%s\n", slots.front().c_str());
    return 0;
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
        if (w <= 0 || h <= 0 || w > long(zw::video::kMaxFrameSide) ||
            h > long(zw::video::kMaxFrameSide))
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
            if (a[i] == "--yuy2")
                format = v::PixelFormat::Yuy2;
            else
                pictures.emplace_back(std::string(a[i]));
        }
        const std::string error = v::frames_from_bitmaps(pictures, std::string(a[1]), format);
        return error.empty() ? 0 : fail(error);
    }
    if (cmd == "card") return card(a);
    if (cmd == "install" && a.size() == 2) {
        v::Installation kind;
        if (!v::parse_installation(a[1], kind)) return usage();
        const std::string error = v::install(kind);
        return error.empty() ? 0 : fail(error);
    }
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return run(args);
}

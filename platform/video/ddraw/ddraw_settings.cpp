/*
 * Turns one section of an INI file into the answers the DirectDraw objects give, and appends their
 * calls to a log. Nothing is cached: a full snapshot reads every key afresh, while setting_on
 * reads a single key for frequent calls. Pixel formats are matched through their names, so
 * format_name decides what an entry of the Formats list can mean.
 */
#include "ddraw_settings.h"

#include <fstream>

#include "win/profile.h"
#include "zw/paths.h"
#include "zw/video_camera.h"

namespace zw::ddraw {
namespace {

int value(const char* key, int fallback) {
    return static_cast<int>(
        GetPrivateProfileInt(kModuleName, key, fallback, zw::video::settings_file_path().c_str()));
}

} // namespace

Settings settings() {
    Settings s;
    s.create = value("Create", 1) != 0;
    s.get_caps = value("GetCaps", 1) != 0;
    s.overlay = value("Overlay", 0) != 0;
    s.stretch = value("OverlayStretch", 1) != 0;
    // The struct's own default serves as the fallback, so a missing key leaves the limit as it
    // was.
    s.min_stretch = value("MinStretch", s.min_stretch);
    s.max_stretch = value("MaxStretch", s.max_stretch);
    s.align_size_dest = value("AlignSizeDest", 0);
    s.align_size_src = value("AlignSizeSrc", 0);
    s.dest_key = value("DestKey", 1) != 0;
    char formats[256] = {};
    GetPrivateProfileString(kModuleName, "Formats", "YUY2,UYVY,RGB32,RGB24,RGB565,RGB555", formats,
                            sizeof formats, zw::video::settings_file_path().c_str());
    s.formats = formats;
    s.update_overlay = value("UpdateOverlay", 1) != 0;
    s.lock_fails = value("LockFails", 0) != 0;
    s.primary_lost = value("PrimaryLost", 0) != 0;
    return s;
}

bool setting_on(const char* key, bool fallback) {
    return value(key, fallback ? 1 : 0) != 0;
}

std::string format_name(const DDPIXELFORMAT& format) {
    if (format.dwFlags & DDPF_FOURCC) {
        std::string name;
        // The first character sits in the lowest byte: 0x32595559 gives 59, 55, 59, 32, which
        // reads "YUY2".
        for (int i = 0; i < 4; ++i) name += static_cast<char>((format.dwFourCC >> (8 * i)) & 0xFF);
        return name;
    }
    if (format.dwRGBBitCount == 16) return format.dwGBitMask == 0x03E0 ? "RGB555" : "RGB565";
    return "RGB" + std::to_string(format.dwRGBBitCount);
}

bool format_accepted(const Settings& s, const DDPIXELFORMAT& format) {
    const std::string name = format_name(format);
    // Items must match exactly: case counts and blanks are not trimmed, so "YUY2, UYVY" accepts
    // YUY2 but not UYVY.
    for (std::size_t at = 0; at <= s.formats.size();) {
        std::size_t end = s.formats.find(',', at);
        if (end == std::string::npos) end = s.formats.size();
        if (s.formats.compare(at, end - at, name) == 0) return true;
        at = end + 1;
    }
    return false;
}

void log_call(std::string_view line) {
    // The file is opened for appending and closed again on each call, so every line is written out
    // before the call returns.
    std::ofstream out(zw::windows_directory_linux() / (std::string(kModuleName) + ".log"),
                      std::ios::app);
    out << line << '\n';
}

} // namespace zw::ddraw

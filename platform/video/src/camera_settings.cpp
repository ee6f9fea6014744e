// Reads "ZWVIDEO.INI" again whenever the file changes (its inode, size or
// modification time), so that every process sees a change at once.
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "camera_settings_file.h"
#include "win/profile.h"
#include "zw/paths.h"
#include "zw/video_camera.h"

namespace zw::video {
namespace {

// A missing file is a state of its own here, so creating or deleting the file counts as a change,
// just as an edit does.
struct FileStamp {
    bool exists = false;
    std::uint64_t inode = 0, size = 0, mtime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// Leaves the stamp at its defaults when the path has no Linux counterpart or stat fails.
FileStamp stamp_of(const std::string& windows_path) {
    FileStamp s;
    auto linux_path = zw::to_linux_path(windows_path);
    struct stat st {};
    if (linux_path && ::stat(linux_path->c_str(), &st) == 0) {
        s.exists = true;
        s.inode = st.st_ino;
        s.size = static_cast<std::uint64_t>(st.st_size);
        // Joins seconds and nanoseconds into one number: 2 s and 5 ns give 2000000005, so two
        // writes within the same second can still differ.
        s.mtime_ns = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ull +
                     static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    }
    return s;
}

std::string text(const std::string& file, const char* section, const char* key, const char* fallback) {
    // Room for 511 characters and the terminator, which bounds the length of names and paths in
    // the file.
    char buffer[512];
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file.c_str());
    return buffer;
}
int number(const std::string& file, const char* section, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, file.c_str()));
}

std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values,
    // which bytes above 127 can be.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

CameraSettings load(const std::string& file) {
    CameraSettings s;
    const char* cam = "Camera";
    s.plugged = number(file, cam, "Plugged", 1) != 0;
    const std::string source = upper(text(file, cam, "Source", "PATTERN"));
    // Any unknown word selects the pattern. Upper-casing first makes the "frames" and "v4l2" that
    // video_control.cpp writes match here.
    s.source = source == "FRAMES" ? Source::Frames : source == "V4L2" ? Source::V4l2 : Source::Pattern;
    s.frames_file = text(file, cam, "FramesFile", "");
    s.device = text(file, cam, "Device", "/dev/video0");
    const int w = number(file, cam, "Width", 768), h = number(file, cam, "Height", 576);
    // Width and height are taken together or not at all: Width=0 with Height=480 leaves both at
    // the defaults of CameraSettings.
    if (w > 0 && h > 0 && w <= int(kMaxFrameSide) && h <= int(kMaxFrameSide)) {
        s.width = static_cast<std::uint32_t>(w);
        s.height = static_cast<std::uint32_t>(h);
    }
    s.format = upper(text(file, cam, "Format", "RGB24")) == "YUY2" ? PixelFormat::Yuy2 : PixelFormat::Rgb24;
    // YUY2 stores pixels in pairs, so an odd width goes up by one, 321 to 322. This has to follow
    // both the size and the format.
    if (s.format == PixelFormat::Yuy2 && s.width % 2) s.width += 1;
    s.rate = std::max(1, number(file, cam, "Rate", 25));
    s.controls.brightness = number(file, cam, "Brightness", 0);
    s.controls.contrast = number(file, cam, "Contrast", 100);
    s.controls.saturation_u = number(file, cam, "SaturationU", 100);
    s.controls.saturation_v = number(file, cam, "SaturationV", 100);
    s.controls.hue = number(file, cam, "Hue", 0);
    s.button_presses = static_cast<std::uint32_t>(number(file, cam, "Button", 0));
    s.pedal_presses = static_cast<std::uint32_t>(number(file, cam, "Pedal", 0));
    for (int i = 0; i < kDriverCount; ++i) {
        const std::string section = "Driver" + std::to_string(i);
        DriverSettings& d = s.drivers[static_cast<std::size_t>(i)];
        const char* sec = section.c_str();
        d.name = text(file, sec, "Name", "");
        // A driver exists when its section has a name, so deleting the section is enough to remove
        // it.
        d.present = !d.name.empty();
        d.version = text(file, sec, "Version", "Version 1.0");
        d.connects = number(file, sec, "Connects", 1) != 0;
        d.bits = number(file, sec, "Bits", 24);
        if (d.bits != 8 && d.bits != 16 && d.bits != 24 && d.bits != 32) d.bits = 24;
        d.overlay = number(file, sec, "Overlay", 0) != 0;
        d.source_dialog = number(file, sec, "SourceDialog", 1) != 0;
        d.format_dialog = number(file, sec, "FormatDialog", 1) != 0;
        d.display_dialog = number(file, sec, "DisplayDialog", 0) != 0;
        d.refuse_format = number(file, sec, "RefuseFormat", 0) != 0;
        d.interlaced = number(file, sec, "Interlaced", 0) != 0;
    }
    return s;
}

}  // namespace

std::string settings_file_path() { return zw::windows_directory() + "\\" + kSettingsFile; }

// Checks the file's stamp on every call but parses it only after a change. The reference points to
// the calling thread's own copy, which that thread's next call overwrites; copy the settings to
// compare old with new.
const CameraSettings& camera_settings() {
    static std::mutex lock;
    static FileStamp seen;
    static bool loaded = false;
    // One copy per thread keeps the returned reference usable after the lock is released, while
    // another thread may be replacing `current`.
    thread_local CameraSettings copy;
    static CameraSettings current;
    std::lock_guard g(lock);
    const std::string file = settings_file_path();
    // The stamp is taken before loading. If the file is written between the two steps, the older
    // stamp is kept and the next call loads again.
    const FileStamp now = stamp_of(file);
    // `loaded` is needed because the stamp of a missing file equals the initial `seen`; without it
    // the first call would skip load() and its fallback values.
    if (!loaded || !(now == seen)) {
        current = load(file);
        seen = now;
        loaded = true;
    }
    copy = current;
    return copy;
}

}  // namespace zw::video

// Control of the simulated camera: every change is a write to "ZWVIDEO.INI".
#include "zw/video_control.h"

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "camera_settings_file.h"
#include "packed_dib.h"
#include "win/profile.h"
#include "zw/bmp_file.h"
#include "zw/paths.h"

namespace zw::video {
namespace {

// The views are copied into strings because the profile call needs terminated text, which a
// string_view does not promise.
void write(std::string_view section, std::string_view key, const std::string& value) {
    WritePrivateProfileString(std::string(section).c_str(), std::string(key).c_str(), value.c_str(),
                              settings_file_path().c_str());
}
// Also takes bool and int values; a bool is stored as 1 or 0, which load() reads back as a flag.
void write(std::string_view section, std::string_view key, long value) {
    write(section, key, std::to_string(value));
}

// A press is stored as a counter one higher, not as a flag: 4 becomes 5. A reader notices presses
// by comparing counts, and nobody has to reset anything.
void bump(const char* key, std::uint32_t current) { write("Camera", key, static_cast<long>(current) + 1); }

// Top-down RGB24 of a packed DIB of 8, 16 (5-5-5), 24 or 32 bits.
std::vector<std::uint8_t> rgb_of_dib(const std::vector<std::uint8_t>& dib, std::uint32_t& width,
                                     std::uint32_t& height) {
    BITMAPINFOHEADER h{};
    std::memcpy(&h, dib.data(), sizeof h);
    width = static_cast<std::uint32_t>(h.biWidth);
    // A negative biHeight marks a picture stored top row first, so the number of rows is its
    // absolute value.
    height = static_cast<std::uint32_t>(packed_dib::abs_height(h));
    // DIB rows are padded to four bytes: five 24-bit pixels take 15 bytes but 16 in the file.
    const auto stride = packed_dib::row_stride(h.biWidth, h.biBitCount);
    const auto* bits = dib.data() + packed_dib::bits_offset(h);
    const auto* colors = packed_dib::colors(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()));
    std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
    for (std::uint32_t y = 0; y < height; ++y) {
        // A positive biHeight means the bottom row is stored first: in a picture 4 rows high,
        // output row 0 comes from stored row 3.
        const std::uint32_t src_row = h.biHeight > 0 ? height - 1 - y : y;
        const auto* row = bits + src_row * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            auto* out = &rgb[(std::size_t{y} * width + x) * 3];
            switch (h.biBitCount) {
            case 8: {
                const RGBQUAD& q = colors[row[x]];
                out[0] = q.rgbRed, out[1] = q.rgbGreen, out[2] = q.rgbBlue;
                break;
            }
            case 16: {
                // Little-endian 5-5-5 with red in bits 10 to 14. The shifts put each part into the
                // top five bits of its byte and leave the low three at zero, so 0x7FFF becomes
                // 248, 248, 248 and not 255.
                const unsigned w = row[x * 2] | (row[x * 2 + 1] << 8);
                out[0] = static_cast<std::uint8_t>((w >> 7) & 0xF8);
                out[1] = static_cast<std::uint8_t>((w >> 2) & 0xF8);
                out[2] = static_cast<std::uint8_t>((w & 0x1F) << 3);
                break;
            }
            // Serves 24 and 32 bits. Both store blue first, and the fourth byte at 32 bits is
            // skipped.
            default: {
                const unsigned bpp = h.biBitCount / 8u;
                out[0] = row[x * bpp + 2], out[1] = row[x * bpp + 1], out[2] = row[x * bpp];
            }
            }
        }
    }
    return rgb;
}

}  // namespace

void plug(bool plugged) { write("Camera", "Plugged", plugged ? 1 : 0); }
void press_button() { bump("Button", camera_settings().button_presses); }
void press_pedal() { bump("Pedal", camera_settings().pedal_presses); }
void use_pattern() { write("Camera", "Source", std::string("pattern")); }
// The file name is written before the source, so a process that reads between the two writes does
// not switch to frames with the previous name. use_v4l2_device() keeps the same order.
void use_frames_file(std::string_view windows_path) {
    write("Camera", "FramesFile", std::string(windows_path));
    write("Camera", "Source", std::string("frames"));
}
void use_v4l2_device(std::string_view device) {
    write("Camera", "Device", std::string(device));
    write("Camera", "Source", std::string("v4l2"));
}
// Stores the values unchecked; load() applies the limits. A YUY2 width of 321 is written as 321
// but read back as 322, and a size out of range is ignored.
void set_format(std::uint32_t width, std::uint32_t height, PixelFormat format) {
    write("Camera", "Width", static_cast<long>(width));
    write("Camera", "Height", static_cast<long>(height));
    write("Camera", "Format", std::string(format == PixelFormat::Yuy2 ? "YUY2" : "RGB24"));
}
// A rate below 1 is stored as given and read back as 1.
void set_rate(int fps) { write("Camera", "Rate", fps); }
void set_controls(const PictureControls& c) {
    write("Camera", "Brightness", c.brightness);
    write("Camera", "Contrast", c.contrast);
    write("Camera", "SaturationU", c.saturation_u);
    write("Camera", "SaturationV", c.saturation_v);
    write("Camera", "Hue", c.hue);
}
// Replaces the whole section. `present` is not written because load() derives it from the name, so
// an empty name leaves the driver absent. The index must be from 0 to kDriverCount - 1 to be read
// back.
void set_driver(int index, const DriverSettings& d) {
    const std::string s = "Driver" + std::to_string(index);
    // Clearing the section first removes keys that are not written below, such as ones added
    // through set_value().
    remove_driver(index);
    write(s, "Name", d.name);
    write(s, "Version", d.version);
    write(s, "Connects", d.connects);
    write(s, "Bits", d.bits);
    write(s, "Overlay", d.overlay);
    write(s, "SourceDialog", d.source_dialog);
    write(s, "FormatDialog", d.format_dialog);
    write(s, "DisplayDialog", d.display_dialog);
    write(s, "RefuseFormat", d.refuse_format);
    write(s, "Interlaced", d.interlaced);
}
void remove_driver(int index) {
    // A null key makes the profile call delete the whole section.
    WritePrivateProfileString(("Driver" + std::to_string(index)).c_str(), nullptr, nullptr,
                              settings_file_path().c_str());
}
void set_value(std::string_view section, std::string_view key, std::string_view value) {
    write(section, key, std::string(value));
}
// Without the file, load() falls back to its defaults, which also sets both press counters back to
// 0. The error code keeps a file that is already gone from throwing.
void reset() {
    if (auto p = zw::to_linux_path(settings_file_path())) {
        std::error_code ec;
        std::filesystem::remove(*p, ec);
    }
}

// Returns an empty string on success and otherwise a message. The first unusable picture ends the
// work, and the output is written after all pictures have been converted, so such a failure leaves
// an earlier output as it was.
std::string frames_from_bitmaps(const std::vector<std::filesystem::path>& bitmaps,
                                const std::filesystem::path& out, PixelFormat format) {
    if (bitmaps.empty()) return "no pictures given";
    FramesFile file;
    file.format = format;
    for (const auto& path : bitmaps) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "cannot read " + path.string();
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto r = zw::gdi::bmp::read_bmp(bytes);
        if (!r.ok()) return path.string() + ": " + r.error;
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(r.dib.data());
        // Must come before rgb_of_dib(), whose default branch would treat any other depth as whole
        // bytes per pixel.
        if (h->biBitCount != 8 && h->biBitCount != 16 && h->biBitCount != 24 && h->biBitCount != 32)
            return path.string() + ": pictures of 8, 16, 24 or 32 bits only";
        std::uint32_t w = 0, hgt = 0;
        auto rgb = rgb_of_dib(r.dib, w, hgt);
        // The first picture sets the size for all the others. An empty list marks the first one
        // because every round that does not return adds a frame.
        if (file.frames.empty()) {
            file.width = w, file.height = hgt;
            // Checked before conversion: a width of 321 with YUY2 is reported here, where
            // rgb24_to_yuy2() would just return an empty frame.
            if (frame_bytes(format, w, hgt) == 0) return path.string() + ": size not usable for this format";
        } else if (w != file.width || hgt != file.height) {
            return path.string() + ": pictures of different sizes";
        }
        file.frames.push_back(format == PixelFormat::Yuy2 ? rgb24_to_yuy2(rgb, w, hgt) : std::move(rgb));
    }
    return write_frames_file(out, file) ? std::string() : "cannot write " + out.string();
}

// dladdr on this function's own address finds the file this code was loaded from: for
// /opt/demo/module.so the result is /opt/demo/system. If the lookup fails, the path is empty.
std::filesystem::path system_module_folder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&system_module_folder), &info) && info.dli_fname)
        return std::filesystem::path(info.dli_fname).parent_path() / "system";
    return {};
}

// An empty `as_name` keeps the file's own name. An existing module of the same name is
// overwritten.
bool install_module(std::string_view file_name, std::string_view as_name) {
    const auto from = system_module_folder() / std::string(file_name);
    auto system = zw::to_linux_path(zw::system_directory());
    if (!system) return false;
    std::error_code ec;
    // The error is not looked at here: if the folder is still missing, copy_file fails too and the
    // function returns false.
    std::filesystem::create_directories(*system, ec);
    const auto to = *system / std::string(as_name.empty() ? file_name : as_name);
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}

// An unknown name returns false and leaves `kind` unchanged. Names must match exactly, including
// case.
bool parse_installation(std::string_view name, Installation& kind) {
    if (name == "vfw") kind = Installation::Vfw;
    else if (name == "card") kind = Installation::Card;
    else if (name == "stv") kind = Installation::Stv;
    else if (name == "digicam") kind = Installation::Digicam;
    else if (name == "usb") kind = Installation::Usb;
    else return false;
    return true;
}

// Copies the modules first and writes driver 0 last, so a failed copy leaves the settings as they
// were, though modules already copied stay in place. Returns an empty string on success.
std::string install(Installation kind) {
    std::vector<std::pair<const char*, const char*>> modules;  // file, installed name
    DriverSettings driver;
    // The name for Vfw and Usb, whose cases below do not replace it.
    driver.name = "Video Capture Driver";
    switch (kind) {
    case Installation::Vfw:
        break;
    case Installation::Card:
        driver.name = "BT848 Video Capture";
        modules.push_back({"Tkcap3.dll", nullptr});
        break;
    case Installation::Stv:
        driver.name = "BT848 Video Capture";
        modules.push_back({"vidmisc.dll", nullptr});
        break;
    case Installation::Digicam:
        driver.name = "Microsoft WDM Image Capture (Win32)";
        modules.push_back({"digicam.dll", nullptr});
        break;
    case Installation::Usb:
        modules.push_back({"DigicamUsb.dll", nullptr});
        break;
    }
    // These three are installed for every kind, after the module that belongs to the kind.
    modules.push_back({"avicap32.dll", nullptr});
    modules.push_back({"MSVFW32.DLL", nullptr});
    modules.push_back({"DDRAW.DLL", nullptr});
    // A null second name becomes an empty one, which tells install_module() to keep the file name.
    for (auto [file, as] : modules)
        if (!install_module(file, as ? as : ""))
            return std::string("cannot install ") + file + " from " + system_module_folder().string();
    set_driver(0, driver);
    return {};
}

}  // namespace zw::video

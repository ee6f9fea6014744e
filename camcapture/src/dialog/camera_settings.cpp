/*
 * Keeps one process-wide set of camera settings and moves it between memory and two INI files.
 * Reading fills the set from "Vucam.ini" beside the library module, then applies fixed values and
 * the USB override, and last takes the board values from the hardware file. Writing stores the
 * user settings back in "Vucam.ini" only. Gain and Shutter are checked in both directions, so a
 * bad value neither enters from the file nor reaches it. The library module handle must be set
 * first, since the file path is derived from it.
 */
#include "camera_settings.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "library_state.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/strings.h"

namespace camcapture {
namespace {

constexpr const char* kSection = "Zenla";
constexpr const char* kHardwareSection = "Option";

// A missing file or key gives back `held`, so the value in memory stays as it was.
int read_int(const char* file, const char* section, const char* key, int held) {
    return static_cast<int>(GetPrivateProfileInt(section, key, held, file));
}

void write_int(const char* file, const char* key, int value) {
    // Sixteen characters hold the longest int, "-2147483648", which takes 12 with its terminator.
    char text[16];
    wsprintf(text, "%d", value);
    WritePrivateProfileString(kSection, key, text, file);
}

// Writes exactly one character, so the value has to lie between 0 and 9. For example, 4 becomes
// "4".
void write_digit(const char* file, const char* key, int value) {
    const char text[2] = {static_cast<char>('0' + value), 0};
    WritePrivateProfileString(kSection, key, text, file);
}

// A value outside the range is replaced by the fallback, not moved to the nearest limit: a Gain of
// 17 becomes 8, not 16.
int in_range_or(int value, int low, int high, int fallback) {
    return value < low || value > high ? fallback : value;
}

// "left, top, right, bottom": each piece present, decimal with leading
// blanks, replaces its side; missing pieces keep theirs.
void parse_rectangle(const char* text, RECT& r) {
    LONG* sides[4] = {&r.left, &r.top, &r.right, &r.bottom};
    std::string rest = text;
    // "10, 20" sets left to 10 and top to 20 and leaves the other sides alone. An empty piece
    // between two commas counts as 0, so "10,,30" sets top to 0.
    for (LONG* side : sides) {
        if (rest.empty()) break;
        const std::size_t comma = rest.find(',');
        const std::string piece = rest.substr(0, comma);
        *side = std::atoi(piece.c_str());
        if (comma == std::string::npos) break;
        rest.erase(0, comma + 1);
    }
}

}  // namespace

VucamSettings& settings() {
    // Created on first use and shared by all callers, so a change through this reference is seen
    // everywhere.
    static VucamSettings s;
    return s;
}

bool GetVucamPath(char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    // Once the arguments are accepted, a later failure leaves an empty string in the buffer.
    buffer[0] = 0;
    const HINSTANCE module = library().module;
    if (!module) return false;
    char path[kPathRoom];
    const DWORD n = GetModuleFileName(module, path, sizeof path);
    if (n == 0 || n >= sizeof path) return false;  // cut short: no settings file
    char* slash = std::strrchr(path, '\\');
    const std::size_t folder = slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
    constexpr char kName[] = "Vucam.ini";
    // sizeof counts the terminator. For "C:\App\cam.dll" the folder part is 7 characters and the
    // name takes 10, so the buffer needs at least 17.
    if (folder + sizeof kName > static_cast<std::size_t>(size)) return false;
    std::memcpy(buffer, path, folder);
    std::memcpy(buffer + folder, kName, sizeof kName);
    return true;
}

// Returns 1 even when no settings file can be located. The values in memory then stay, apart from
// those set after the file block.
int ReadVucamSettings() {
    VucamSettings& s = settings();
    const LibraryState& lib = library();
    char file[kPathRoom];
    if (GetVucamPath(file, sizeof file)) {
        s.CamNum = read_int(file, kSection, "CamNum", s.CamNum);
        s.Gain = in_range_or(read_int(file, kSection, "Gain", s.Gain), 0, 16, 8);
        s.Shutter = in_range_or(read_int(file, kSection, "Shutter", s.Shutter), 0, 4, 0);
        s.Reglages = read_int(file, kSection, "Reglages", s.Reglages);
        s.AutoFocus = read_int(file, kSection, "AutoFocus", s.AutoFocus);
        s.Light = read_int(file, kSection, "Light", s.Light);
        s.Mirror = read_int(file, kSection, "Mirror", s.Mirror);
        s.AutoLightOff = read_int(file, kSection, "AutoLightOff", s.AutoLightOff);
        char text[257];
        GetPrivateProfileString(kSection, "Pos Reglages", "", text, sizeof text, file);
        if (text[0]) parse_rectangle(text, s.SettingsPanelRect);
        // The last format falls back to 0 when its key is absent, not to the value in memory.
        s.LastFormatX = read_int(file, kSection, "LastFormatX", 0);
        s.LastFormatY = read_int(file, kSection, "LastFormatY", 0);
    }
    // This must follow the file read, or a stored "Reglages" would win over the USB rule.
    if (lib.UsbBackendSelected) s.Reglages = 0;
    // These three are set to fixed values on each read, although WriteVucamSettings does store
    // them.
    s.Lamp = 1;
    s.Interlace = 0;
    s.PedalSensibility = 4;
    if (lib.HardwareIniPath[0]) {
        s.DIGICAM_ON_SVIDEO_EXT = read_int(lib.HardwareIniPath, kHardwareSection, "DIGICAM_ON_SVIDEO_EXT", 0);
        s.PciBoardType = read_int(lib.HardwareIniPath, kHardwareSection, "PCI_BOARD_TYPE", 0);
    } else {
        s.DIGICAM_ON_SVIDEO_EXT = 0;
        s.PciBoardType = 0;
    }
    // Without a hardware file the board type is 0, so the pedal stays enabled.
    s.PedalFeatureOn = s.PciBoardType != 20;
    return 1;
}

// Corrects Gain and Shutter in memory even when the path cannot be built. The result is 1 in that
// case too.
int WriteVucamSettings() {
    VucamSettings& s = settings();
    s.Gain = in_range_or(s.Gain, 0, 16, 8);
    s.Shutter = in_range_or(s.Shutter, 0, 4, 0);
    char file[kPathRoom];
    if (!GetVucamPath(file, sizeof file)) return 1;
    // The file gets 0 or 1, while the value in memory is left as it is.
    write_int(file, "CamNum", s.CamNum ? 1 : 0);
    write_int(file, "Gain", s.Gain);
    write_int(file, "Shutter", s.Shutter);
    WritePrivateProfileString(kSection, "Reglages", s.Reglages ? "1" : "0", file);
    write_digit(file, "AutoFocus", s.AutoFocus);
    write_digit(file, "Lamp", s.Lamp);
    write_digit(file, "Light", s.Light);
    write_digit(file, "Mirror", s.Mirror);
    write_digit(file, "Interlace", s.Interlace);
    write_digit(file, "PedalSensibility", s.PedalSensibility);
    write_digit(file, "AutoLightOff", s.AutoLightOff);
    // Four numbers of up to 11 characters, three separators and the terminator need 51 bytes. The
    // order matches what parse_rectangle reads.
    char rect[64];
    wsprintf(rect, "%d, %d, %d, %d", s.SettingsPanelRect.left, s.SettingsPanelRect.top, s.SettingsPanelRect.right,
             s.SettingsPanelRect.bottom);
    WritePrivateProfileString(kSection, "Pos Reglages", rect, file);
    write_int(file, "LastFormatX", s.LastFormatX);
    write_int(file, "LastFormatY", s.LastFormatY);
    return 1;
}

}  // namespace camcapture

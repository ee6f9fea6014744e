/*
 * Reads a source's scan settings from its section of the settings file and writes back the chosen
 * device alone.
 */
#include "twain_settings.h"

#include "win/profile.h"

namespace ztwain {

SourceSettings ReadSourceSettings(const std::string& source) {
    SourceSettings s;
    char text[256] = {};
    GetPrivateProfileString(source.c_str(), "Device", "", text, sizeof text, kSettingsFile);
    s.device = text;
    GetPrivateProfileString(source.c_str(), "Mode", "Gray", text, sizeof text, kSettingsFile);
    // A "Mode" key that is there but empty reads as empty, not as the default, so the struct's
    // "Gray" is kept.
    if (*text) s.mode = text;
    s.resolution = static_cast<int>(GetPrivateProfileInt(source.c_str(), "Resolution", 0, kSettingsFile));
    return s;
}

void WriteSourceDevice(const std::string& source, const std::string& device) {
    WritePrivateProfileString(source.c_str(), "Device", device.c_str(), kSettingsFile);
}

} // namespace ztwain

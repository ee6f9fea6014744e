// "zwtwain.ini" in the Windows folder: one section per source name
// ("Radios", "Panoram"). "Device" is the SANE device the source scans from
// (the first device listed when empty), "Mode" the SANE scan mode ("Gray"
// when empty), "Resolution" in dots per inch (the device's own when 0).
// "TwType" belongs to the workstation.
#pragma once

#include <string>

namespace ztwain {

inline constexpr char kSettingsFile[] = "zwtwain.ini";

struct SourceSettings {
    std::string device;
    std::string mode = "Gray";
    int resolution = 0;
};

SourceSettings ReadSourceSettings(const std::string& source);
void WriteSourceDevice(const std::string& source, const std::string& device);

} // namespace ztwain

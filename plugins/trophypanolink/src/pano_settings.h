// The Digipan unit's settings: section "Settings" of "Pano.ini" in the
// Windows folder.
#pragma once

#include <string>

namespace trophypanolink {

struct PanoSettings {
    int ioAddress = 768; // taken when at least 320
    int channelA = 6;    // 5 or 6
    int channelB = 7;    // 6 or 7
    int port = 1;        // 1 to 8
};

// The Windows folder, a backslash when missing, "Pano.ini".
std::string PanoIniPath();
PanoSettings ReadPanoSettings();
// Writes the five keys ("Preview" always 0).
void WritePanoSettings(const PanoSettings& settings);

} // namespace trophypanolink

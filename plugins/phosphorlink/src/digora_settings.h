// "digora.ini" beside the plug-in: the plug-in's own section "Zenla" and
// the server's sections it prepares before each session.
#pragma once

#include <string>

namespace phosphorlink {

struct DigoraSettings {
    int brightness = 0;    // -99..99
    int auto_contrast = 1; // 1: the grey window the scanner reports
    int always_on_top = 0;
    int position_x = 0, position_y = 0;
};

// The server's sections: "Readout" Program 3, UpdateStatus 1, UpdateImage 1
// when Program is 0 or missing; "ReadOutParams" ScVersion 0 and the readout
// geometry 0 unless a base address or scanner version is set (the geometry
// also unless a high voltage is).
void EnsureDigoraIni(const std::string& ini);

DigoraSettings ReadDigoraSettings(const std::string& ini); // runs EnsureDigoraIni first
void WriteDigoraSettings(const std::string& ini, const DigoraSettings& s);
void WriteDigoraPosition(const std::string& ini, int x, int y);

} // namespace phosphorlink

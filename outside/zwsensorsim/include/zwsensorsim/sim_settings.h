// What the sensor simulator reads from "ZWSENSOR.INI" in the Windows folder,
// section [Sensor].
#pragma once

#include <string>

namespace zwsensorsim {

struct SimSettings {
    int width = 1024; // pixels of a synthetic exposure
    int height = 1280;
    int pitch_um = 20;    // pixel pitch, written as the bitmap's resolution
    int level = 128;      // level byte reported for an exposure (128: no level)
    bool coexist = false; // arming answers 2 (second mode) instead of 1
    bool plugged = true;
    int readout_ms = 300;   // from the exposure until the image can be read
    int start_delay_ms = 0; // the program waits this long before its window appears
    std::string image_file; // exposed instead of the synthetic radiograph when set
    std::string log_file;   // every log line is also appended there when set
};

inline constexpr char kSettingsFile[] = "ZWSENSOR.INI";

// Reads the settings; missing keys keep their defaults, out-of-range sizes
// and pitches fall back to them.
SimSettings ReadSimSettings();

// Pixels per metre for a pitch in micrometres.
int PelsPerMeter(int pitch_um);

} // namespace zwsensorsim

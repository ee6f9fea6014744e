// The Visualix card's settings, "GENDEXGV.INI" in the Windows folder.
#pragma once

namespace visualixlink {

inline constexpr char kSettingsFile[] = "GENDEXGV.INI";

struct VixSettings {
    int integration_time = 500; // ms, 100..900
    int irq = 10;               // 10, 11, 12 or 15
    int membase = 215;          // memory segment's high byte, 192..239
    int portbase = 800;         // I/O address, 512..1016
    int filters = 1;            // 1: equalise
    int sensor = 1;             // 1: switched on
    int show_sensor = 0;        // 1: the sensor window shows
    int position_x = 0, position_y = 0;
};

// Each value out of its range becomes its default; "Sensor" is 1 while
// "ShowSensor" is 0; negative positions become 0.
VixSettings ValidVixSettings(VixSettings s);

// Read as 16-bit values, then validated.
VixSettings ReadVixSettings();
// Validated, then written ("membase" and "portbase" as "0x%X", the rest "%d").
void WriteVixSettings(const VixSettings& s);
void WriteVixNumber(const char* section, const char* key, int value);

} // namespace visualixlink

/*
 * Moves the card's settings between the INI file and a VixSettings value, with ValidVixSettings in
 * the path both ways: an out-of-range number in the file or from a caller is replaced before it is
 * returned or stored. The window position is read with the rest but leaves another way:
 * WriteVixSettings does not write it, and WriteVixNumber stores a single number without a check.
 */
#include "vix_settings.h"

#include <cstdint>
#include <cstdio>

#include "win/profile.h"

namespace visualixlink {
namespace {

int read16(const char* section, const char* key, int fallback) {
    // The cast keeps the low 16 bits as a signed number, so 70000 arrives as 4464 and the range
    // check then replaces it.
    return static_cast<std::int16_t>(GetPrivateProfileInt(section, key, fallback, kSettingsFile));
}

void write(const char* key, const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    WritePrivateProfileString("GXdriver", key, text, kSettingsFile);
}

} // namespace

VixSettings ValidVixSettings(VixSettings s) {
    const VixSettings d;
    if (s.integration_time < 100 || s.integration_time > 900) s.integration_time = d.integration_time;
    if (s.irq != 10 && s.irq != 11 && s.irq != 12 && s.irq != 15) s.irq = d.irq;
    if (s.membase < 192 || s.membase > 239) s.membase = d.membase;
    if (s.portbase < 512 || s.portbase > 1016) s.portbase = d.portbase;
    // A sensor value of 0 survives only beside a non-zero show_sensor, so the sensor cannot stay
    // off while its window is hidden.
    if (!s.show_sensor) s.sensor = 1;
    if (s.position_x < 0) s.position_x = 0;
    if (s.position_y < 0) s.position_y = 0;
    return s;
}

VixSettings ReadVixSettings() {
    VixSettings s;
    s.integration_time = read16("GXdriver", "integrationtime", 500);
    s.irq = read16("GXdriver", "irq", 10);
    s.membase = read16("GXdriver", "membase", 215);
    s.portbase = read16("GXdriver", "portbase", 800);
    s.filters = read16("GXdriver", "Filters", 1);
    s.sensor = read16("GXdriver", "Sensor", 1);
    s.show_sensor = read16("GXdriver", "ShowSensor", 0);
    s.position_x = read16("Zenla", "PositionX", 0);
    s.position_y = read16("Zenla", "PositionY", 0);
    return ValidVixSettings(s);
}

void WriteVixNumber(const char* section, const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(section, key, text, kSettingsFile);
}

void WriteVixSettings(const VixSettings& settings) {
    const VixSettings s = ValidVixSettings(settings);
    write("integrationtime", "%d", s.integration_time);
    write("irq", "%d", s.irq);
    write("membase", "0x%X", s.membase);
    write("portbase", "0x%X", s.portbase);
    write("Filters", "%d", s.filters);
    write("Sensor", "%d", s.sensor);
    write("ShowSensor", "%d", s.show_sensor);
}

} // namespace visualixlink

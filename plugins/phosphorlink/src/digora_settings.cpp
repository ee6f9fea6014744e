/*
 * Keeps the plug-in's options and the server's start values as integers in one ini file, through
 * the Windows profile functions. Reading the settings first fills in the server's sections, so a
 * read can also write to the file. The window position is saved apart from the dialog's options.
 */
#include "digora_settings.h"

#include <cstdint>
#include <cstdio>

#include "win/profile.h"

namespace phosphorlink {
namespace {

int read(const std::string& ini, const char* section, const char* key, int fallback) {
    // The profile call returns an unsigned number; the cast brings back negative values and keeps
    // 16 bits, so 65535 reads as -1.
    return static_cast<std::int16_t>(GetPrivateProfileInt(section, key, fallback, ini.c_str()));
}

void write(const std::string& ini, const char* section, const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(section, key, text, ini.c_str());
}

} // namespace

void EnsureDigoraIni(const std::string& ini) {
    // A missing key and a stored 0 look alike here; any other Program leaves the whole section as
    // it is.
    if (read(ini, "Readout", "Program", 0) == 0) {
        write(ini, "Readout", "Program", 3);
        write(ini, "Readout", "UpdateStatus", 1);
        write(ini, "Readout", "UpdateImage", 1);
    }
    if (read(ini, "General", "BaseAddress", 0) != 0 || read(ini, "ReadOutParams", "ScVersion", 0) != 0) return;
    write(ini, "ReadOutParams", "ScVersion", 0);
    if (read(ini, "ReadOutParams", "HighVoltage", 0) != 0) return;
    for (const char* key :
         {"HighVoltage", "kVCompensation", "VerticalPlus", "VerticalMinus", "HorizontalStart", "HorizontalLength"})
        write(ini, "ReadOutParams", key, 0);
}

DigoraSettings ReadDigoraSettings(const std::string& ini) {
    EnsureDigoraIni(ini);
    DigoraSettings s;
    s.brightness = read(ini, "Zenla", "Brightness", 0);
    // An out-of-range value is reset, not clamped: 150 becomes 0, not 99.
    if (s.brightness < -99 || s.brightness > 99) s.brightness = 0;
    s.auto_contrast = read(ini, "Zenla", "AutoContrast", 1);
    s.always_on_top = read(ini, "Zenla", "AlwaysOnTop", 0);
    s.position_x = read(ini, "Zenla", "PositionX", 0);
    s.position_y = read(ini, "Zenla", "PositionY", 0);
    return s;
}

void WriteDigoraSettings(const std::string& ini, const DigoraSettings& s) {
    write(ini, "Zenla", "Brightness", s.brightness < -99 || s.brightness > 99 ? 0 : s.brightness);
    write(ini, "Zenla", "AutoContrast", s.auto_contrast);
    write(ini, "Zenla", "AlwaysOnTop", s.always_on_top);
}

void WriteDigoraPosition(const std::string& ini, int x, int y) {
    write(ini, "Zenla", "PositionX", x);
    write(ini, "Zenla", "PositionY", y);
}

} // namespace phosphorlink

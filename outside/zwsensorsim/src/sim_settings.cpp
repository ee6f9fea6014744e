/*
 * Reads the sensor's settings from the settings file and converts a pixel pitch to pixels per
 * metre. The initial values of SimSettings serve as fallbacks, so a missing key and an
 * out-of-range size, pitch or readout time both leave the default in place.
 */
#include "zwsensorsim/sim_settings.h"

#include "win/profile.h"

namespace zwsensorsim {

namespace {

int read_int(const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt("Sensor", key, fallback, kSettingsFile));
}

int within(int value, int low, int high, int fallback) {
    return value >= low && value <= high ? value : fallback;
}

} // namespace

SimSettings ReadSimSettings() {
    SimSettings s;
    s.width = within(read_int("Width", s.width), 8, 8192, s.width);
    s.height = within(read_int("Height", s.height), 8, 8192, s.height);
    s.pitch_um = within(read_int("PitchUm", s.pitch_um), 1, 1000, s.pitch_um);
    // The level is wrapped, not checked: only the low byte is kept, so 256 becomes 0.
    s.level = read_int("Level", s.level) & 0xFF;
    s.coexist = read_int("Coexist", 0) != 0;
    s.plugged = read_int("Plugged", 1) != 0;
    s.readout_ms = within(read_int("ReadoutMs", s.readout_ms), 0, 600000, s.readout_ms);
    s.start_delay_ms = within(read_int("StartDelayMs", 0), 0, 60000, 0);
    char file[260] = {};
    GetPrivateProfileString("Sensor", "ImageFile", "", file, sizeof file, kSettingsFile);
    s.image_file = file;
    char log[260] = {};
    GetPrivateProfileString("Sensor", "LogFile", "", log, sizeof log, kSettingsFile);
    s.log_file = log;
    return s;
}

int PelsPerMeter(int pitch_um) {
    // Adding half the divisor rounds to the nearest: 15 gives 1000007 / 15 = 66667, where plain
    // division gives 66666.
    return pitch_um > 0 ? (1000000 + pitch_um / 2) / pitch_um : 0;
}

} // namespace zwsensorsim

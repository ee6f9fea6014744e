// The workstation preferences of the settings file that the common layer
// reads. Until the options are read from the file they keep their defaults.
#pragma once

#include <cstdint>

struct Preferences {
    bool lock_windows = false;           // "LockWin": dialogs cannot be dragged
    bool effects = false;                // "Effets": opening and closing effects
    std::uint16_t radio_info_flags = 0;  // [Radios] "Infos"
    bool masked_social_security = true;  // [Options] "NumSS" is 0 or missing
    bool clock_at_left = false;          // [Heure] "gauche"
    bool clock_on_active_window = false; // [Heure] "Fenetre active"
};

extern Preferences Prefs;

// Puts the preferences at their defaults; 1.
int LoadPreferences();

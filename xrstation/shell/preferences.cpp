/*
 * Resets the shared Prefs, then fills its social security and clock fields from the settings; the
 * other fields keep their defaults.
 */
#include "preferences.h"

#include "call_log.h"
#include "settings_store.h"

Preferences Prefs;

int LoadPreferences() {
    LogCall("LoadPreferences");
    Prefs = Preferences{};
    char text[16] = "";
    ReadSettingString("Options", "NumSS", text, sizeof text);
    // The text tells a missing value from a number; both a missing value and 0 mask.
    Prefs.masked_social_security = !*text || ReadSettingInt("Options", "NumSS") == 0;
    Prefs.clock_at_left = ReadSettingInt("Heure", "gauche") != 0;
    Prefs.clock_on_active_window = ReadSettingInt("Heure", "Fenetre active") != 0;
    return 1;
}

#include "preferences.h"

#include "call_log.h"

Preferences Prefs;

int LoadPreferences() {
    LogCall("LoadPreferences");
    Prefs = Preferences{};
    return 1;
}

// The workstation preferences of the settings file: [Options], [Radios],
// [Heure] and [BoucheMain], loaded into one process-wide block and written
// back by the options dialog and the suite's link.
#pragma once

#include <cstdint>

#include "win/types.h"

// "FichePat" flags.
inline constexpr std::uint16_t kPanelShowsAddress = 1;
inline constexpr std::uint16_t kPanelShowsPhones = 2;
inline constexpr std::uint16_t kPanelFlag4 = 4;
inline constexpr std::uint16_t kTenDigitPhones = 8;
// [BoucheMain] chart flags.
inline constexpr std::uint16_t kChartNoAlveolus = 1;
inline constexpr std::uint16_t kChartSchematic = 2;
// [Radios] "Infos" bits the options dialog shows.
inline constexpr std::uint16_t kRadioInfoBit7 = 0x80;
inline constexpr std::uint16_t kRadioInfoBit15 = 0x8000;

struct Preferences {
    bool tooltips = true;      // "Bulles" (stored as 0 when on)
    bool lock_windows = false; // "LockWin": dialogs cannot be dragged
    std::uint16_t panel_flags = kPanelShowsAddress | kPanelShowsPhones | kPanelFlag4; // "FichePat"
    int step_order = 0;                         // "SuivPrec": 2 code order, else name order
    bool masked_social_security = true;         // "NumSS" (stored as 0 when on)
    int search_field = 0;                       // "Chercher", 0 to 2
    bool effects = false;                       // "Effets": opening and closing effects
    int change_practice = 0;                    // "ChangeCab": 0 never, 1 always, 2 ask
    bool radio_save_option = false;             // [Radios] "CoterZ"
    bool upper_arch = true;                     // "arcsup"
    bool lower_arch = false;                    // "arcinf"
    bool beep = false;                          // "Bip"
    bool left_orientation = false;              // "MesDDisGauche"
    bool right_orientation = false;             // "MesDDisDroite"
    bool button_size = false;                   // "BoutonTaille"
    bool keep_erase = true;                     // "Aeffacer" (stored as 0 when kept)
    bool keep_adjustments = false;              // "Reglages": adjustments kept in the file
    std::uint16_t radio_info_flags = 0;         // [Radios] "Infos"
    bool clock_at_left = false;                 // [Heure] "gauche"
    bool clock_on_active_window = false;        // [Heure] "Fenetre active"
    COLORREF permanent_tooth_colour = 0xC0FFFF; // [BoucheMain] "ClrDent"
    COLORREF deciduous_tooth_colour = 0xFFFFFF; // "ClrLact"
    std::uint16_t chart_flags = 0;              // "NoAlv" and "Schema"
    bool conf_dep = true, conf_val = true, conf_eff = true; // "ConfDep"... (stored as 1 when off)
};

extern Preferences Prefs;

// Reads every preference (not "Taille") from the settings file, then the
// sensor filter setting; 1.
int LoadPreferences();
// Writes them back, "Taille" from `size_flag`, then the sensor filter
// setting; 1.
int SavePreferences(int size_flag);

// The interfaces that show social security numbers masked, and the one
// that knows ten-digit phone numbers.
bool MaskedSocialSecurityAllowed();
bool TenDigitPhonesAllowed();

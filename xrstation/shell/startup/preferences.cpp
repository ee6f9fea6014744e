/*
 * Carries the workstation preferences between the settings file and the global Prefs block.
 * LoadPreferences starts from the defaults of a fresh Preferences, lays the stored values over
 * them and replaces Prefs in one assignment. SavePreferences writes from Prefs under the same
 * sections and keys. Some flags are stored inverted, so a key's sense has to be changed in both
 * methods together. The small helpers at the top fix the text form of each kind of value, and both
 * directions depend on those forms matching.
 */
#include "preferences.h"

#include <cstdlib>
#include <cstring>

#include "acquisition.h"
#include "language_code.h"
#include "message_boxes.h"
#include "patient_store.h"
#include "settings_store.h"
#include "startup_config.h"
#include "xrres_ids.h"

Preferences Prefs;

namespace {

constexpr char kOptions[] = "Options";
constexpr char kRadios[] = "Radios";
constexpr char kClock[] = "Heure";
constexpr char kChart[] = "BoucheMain";

bool on(LPCSTR section, LPCSTR key) {
    return ReadSettingInt(section, key) != 0;
}

// 0 to `highest`; anything else counts as 0.
int choice(LPCSTR section, LPCSTR key, int highest) {
    int value = ReadSettingInt(section, key);
    return value < 0 || value > highest ? 0 : value;
}

// The "FichePat" text: characters 0, 2, 4 and 6 each clear their flag when
// "0" and set it otherwise; a missing key keeps the defaults.
std::uint16_t read_panel_flags(std::uint16_t flags) {
    char text[32] = "";
    if (!ReadSettingString(kOptions, "FichePat", text, sizeof text)) return flags;
    constexpr std::uint16_t bits[] = {kPanelShowsAddress, kPanelShowsPhones, kPanelFlag4,
                                      kTenDigitPhones};
    // A text too short to reach a position sets that flag, it does not keep the default: "0"
    // clears kPanelShowsAddress and sets the other three, while "1,0,1,1" clears only
    // kPanelShowsPhones.
    std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < 4; ++i) {
        bool cleared = 2 * i < length && text[2 * i] == '0';
        flags = cleared ? flags & ~bits[i] : flags | bits[i];
    }
    return flags;
}

// Colours are taken only in the form "0x..." (either case of the x).
COLORREF read_colour(LPCSTR key, COLORREF fallback) {
    char text[32] = "";
    ReadSettingString(kChart, key, text, sizeof text);
    // The buffer starts empty, so a key that yields no text fails this test and gives the
    // fallback. The hexadecimal digits form a COLORREF, whose low byte is red: "0xC0FFFF" is red
    // 255, green 255, blue 192, a pale yellow.
    if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return fallback;
    return static_cast<COLORREF>(std::strtoul(text + 2, nullptr, 16));
}

void write_flag(LPCSTR section, LPCSTR key, bool value) {
    WriteSetting(section, key, value ? "1" : "0");
}

void write_digit(LPCSTR section, LPCSTR key, int value) {
    // Room for one digit only, so the value must be 0 to 9; 10 would come out as ':'. The fields
    // written this way are loaded through choice with a highest value of 2.
    char text[2] = {static_cast<char>('0' + value), '\0'};
    WriteSetting(section, key, text);
}

} // namespace

bool MaskedSocialSecurityAllowed() {
    return HasMaskedSocialSecurity() != 0;
}

bool TenDigitPhonesAllowed() {
    return IsFrance() != 0;
}

int LoadPreferences() {
    Preferences p;
    p.tooltips = !on(kOptions, "Bulles");
    p.lock_windows = on(kOptions, "LockWin");
    p.panel_flags = read_panel_flags(p.panel_flags);
    // Has to follow read_panel_flags, which sets kTenDigitPhones for a missing fourth digit.
    if (!TenDigitPhonesAllowed()) p.panel_flags &= ~kTenDigitPhones;
    p.step_order = choice(kOptions, "SuivPrec", 2);
    // Where masking is not allowed this is false whatever the key holds, and a later save then
    // writes "1" under "NumSS".
    p.masked_social_security = MaskedSocialSecurityAllowed() && !on(kOptions, "NumSS");
    p.search_field = choice(kOptions, "Chercher", 2);
    p.effects = on(kOptions, "Effets");
    p.change_practice = choice(kOptions, "ChangeCab", 2);
    p.radio_save_option = on(kRadios, "CoterZ");
    // Read as text rather than through on(), so that an empty text leaves the upper arch on; only
    // a leading '0' turns it off.
    char arch[8] = "";
    ReadSettingString(kRadios, "arcsup", arch, sizeof arch);
    p.upper_arch = arch[0] != '0';
    p.lower_arch = on(kRadios, "arcinf");
    p.beep = on(kRadios, "Bip");
    p.left_orientation = on(kRadios, "MesDDisGauche");
    p.right_orientation = on(kRadios, "MesDDisDroite");
    p.button_size = on(kRadios, "BoutonTaille");
    p.keep_erase = !on(kRadios, "Aeffacer");
    p.keep_adjustments = on(kRadios, "Reglages");
    p.radio_info_flags = ReadFlagList(kRadios, "Infos");
    p.clock_at_left = on(kClock, "gauche");
    p.clock_on_active_window = on(kClock, "Fenetre active");
    p.permanent_tooth_colour = read_colour("ClrDent", p.permanent_tooth_colour);
    p.deciduous_tooth_colour = read_colour("ClrLact", p.deciduous_tooth_colour);
    if (ReadSettingInt(kChart, "NoAlv")) p.chart_flags |= kChartNoAlveolus;
    if (ReadSettingInt(kChart, "Schema")) p.chart_flags |= kChartSchematic;
    p.conf_dep = !on(kChart, "ConfDep");
    p.conf_val = !on(kChart, "ConfVal");
    p.conf_eff = !on(kChart, "ConfEff");
    // Nothing in Prefs changes until all these keys are read, and no earlier value of Prefs
    // survives the load.
    Prefs = p;
    // PatientStepOrder is a separate copy of the step order; SavePreferences does not refresh it.
    PatientStepOrder = p.step_order;
    LoadSensorFilterSetting();
    return 1;
}

int SavePreferences(int size_flag) {
    const Preferences& p = Prefs;
    WriteFlagList(p.radio_info_flags, 16, kRadios, "Infos");

    write_flag(kOptions, "Bulles", !p.tooltips);
    write_flag(kOptions, "LockWin", p.lock_windows);
    // Four digits, three commas and the terminator fill the eight characters. The digits must stay
    // at the even positions where read_panel_flags looks: the default flags give "1,1,1,0".
    char panel[8];
    auto digit = [&](std::uint16_t bit) { return (p.panel_flags & bit) ? '1' : '0'; };
    panel[0] = digit(kPanelShowsAddress);
    panel[1] = ',';
    panel[2] = digit(kPanelShowsPhones);
    panel[3] = ',';
    panel[4] = digit(kPanelFlag4);
    panel[5] = ',';
    panel[6] = digit(kTenDigitPhones);
    panel[7] = '\0';
    WriteSetting(kOptions, "FichePat", panel);
    write_digit(kOptions, "SuivPrec", p.step_order);
    write_flag(kOptions, "NumSS", !p.masked_social_security);
    write_digit(kOptions, "Chercher", p.search_field);
    write_flag(kOptions, "Effets", p.effects);
    WriteSetting(kOptions, "ChangeCab",
                 p.change_practice == 1   ? "1"
                 : p.change_practice == 2 ? "2"
                                          : "");

    write_flag(kChart, "NoAlv", p.chart_flags & kChartNoAlveolus);
    write_flag(kChart, "Schema", p.chart_flags & kChartSchematic);
    write_flag(kChart, "ConfDep", !p.conf_dep);
    write_flag(kChart, "ConfVal", !p.conf_val);
    write_flag(kChart, "ConfEff", !p.conf_eff);

    write_flag(kRadios, "CoterZ", p.radio_save_option);
    write_flag(kRadios, "arcsup", p.upper_arch);
    write_flag(kRadios, "arcinf", p.lower_arch);
    write_flag(kRadios, "Bip", p.beep);
    write_flag(kRadios, "MesDDisGauche", p.left_orientation);
    write_flag(kRadios, "MesDDisDroite", p.right_orientation);
    write_flag(kRadios, "BoutonTaille", p.button_size);
    write_flag(kRadios, "Aeffacer", !p.keep_erase);
    write_flag(kRadios, "Taille", size_flag != 0);

    write_flag(kClock, "gauche", p.clock_at_left);
    write_flag(kClock, "Fenetre active", p.clock_on_active_window);

    // The command bar's position is forgotten with every save.
    std::string bar = LanguageString(IDS_COMMAND_BAR_SECTION, 31);
    // The same language string serves as section and as key; an empty one means there is no entry
    // to reset.
    if (!bar.empty()) WriteSetting(bar.c_str(), bar.c_str(), "0");
    SaveSensorFilterSetting();
    return 1;
}

// What a dialog editor learns about the library's controls.
#include <array>
#include <cstring>

#include "control_procs.h"
#include "uikit32/uikit32.h"

namespace uikit32 {
namespace {

// The cast only satisfies the non-const LPSTR member. The names are string literals, so nothing
// may write through that pointer. The 0 leaves the extended style empty.
CCSTYLEFLAGA flag(DWORD style, const char* name) {
    return {style, 0, const_cast<LPSTR>(name)};
}

// These tables need static storage and must stay in place: fill() stores their addresses in the
// caller's records, which are read after CustomControlInfoA has returned.
std::array<CCSTYLEFLAGA, 6> bouton_flags = {
    flag(0x11200, "ZenlaPushbutton"),  flag(0x11201, "ZenlaDefPushbutton"),
    flag(0x10202, "ZenlaCheckbox"),    flag(0x10203, "ZenlaAutoCheckbox"),
    flag(0x10204, "ZenlaRadiobutton"), flag(0x10209, "ZenlaAutoRadiobutton")};
std::array<CCSTYLEFLAGA, 1> saisie_flags = {flag(0x10000, "Saisie")};
std::array<CCSTYLEFLAGA, 8> statique_flags = {
    flag(0x20, "Ligne horiz. creuse"), flag(0x10, "Ligne horiz. relief"),
    flag(0x90, "Ligne vert. relief"),  flag(0xA0, "Ligne vert. creuse"),
    flag(0x65, "Statique en creux"),   flag(0x55, "Statique en relief"),
    flag(0x44, "Statique simple"),     flag(0x105, "Cadre")};
std::array<CCSTYLEFLAGA, 1> combo_flags = {flag(0x2010202, "ZenlaW Combo")};

void fill(CCINFOA& info, const char* cls, const char* desc, UINT cx, UINT cy, DWORD style,
          const char* text, CCSTYLEFLAGA* flags, int count, LPFNCCSTYLEA style_fn) {
    // Clearing first also terminates the strings: each strncpy stops one short of its buffer, so
    // an overlong text is cut and the last byte stays 0. Members not set below remain null.
    std::memset(&info, 0, sizeof info);
    std::strncpy(info.szClass, cls, CCHCCCLASS - 1);
    std::strncpy(info.szDesc, desc, CCHCCDESC - 1);
    info.cxDefault = cx;
    info.cyDefault = cy;
    info.flStyleDefault = style;
    std::strncpy(info.szTextDefault, text, CCHCCTEXT - 1);
    info.cStyleFlags = count;
    info.aStyleFlags = flags;
    info.lpfnStyle = style_fn;
}

} // namespace
} // namespace uikit32

// A null info only asks for the number of records; otherwise the caller must provide room for
// four. Adding a control means changing both returns as well as adding a fill().
UINT WINAPI CustomControlInfoA(LPCCINFOA info) {
    using namespace uikit32;
    if (!info) return 4;
    HDC screen = GetDC(nullptr);
    // The metrics are those of the font selected in the DC, so the system font goes in before
    // measuring and the old one back before the release.
    HGDIOBJ old = SelectObject(screen, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(screen, &tm);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    UINT char_height = static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading);
    UINT avg = static_cast<UINT>(tm.tmAveCharWidth);
    // With an average width of 7 and a line height of 16, the button defaults to 50 by 21. Each
    // default style here is WS_CHILD | WS_VISIBLE (0x50000000) plus the first entry of the
    // control's flag table, here 0x11200.
    fill(info[0], "BOUTON", "Zenla button control", 7 * avg + 1, char_height + 5, 0x50011200,
         "Zenla button", bouton_flags.data(), static_cast<int>(bouton_flags.size()), BoutonStyleA);
    fill(info[1], "SAISIE", "Zenla saisie control", 12 * avg + 4, char_height, 0x50010000,
         "Zenla saisie", saisie_flags.data(), static_cast<int>(saisie_flags.size()), SaisieStyleA);
    // This size and the combo's are fixed and do not follow the font.
    fill(info[2], "STATIQUE", "Zenla statique control", 50, 14, 0x50000020, "Zenla statique",
         statique_flags.data(), static_cast<int>(statique_flags.size()), StatStyleA);
    fill(info[3], "ZWCOMBO", "Zenla ZwCombo control", 50, 14, 0x52010202, "Zenla ZwCombo",
         combo_flags.data(), static_cast<int>(combo_flags.size()), ZwComboStyleA);
    return 4;
}

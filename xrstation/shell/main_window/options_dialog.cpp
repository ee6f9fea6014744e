/*
 * Shows and edits the preferences in a dialog with two child pages, of which one is visible at a
 * time. On opening, the pages are created and stored as window properties, the preferences are
 * loaded, and the controls are filled from them. OK copies the controls back into the shared
 * preferences and then saves; Cancel copies nothing. Tables tie controls to settings, so filling
 * and reading back walk the same rows.
 */
#include "options_dialog.h"

#include "acquisition.h"
#include "dialog_utilities.h"
#include "language_code.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

constexpr int kDialogTexture = 80;
constexpr int kFirstPageTexture = 81;
constexpr int kSecondPageTexture = 83;

// Ties a check box to a bool member through a member pointer. A row added to a table is both shown
// by fill and stored by read_back, with no other code to change.
struct Check {
    int item;
    bool Preferences::*flag;
};

// Check boxes of the dialog itself, of page 1 and of page 2 (flag
// members only; the rest is handled by name below).
constexpr Check kDialogChecks[] = {
    {IDC_OPTIONS_TOOLTIPS, &Preferences::tooltips},
    {IDC_OPTIONS_LOCK_WINDOWS, &Preferences::lock_windows},
    {IDC_OPTIONS_EFFECTS, &Preferences::effects},
    {IDC_OPTIONS_CLOCK_ON_ACTIVE, &Preferences::clock_on_active_window},
};
constexpr Check kSecondPageChecks[] = {
    {IDC_OPTIONS_RADIO_SAVE, &Preferences::radio_save_option},
    {IDC_OPTIONS_UPPER_ARCH, &Preferences::upper_arch},
    {IDC_OPTIONS_LOWER_ARCH, &Preferences::lower_arch},
    {IDC_OPTIONS_BEEP, &Preferences::beep},
    {IDC_OPTIONS_LEFT_ORIENTATION, &Preferences::left_orientation},
    {IDC_OPTIONS_RIGHT_ORIENTATION, &Preferences::right_orientation},
    {IDC_OPTIONS_BUTTON_SIZE, &Preferences::button_size},
    {IDC_OPTIONS_KEEP_ERASE, &Preferences::keep_erase},
};

// Ties a check box to one bit of a 16-bit flags word; the other bits of the word are left as they
// are.
struct FlagCheck {
    int item;
    std::uint16_t bit;
};
constexpr FlagCheck kPanelChecks[] = {
    {IDC_OPTIONS_PANEL_ADDRESS, kPanelShowsAddress},
    {IDC_OPTIONS_PANEL_PHONES, kPanelShowsPhones},
    {IDC_OPTIONS_PANEL_FLAG4, kPanelFlag4},
};
constexpr FlagCheck kInfoChecks[] = {
    {IDC_OPTIONS_INFO_BIT7, kRadioInfoBit7},
    {IDC_OPTIONS_INFO_BIT15, kRadioInfoBit15},
};

// The position in each of these arrays is the value stored, so reordering one changes the meaning
// of saved settings. CheckRadioButton also clears everything from the first id to the last, so the
// first and last entries must enclose the group.
constexpr int kStepOrderRadios[] = {IDC_OPTIONS_ORDER_0, IDC_OPTIONS_ORDER_1, IDC_OPTIONS_ORDER_2};
constexpr int kSearchRadios[] = {IDC_OPTIONS_SEARCH_0, IDC_OPTIONS_SEARCH_1, IDC_OPTIONS_SEARCH_2};
// Stored as 0, 1 and 2, which FollowPatientPractice reads: 0 stays, 2 asks, and 1 switches without
// asking.
constexpr int kPracticeRadios[] = {IDC_OPTIONS_PRACTICE_NEVER, IDC_OPTIONS_PRACTICE_ALWAYS,
                                   IDC_OPTIONS_PRACTICE_ASK};
constexpr int kSizeRadios[] = {IDC_OPTIONS_SIZE_0, IDC_OPTIONS_SIZE_1};

// The pages are kept as properties of the dialog under the tab button's id used as an integer
// atom. The result is null before on_init has stored them and again once WM_DESTROY has removed
// them.
HWND page(HWND dialog, int tab) {
    return (HWND)GetProp(dialog, MAKEINTATOM(static_cast<WORD>(tab)));
}

bool checked(HWND w, int item) {
    return IsDlgButtonChecked(w, item) == BST_CHECKED;
}

void check(HWND w, int item, bool on) {
    CheckDlgButton(w, item, on ? BST_CHECKED : BST_UNCHECKED);
}

// The index of the checked button of the group, else `fallback`.
template <std::size_t N>
int radio_value(HWND w, const int (&group)[N], int fallback) {
    // With no button checked, as when the group was removed from the page, the caller's fallback
    // comes back. Passing the current setting therefore keeps it unchanged.
    for (std::size_t i = 0; i < N; ++i)
        if (checked(w, group[i])) return static_cast<int>(i);
    return fallback;
}

template <std::size_t N>
void set_radio(HWND w, const int (&group)[N], int value) {
    // A stored value outside the group selects the first button: 3 in a group of three becomes 0.
    if (value < 0 || value >= static_cast<int>(N)) value = 0;
    CheckRadioButton(w, group[0], group[N - 1], group[value]);
}

void fill(HWND dialog) {
    HWND p1 = page(dialog, IDC_OPTIONS_TAB_1);
    HWND p2 = page(dialog, IDC_OPTIONS_TAB_2);
    const Preferences& p = Prefs;
    for (const Check& c : kDialogChecks) check(dialog, c.item, p.*c.flag);
    check(dialog, IDC_OPTIONS_SCHEMATIC, p.chart_flags & kChartSchematic);
    CheckRadioButton(dialog, IDC_OPTIONS_CLOCK_LEFT, IDC_OPTIONS_CLOCK_RIGHT,
                     p.clock_at_left ? IDC_OPTIONS_CLOCK_LEFT : IDC_OPTIONS_CLOCK_RIGHT);
    for (const FlagCheck& c : kPanelChecks) check(p1, c.item, p.panel_flags & c.bit);
    // Kept out of the panel table because this box may have been removed, and read_back has to be
    // able to skip it.
    check(p1, IDC_OPTIONS_TEN_DIGIT_PHONES, p.panel_flags & kTenDigitPhones);
    set_radio(p1, kStepOrderRadios, p.step_order);
    check(p1, IDC_OPTIONS_MASKED_SOCIAL_SECURITY, p.masked_social_security);
    set_radio(p1, kSearchRadios, p.search_field);
    set_radio(p1, kPracticeRadios, p.change_practice);
    for (const Check& c : kSecondPageChecks) check(p2, c.item, p.*c.flag);
    for (const FlagCheck& c : kInfoChecks) check(p2, c.item, p.radio_info_flags & c.bit);
    // This choice is read straight from the settings, not from the preferences structure. A value
    // other than 1 selects the first button.
    set_radio(p2, kSizeRadios, ReadSettingInt("Radios", "Taille") == 1 ? 1 : 0);
    check(p2, IDC_OPTIONS_SENSOR_FILTER, SensorFilterOn == 1);
}

// The reverse of fill, working on the shared preferences in place. It has to run while the dialog
// and its pages still exist.
void read_back(HWND dialog) {
    HWND p1 = page(dialog, IDC_OPTIONS_TAB_1);
    HWND p2 = page(dialog, IDC_OPTIONS_TAB_2);
    Preferences& p = Prefs;
    for (const Check& c : kDialogChecks) p.*c.flag = checked(dialog, c.item);
    // Setting uses OR and clearing uses AND with the complement, so only the one bit changes. With
    // flags 5 and a bit of 4, unchecking gives 1 and checking gives 5.
    p.chart_flags = checked(dialog, IDC_OPTIONS_SCHEMATIC) ? p.chart_flags | kChartSchematic
                                                           : p.chart_flags & ~kChartSchematic;
    p.clock_at_left = checked(dialog, IDC_OPTIONS_CLOCK_LEFT);
    for (const FlagCheck& c : kPanelChecks)
        p.panel_flags = checked(p1, c.item) ? p.panel_flags | c.bit : p.panel_flags & ~c.bit;
    // Where the option is not allowed its box was removed and would read as unchecked, which would
    // clear the stored bit; the test leaves the bit alone. The masked number below is guarded for
    // the same reason.
    if (TenDigitPhonesAllowed())
        p.panel_flags = checked(p1, IDC_OPTIONS_TEN_DIGIT_PHONES)
                            ? p.panel_flags | kTenDigitPhones
                            : p.panel_flags & ~kTenDigitPhones;
    p.step_order = radio_value(p1, kStepOrderRadios, p.step_order);
    if (MaskedSocialSecurityAllowed())
        p.masked_social_security = checked(p1, IDC_OPTIONS_MASKED_SOCIAL_SECURITY);
    p.search_field = radio_value(p1, kSearchRadios, p.search_field);
    p.change_practice = radio_value(p1, kPracticeRadios, p.change_practice);
    for (const Check& c : kSecondPageChecks) p.*c.flag = checked(p2, c.item);
    for (const FlagCheck& c : kInfoChecks)
        p.radio_info_flags =
            checked(p2, c.item) ? p.radio_info_flags | c.bit : p.radio_info_flags & ~c.bit;
    SensorFilterOn = checked(p2, IDC_OPTIONS_SENSOR_FILTER) ? 1 : 0;
    // Copied after the radio group has been read, so the working value takes the new order at
    // once.
    PatientStepOrder = p.step_order;
}

void show_tab(HWND dialog, int tab) {
    HWND wanted = page(dialog, tab);
    // Nothing is done when the page was not created or is already showing, which spares a redraw
    // when the current tab is clicked again.
    if (!wanted || IsWindowVisible(wanted)) return;
    for (int t : {IDC_OPTIONS_TAB_1, IDC_OPTIONS_TAB_2})
        if (HWND p = page(dialog, t)) ShowWindow(p, t == tab ? SW_SHOW : SW_HIDE);
    CheckRadioButton(dialog, IDC_OPTIONS_TAB_1, IDC_OPTIONS_TAB_2, tab);
}

// Controls some interfaces do not have are taken away.
void remove_item(HWND w, int item) {
    if (HWND c = GetDlgItem(w, item)) DestroyWindow(c);
}

// Common to both pages, which differ only in the texture. Messages it does not finish go on to the
// common dialog procedure.
INT_PTR CALLBACK page_proc(HWND page, UINT message, WPARAM wp, LPARAM lp, int texture) {
    switch (message) {
    case WM_INITDIALOG:
        ApplyDialogFonts(page, SharedFontHandle(kDialogFont));
        return TRUE;
    case WM_ERASEBKGND:
        FillDlgWithTexture(page, (HDC)wp, texture);
        return TRUE;
    case WM_COMMAND:
        // Enter inside a page arrives as IDOK. It moves the focus to the next control instead, so
        // that a page is not closed under its dialog.
        if (LOWORD(wp) == IDOK) {
            SetFocus(GetNextDlgTabItem(page, GetFocus(), FALSE));
            return TRUE;
        }
        break;
    case WM_DESTROY:
        EndDlgTexture(page);
        RemoveAllProps(page);
        break;
    default:
        break;
    }
    return CommonDlgProc(page, message, wp, lp);
}

// A dialog procedure has no parameter for the texture, so each page has a small procedure of its
// own that adds it.
INT_PTR CALLBACK first_page_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return page_proc(w, m, wp, lp, kFirstPageTexture);
}

INT_PTR CALLBACK second_page_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return page_proc(w, m, wp, lp, kSecondPageTexture);
}

// The order matters: the properties are set before fill, which finds the pages through them, and
// the preferences are loaded before they are shown. Controls the interface lacks are removed in
// between.
void on_init(HWND dialog) {
    HWND p1 = ZwCreateTabPage(Modules.language, dialog, IDD_OPTIONS_PAGE_1, first_page_proc,
                              IDC_OPTIONS_TAB_1);
    HWND p2 = ZwCreateTabPage(Modules.language, dialog, IDD_OPTIONS_PAGE_2, second_page_proc,
                              IDC_OPTIONS_TAB_2);
    SetProp(dialog, MAKEINTATOM(IDC_OPTIONS_TAB_1), p1);
    SetProp(dialog, MAKEINTATOM(IDC_OPTIONS_TAB_2), p2);
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    if (!MaskedSocialSecurityAllowed()) remove_item(p1, IDC_OPTIONS_MASKED_SOCIAL_SECURITY);
    if (!TenDigitPhonesAllowed()) remove_item(p1, IDC_OPTIONS_TEN_DIGIT_PHONES);
    // FollowPatientPractice does not change practice for these interfaces, whatever the
    // preference, so the choice is taken away.
    if (IsFrenchFamily())
        for (int id : kPracticeRadios) remove_item(p1, id);
    CheckRadioButton(dialog, IDC_OPTIONS_TAB_1, IDC_OPTIONS_TAB_2, IDC_OPTIONS_TAB_1);
    if (p2) ShowWindow(p2, SW_HIDE);
    if (p1) ShowWindow(p1, SW_SHOW);
    LoadPreferences();
    fill(dialog);
}

} // namespace

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        return TRUE;
    case WM_ACTIVATE:
        // Holds this dialog while it is active and null once it is deactivated. Returning FALSE
        // leaves the default activation handling to follow.
        ActiveDialog = LOWORD(wp) != WA_INACTIVE ? dialog : HWND();
        return FALSE;
    case WM_ERASEBKGND:
        FillDlgWithTexture(dialog, (HDC)wp, kDialogTexture);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_OPTIONS_TAB_1:
        case IDC_OPTIONS_TAB_2:
            show_tab(dialog, LOWORD(wp));
            return TRUE;
        case IDOK:
            // The controls are read before saving, and both happen before the dialog ends. The
            // image size is passed as an argument because it has no member in the preferences.
            read_back(dialog);
            SavePreferences(checked(page(dialog, IDC_OPTIONS_TAB_2), IDC_OPTIONS_SIZE_1));
            ZwTabEndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            ZwTabEndDialog(dialog, 0);
            return TRUE;
        default:
            break;
        }
        break;
    // Properties have to be removed before their window is gone. The page windows themselves are
    // not destroyed here.
    case WM_DESTROY:
        RemoveProp(dialog, MAKEINTATOM(IDC_OPTIONS_TAB_1));
        RemoveProp(dialog, MAKEINTATOM(IDC_OPTIONS_TAB_2));
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

INT_PTR OptionsDialog() {
    return ZwTabDialogBoxParam(Modules.language, MAKEINTRESOURCE(IDD_OPTIONS), MainWindows.main,
                               OptionsDlgProc, 0);
}

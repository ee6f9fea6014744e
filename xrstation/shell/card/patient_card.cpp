// The card's life: opening over the patient panel in create or modify mode,
// the items' reactions while it is shown, save and cancel.
#include "patient_card.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "card_codes.h"
#include "card_fields.h"
#include "card_show.h"
#include "city_combo.h"
#include "city_directory.h"
#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "foreign_practice.h"
#include "help_context.h"
#include "language_code.h"
#include "message_boxes.h"
#include "name_case.h"
#include "packed_date.h"
#include "patient_age.h"
#include "patient_store.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_state.h"
#include "record_file_access.h"
#include "record_manager_gate.h"
#include "shared_gdi.h"
#include "uikit32/fields.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/message_box.h"
#include "win/user.h"
#include "win/window.h"
#include "xrres_ids.h"

namespace {

namespace op = zwbtrdll::op;

// These masks go to SetSaisieStringMask for the item that holds the postal part. Only the US and
// Canadian interfaces use them, and every other interface leaves its postal item as the template
// made it.
constexpr char kUsPostalMask[] = "XX 99999 XXXX";
constexpr char kCanadianPostalMask[] = "XX X9X 9X9";
constexpr char kCanadianSocialSecurityMask[] = "999 999 999";
// The empty look of the mask above: the same eleven characters, with an underscore at each digit
// place and the blanks in the same positions. Change both together.
constexpr char kCanadianSocialSecurityText[] = "___ ___ ___";
// A COLORREF keeps red in its lowest byte, so 255 is pure red.
constexpr COLORREF kWrongKeyColour = 255;
constexpr int kCardTexture = 3;

// The one card shown at a time (it is modal).
struct CardState {
    // True when the dialog was opened with a non-zero parameter. It decides between locking an
    // existing record and preparing a new one, and goes along to the namesake check, the code
    // proposal and the save.
    bool modify = false;
    // Whether a patient was current when the card opened, with its number below. cancel_card uses
    // the pair to bring that patient back, in create mode too, where start_new_patient has
    // overwritten the current patient.
    bool remembered = false;
    std::int32_t remembered_number = 0;
    // Set once the user has chosen to go on despite a namesake, so that a second press of the save
    // button, for instance after a taken code, does not ask again.
    bool namesake_answered = false;
};
// It outlives the dialog, so on_init resets it before anything else reads it.
CardState State;

void set_text(HWND card, int item, const std::string& text) {
    SetDlgItemText(card, item, text.c_str());
}

// In these languages first_name_left leaves the case of the first letter alone.
bool whole_name_upper() {
    return IsChinese() || IsJapanese() || IsKorean();
}

// Outside the US and Canadian interfaces, dress_interface_fields keeps one of the two postal items
// by this same test, so the two choices must change together.
int postal_item() {
    return UsesTownsFile() ? IDC_CARD_REGION_POSTAL : IDC_CARD_POST_CODE;
}

void destroy_item(HWND card, int item) {
    if (HWND w = GetDlgItem(card, item)) DestroyWindow(w);
}

// The low word of a window style holds the bits private to the control's class, the high word the
// general ones such as visible and child. Clearing the low word therefore removes the field's own
// options and keeps it a normal child window.
void drop_mask(HWND field) {
    if (field) SetWindowLong(field, GWL_STYLE, GetWindowLong(field, GWL_STYLE) & ~0xFFFFL);
}

// Fits the template's items to the interface language and the preferences. It runs before the
// fonts, limits and texts are set, so that the later steps find only the items that stay.
void dress_interface_fields(HWND card) {
    {
        // The city list reaches the right edge of the postal item (which
        // stands beside the city), where the list draws the postal codes;
        // the template's narrow combo gets the same list in every interface.
        HWND combo = GetDlgItem(card, IDC_CARD_CITY);
        // Both rectangles are in screen coordinates, so their difference is a width in pixels. The
        // measure must come before the postal items are destroyed below, since the region item may
        // be the one that goes.
        RECT city{}, postal{};
        GetWindowRect(combo, &city);
        GetItemScreenRect(card, IDC_CARD_REGION_POSTAL, &postal);
        if (combo && postal.right > city.left)
            SetZwComboLBSize(combo, postal.right - city.left, -1);
    }
    HWND number = GetDlgItem(card, IDC_CARD_SOCIAL_SECURITY);
    // The mask stays only when the preference asks for it and the interface has one. The Canadian
    // field then gets its own mask and empty text, and any other masked field keeps the
    // template's.
    if (!(Prefs.masked_social_security && HasMaskedSocialSecurity())) {
        drop_mask(number);
    } else if (IsCanadian() && number) {
        SetSaisieStringMask(number, kCanadianSocialSecurityMask);
        SetWindowText(number, kCanadianSocialSecurityText);
    }
    // Exactly one of the two postal items is kept. Later code reaches items by identifier, and
    // GetDlgItem gives null for the destroyed one.
    if (IsUsEnglish() || IsCanadian()) {
        if (HWND w = GetDlgItem(card, IDC_CARD_REGION_POSTAL))
            SetSaisieStringMask(w, IsUsEnglish() ? kUsPostalMask : kCanadianPostalMask);
        destroy_item(card, IDC_CARD_POST_CODE);
    } else {
        destroy_item(card, UsesTownsFile() ? IDC_CARD_POST_CODE : IDC_CARD_REGION_POSTAL);
    }
    // The template's telephone masks suit only the French ten-digit form, so both the preference
    // and the country are needed to keep them.
    if (!((Prefs.panel_flags & kTenDigitPhones) && IsFrance())) {
        drop_mask(GetDlgItem(card, IDC_CARD_PHONE_1));
        drop_mask(GetDlgItem(card, IDC_CARD_PHONE_2));
    }
}

void fill_titles(HWND card) {
    HWND list = GetDlgItem(card, IDC_CARD_TITLE);
    // The loop counts through the identifiers, last one included, so the title strings must stay
    // numbered without a gap and in the order the list shows them.
    for (UINT id = IDS_TITLE_FIRST; id <= IDS_TITLE_FOURTH; ++id) {
        const std::string title = LanguageString(id, 3);
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    }
}

// The title list's entries: as tall as its box, or `numerator`/`denominator`
// of it (two thirds once the card is resized, so the scaled font fits).
void size_title_entries(HWND card, int numerator, int denominator) {
    HWND title = GetDlgItem(card, IDC_CARD_TITLE);
    RECT box{};
    if (!title || !GetClientRect(title, &box) || box.bottom <= 0) return;
    // Item 0 sets the height of the list's entries and not that of the closed box. The
    // multiplication comes first to keep the precision: a box 25 high at 2/3 gives 50 / 3 = 16.
    SendMessage(title, CB_SETITEMHEIGHT, 0, box.bottom * numerator / denominator);
}

// The card on the panel: its height, its proportions kept, its right edge
// on the panel's.
void place_over_panel(HWND card) {
    if (!PatientPanel) return;
    RECT panel{}, own{};
    GetWindowRect(PatientPanel, &panel);
    GetWindowRect(card, &own);
    const int height = panel.bottom - panel.top;
    const int own_height = own.bottom - own.top;
    if (height <= 0 || own_height <= 0) return;
    // For example, a card 800 wide and 400 high over a panel 600 high becomes 800 * 600 / 400 =
    // 1200 wide. The left edge then follows from the panel's right edge. The zero-height test
    // above protects this division.
    const int width = (own.right - own.left) * height / own_height;
    SetWindowPos(card, HWND(), panel.right - width, panel.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Create mode: the first free number whose text is a free code, and the
// practice's own post code and city.
void start_new_patient() {
    const std::int32_t number = FirstFreeCodeNumber();
    // Clearing comes first, because everything set below would be lost by it. A new patient starts
    // as its own payer, hence the same number twice.
    ClearCurrentPatient();
    CurrentPatient.patient.number = number;
    CurrentPatient.payer.number = number;
    const std::string code = AlignedText(std::to_string(number), sizeof CurrentPatient.code, true);
    // The field has a fixed width and is filled whole, so the aligned text must be at least as
    // long as the field.
    std::memcpy(CurrentPatient.code, code.data(), sizeof CurrentPatient.code);
    CurrentPatient.practice = CurrentPractice.number;
    // The Chinese interface starts with no default post code or city. A constants header that
    // cannot be read has the same effect, and the new card still opens.
    if (IsChinese()) return;
    std::uint8_t header[practice_constants::kRecordSize] = {};
    if (!ReadConstHeader(header)) return;
    std::memcpy(CurrentPatient.post_code, header + practice_constants::kDefaultPostCode,
                sizeof CurrentPatient.post_code);
    std::memcpy(CurrentPatient.city, header + practice_constants::kDefaultCity,
                sizeof CurrentPatient.city);
}

// The common end of a card that did open. The patient file is closed here, so whatever needs it,
// such as an unlock or a reread, must come before this call.
void end_card(HWND card, INT_PTR result) {
    // The main window is enabled before the card is hidden, so that it can take the activation.
    // While it is disabled, Windows would activate some other window.
    if (MainWindows.main) EnableWindow(MainWindows.main, TRUE);
    ShowWindow(card, SW_HIDE);
    FermeClients();
    ShowPatient(MainWindows.main);
    EndDialog(card, result);
}

void cancel_card(HWND card) {
    if (State.remembered) {
        // The unlock has to precede the reread and needs the file still open. The reread replaces
        // whatever the card's checks and proposals left in the current patient.
        WORD length = 0;
        BtrieveCall(op::kUnlock, ClientsPosBlock.data(), &CurrentPatient, &length, ClientsKeyBuffer,
                    0);
        ReadPatientByNumber(State.remembered_number);
    } else {
        ClearCurrentPatient();
    }
    end_card(card, 0);
}

// Prepares the card, and returns false when the patient file cannot be opened or the record cannot
// be locked. The file is closed again on the second of these, and the dialog procedure then ends
// the dialog.
bool on_init(HWND card, bool modify) {
    State = CardState{};
    State.modify = modify;
    SetHelpContext(HelpContext.file, HELP_CONTEXT, 111);
    dress_interface_fields(card);
    fill_titles(card);
    if (!OuvreClients()) return false;
    // Noted before start_new_patient clears the current patient, otherwise cancel would have
    // nothing to return to.
    State.remembered = CurrentPatient.patient.number != 0;
    State.remembered_number = CurrentPatient.patient.number;

    HFONT font = SharedFontHandle(kDialogFont);
    for (HWND child = GetWindow(card, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (font) SendMessage(child, WM_SETFONT, WPARAM(font.value), FALSE);
    SetCardFieldLimits(card);
    if (HWND comment = GetDlgItem(card, IDC_CARD_COMMENT)) {
        SetSaisieTxtColor(comment, SharedGdi.colours[kMaroon]);
        SetSaisieBkColor(comment, SharedGdi.colours[kButtonFace]);
    }
    // The list is filled before ShowPatient writes the items, because a change of the postal item
    // looks its city up in this list.
    FillCityList(GetDlgItem(card, IDC_CARD_CITY));

    if (!modify) {
        // A new patient has no record to lock yet, so only modify mode goes through BloqueFiche.
        start_new_patient();
    } else if (!BloqueFiche()) {
        if (State.remembered) ReadPatientByNumber(State.remembered_number);
        FermeClients();
        return false;
    }
    ShowPatient(card);
    UpdateCardSaveButton(card);
    size_title_entries(card, 1, 1);
    // The sizes are registered while the card still has its template size. Placing it over the
    // panel resizes it, and WM_SIZE then scales the controls from what was registered here.
    ZwRegisterSizesOfControls(card);
    place_over_panel(card);
    SetFocus(GetDlgItem(card, IDC_CARD_TITLE));
    return true;
}

// A code that is another patient's: string 163 and a free code proposed.
void propose_free_code(HWND card) {
    ShowInfoMessage(card, IDS_PATIENT_CODE_TAKEN);
    // With 0 nothing was proposed and the items stay as typed. Otherwise the current patient holds
    // the proposal, and both the code and the number are shown from it.
    if (ProposeFreeCode(CurrentPatient, State.modify) == 0) return;
    set_text(card, IDC_CARD_CODE,
             std::string(
                 TrimmedBlanks(std::string_view(CurrentPatient.code, sizeof CurrentPatient.code))));
    char number[16];
    // Five digits with leading zeros and a blank after them: 42 becomes "00042 ".
    std::snprintf(number, sizeof number, "%5.5ld ",
                  static_cast<long>(CurrentPatient.patient.number));
    set_text(card, IDC_CARD_NUMBER, number);
    SetFocus(GetDlgItem(card, IDC_CARD_CODE));
}

// The checks run from the cheapest to the most final: button state, namesake, code, then the
// write. Each one that fails leaves before the file is changed.
void save(HWND card) {
    UpdateCardSaveButton(card);
    if (!IsWindowEnabled(GetDlgItem(card, IDC_CARD_SAVE))) return;
    if (!State.namesake_answered) {
        const int answer = ConfirmNamesake(card, State.modify);
        // Answer 1 means another patient was chosen and is already loaded, so the card ends
        // without the reread in cancel_card, which would replace that choice. The dialog's result
        // is still 0, as nothing was saved.
        if (answer == 1) return end_card(card, 0);
        if (answer == 0) return cancel_card(card);
        State.namesake_answered = true;
    }
    // The lookup reads into the current patient, which holds the card's
    // patient until the save: it is kept aside.
    const std::string code(TrimmedBlanks(ItemText(card, IDC_CARD_CODE)));
    const PatientRecord kept = CurrentPatient;
    const bool available = IsCodeAvailable(code) != 0;
    CurrentPatient = kept;
    if (!available) return propose_free_code(card);
    // Only a new patient is made its own payer here. A modified one keeps the payer it has.
    if (!State.modify) AffectePayeurAuPatient(CurrentPatient, CurrentPatient.patient.number);
    // When the save fails, the card stays open with its file, and the user can correct and try
    // again.
    if (!FinCreat(card, State.modify)) return;
    // The number is taken from the current patient after the save, because FinCreat may have
    // replaced one taken meanwhile. The reread needs the file that end_card closes.
    ReadPatientByNumber(CurrentPatient.patient.number);
    end_card(card, 1);
}

// The Enter key moves to the next item like Tab and does not save. Leaving the first name this way
// runs the namesake check early, as both names are then typed.
void on_enter(HWND card) {
    if (GetFocus() == GetDlgItem(card, IDC_CARD_FIRST_NAME)) {
        const int answer = ConfirmNamesake(card, State.modify);
        if (answer == 1) return end_card(card, 0);
        // Here cancelling the chooser only keeps the focus on the first name, whereas in save it
        // cancels the whole card.
        if (answer == 0) return;
        State.namesake_answered = true;
    }
    SendMessage(card, WM_NEXTDLGCTL, 0, FALSE);
}

void copy_identity_to_insured(HWND card) {
    if (IsDlgButtonChecked(card, IDC_CARD_INSURED_SAME) != BST_CHECKED) return;
    set_text(card, IDC_CARD_INSURED_TITLE, ItemText(card, IDC_CARD_TITLE));
    set_text(card, IDC_CARD_INSURED_NAME, ItemText(card, IDC_CARD_NAME));
    set_text(card, IDC_CARD_INSURED_FIRST_NAME, ItemText(card, IDC_CARD_FIRST_NAME));
}

void trim_item(HWND card, int item) {
    const std::string text = ItemText(card, item);
    const std::string trimmed(TrimmedBlanks(text));
    // Writing only a changed text avoids a needless EN_CHANGE, which would come back through
    // on_item_event.
    if (trimmed != text) set_text(card, item, trimmed);
}

void first_name_left(HWND card) {
    std::string first(TrimmedBlanks(ItemText(card, IDC_CARD_FIRST_NAME)));
    // The empty test protects first[0]. For example, " marie " is trimmed and becomes "Marie".
    if (!whole_name_upper() && !first.empty())
        first[0] = UpperInCodePage(first[0]);
    set_text(card, IDC_CARD_FIRST_NAME, first);
}

void birth_date_left(HWND card) {
    std::string date = ItemText(card, IDC_CARD_BIRTH_DATE, 31);
    std::string order = date;
    // The text is reordered in place to day, month, year, the order AgeText needs, and the date
    // item itself keeps what was typed.
    DateFromLocalOrder(order.data());
    char age[64] = {};
    // A text that is no date leaves the age empty, and this also wipes the age of an earlier date.
    if (ParseDate(order.c_str()) != 0) AgeText(order.c_str(), age);
    set_text(card, IDC_CARD_AGE, age);
}

void practice_left(HWND card) {
    // atoi gives 0 for an empty or non-numeric text, so these fall outside the range like a number
    // that is too high. With 4 practices, "7" is replaced by the current practice's number.
    const int practice = std::atoi(ItemText(card, IDC_CARD_PRACTICE).c_str());
    if (practice >= 1 && practice <= CurrentPractice.count) return;
    MessageBeep(0);
    set_text(card, IDC_CARD_PRACTICE, std::to_string(CurrentPractice.number));
}

// The entry of the typed postal part selects its city.
void postal_typed(HWND card, int item) {
    HWND combo = GetDlgItem(card, IDC_CARD_CITY);
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    const std::size_t width = item == IDC_CARD_POST_CODE ? kPostCodeSize : kTownsPostalSize;
    std::string typed = ItemText(card, item, 64);
    if (item == IDC_CARD_REGION_POSTAL) typed = std::string(TrimmedBlanks(typed));
    typed = AlignedText(typed, width);
    for (int i = 0; i < count; ++i) {
        char entry[64] = {};
        // An entry that would not fit the buffer with its terminator is passed over, since
        // CB_GETLBTEXT does not check the size.
        if (SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) >= LRESULT(sizeof entry)) continue;
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
        // An entry is the city name padded to kCityNameSize with the postal part right behind it.
        // Padding both sides to the same width makes this an exact comparison, so a half-typed
        // code finds nothing and leaves the city alone. The first match wins.
        const std::string text = AlignedText(entry, kCityNameSize + width);
        if (text.compare(kCityNameSize, width, typed) != 0) continue;
        if (item == IDC_CARD_REGION_POSTAL) SendMessage(combo, CB_SETCURSEL, WPARAM(i), 0);
        set_text(card, IDC_CARD_CITY, std::string(TrimmedBlanks(text.substr(0, kCityNameSize))));
        return;
    }
}

// Delete in the open city list. The card's own city and postal items,
// filled by the selection, are emptied when they hold the deleted pair:
// leaving the combo would otherwise save that pair again.
void delete_selected_city(HWND card) {
    HWND combo = GetDlgItem(card, IDC_CARD_CITY);
    const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    char entry[64] = {};
    if (index < 0 || SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(index), 0) >= LRESULT(sizeof entry))
        return;
    // The entry is read before the deletion, because afterwards the index no longer stands for it.
    SendMessage(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(entry));
    if (!DeleteSelectedCity(combo)) return;
    const std::string_view pair(entry);
    const std::string_view city = pair.substr(0, std::min(pair.size(), kCityNameSize));
    // An entry no longer than the city name has no postal part, and substr beyond its end would
    // throw.
    const std::string_view postal = pair.size() > kCityNameSize ? pair.substr(kCityNameSize) : "";
    if (TrimmedBlanks(ItemText(card, IDC_CARD_CITY, 64)) != TrimmedBlanks(city) ||
        TrimmedBlanks(ItemText(card, postal_item(), 64)) != TrimmedBlanks(postal))
        return;
    set_text(card, IDC_CARD_CITY, "");
    set_text(card, postal_item(), "");
}

// On gaining the focus, the warning colour goes and a short number is replaced by its computable
// start. On losing it, a wrong key is shown in red. The colour is only a warning: save does not
// look at it.
void social_security_focus(HWND card, bool gained) {
    if (!IsFrance()) return;
    HWND field = GetDlgItem(card, IDC_CARD_SOCIAL_SECURITY);
    const std::string text = ItemText(card, IDC_CARD_SOCIAL_SECURITY, 64);
    if (gained) {
        SetSaisieTxtColor(field, 0);
        InvalidateRect(field, nullptr, TRUE);
        // What was typed, without the mask's blanks and places.
        std::size_t typed = 0;
        // Only real characters count: "1 85 03 ___" gives 5, which is below 7 and may be replaced
        // by the start. From 7 on, the user has typed more than the start holds and the text is
        // kept.
        for (char c : text) typed += c != ' ' && c != '_';
        if (typed >= 7) return;
        const std::string start = SocialSecurityStart(ItemText(card, IDC_CARD_TITLE),
                                                      ItemText(card, IDC_CARD_BIRTH_DATE, 31));
        if (start.empty()) return;
        set_text(card, IDC_CARD_SOCIAL_SECURITY, start);
        SendCtrlKey(field, VK_END);
        return;
    }
    if (!Prefs.masked_social_security || SocialSecurityKeyMatches(text)) return;
    SetSaisieTxtColor(field, kWrongKeyColour);
    InvalidateRect(field, nullptr, TRUE);
}

void on_item_event(HWND card, int item, int event, HWND control) {
    switch (item) {
    case IDC_CARD_NAME:
    case IDC_CARD_CODE:
        // Name and code together decide whether saving is possible, so a change of either checks
        // the button again.
        if (event == EN_CHANGE) UpdateCardSaveButton(card);
        if (event != EN_KILLFOCUS) return;
        trim_item(card, IDC_CARD_NAME);
        copy_identity_to_insured(card);
        return;
    case IDC_CARD_FIRST_NAME:
        if (event == EN_KILLFOCUS) first_name_left(card);
        return;
    case IDC_CARD_BIRTH_DATE:
        if (event == EN_KILLFOCUS) birth_date_left(card);
        return;
    case IDC_CARD_PRACTICE:
        if (event == EN_KILLFOCUS) practice_left(card);
        return;
    case IDC_CARD_POST_CODE:
        if (event == EN_CHANGE) postal_typed(card, item);
        return;
    case IDC_CARD_REGION_POSTAL:
        // The search also runs on entering the item, so a postal part that is already there
        // selects its city without being retyped. Leaving the item stores the pair.
        if (event == EN_CHANGE || event == EN_SETFOCUS) postal_typed(card, item);
        if (event == EN_KILLFOCUS) SaveCityFromCard(card, item, IDC_CARD_CITY);
        return;
    case IDC_CARD_CITY:
        // Every notification of the city combo is passed on with its code, and FindCityByName
        // picks those it needs.
        FindCityByName(card, MAKEWPARAM(item, event), control, postal_item(), IDC_CARD_CITY);
        return;
    case IDC_CARD_SOCIAL_SECURITY:
        if (event == EN_SETFOCUS || event == EN_KILLFOCUS)
            social_security_focus(card, event == EN_SETFOCUS);
        return;
    default:
        return;
    }
}

// Windows handles have only 32 significant bits, even in a 64-bit process, so the narrowing loses
// nothing.
HDC dc_of(WPARAM wp) {
    return HDC(static_cast<std::uint32_t>(wp));
}

} // namespace

INT_PTR CALLBACK PatientCardProc(HWND card, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        if (!on_init(card, lp != 0)) {
            if (MainWindows.main) EnableWindow(MainWindows.main, TRUE);
            EndDialog(card, 0);
        }
        // FALSE tells the dialog manager to leave the focus where on_init put it, on the title.
        return FALSE;
    case WM_COMMAND: {
        const int item = LOWORD(wp);
        const int event = HIWORD(wp);
        HWND control = HWND(static_cast<std::uint32_t>(lp));
        if (item == IDC_CARD_SAVE && event == BN_CLICKED) {
            save(card);
        } else if (item == IDOK) {
            on_enter(card);
        } else if (item == IDCANCEL) {
            cancel_card(card);
        } else {
            on_item_event(card, item, event, control);
        }
        return TRUE;
    }
    case WM_VKEYTOITEM:
        // The Delete key in the open city list removes the selected pair.
        if (LOWORD(wp) == VK_DELETE) {
            delete_selected_city(card);
            // For this message -2 tells the list that the key is fully handled, and -1 asks for
            // its normal action.
            return -2;
        }
        return -1;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (!item || item->CtlID != IDC_CARD_CITY) return FALSE;
        DrawCityItem(item, card, IDC_CARD_CITY, postal_item());
        return TRUE;
    }
    case WM_CTLCOLORDLG:
        SetBkColor(dc_of(wp), SharedGdi.colours[kButtonFace]);
        return FALSE;
    case WM_CTLCOLORSTATIC:
        return TexturedStaticColour(card, dc_of(wp), HWND(static_cast<std::uint32_t>(lp)),
                                    kCardTexture);
    case WM_ERASEBKGND:
        PaintDialogTexture(card, dc_of(wp), kCardTexture);
        // TRUE says that the background is painted, so Windows does not erase over the texture.
        return TRUE;
    case WM_SIZE:
        // A minimised window has no client area to scale the controls to.
        if (wp != SIZE_MINIMIZED) {
            ZwResizeTheControls(card);
            size_title_entries(card, 2, 3);
        }
        return TRUE;
    case WM_DESTROY:
        // This message also comes after a failed opening, where the sizes were never registered,
        // so these calls must cope with having nothing to undo.
        ZwUnregisterSizesOfControls(card);
        EndDialogTexture(card);
        RemoveAllProps(card);
        return FALSE;
    default:
        return FALSE;
    }
}

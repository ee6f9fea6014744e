/*
 * Asks for the access password and changes it, through resource dialogs that get a pointer to a
 * local object of their caller and keep it in DWLP_USER. Asking fills a string and compares it
 * with the stored text. Changing reads the constants header, runs one dialog for the current and
 * new passwords and a second for the confirmation, then writes the header back. The in-memory
 * password is replaced last, so a cancel or a failure at an earlier step leaves it as it was.
 */
#include "access_password.h"

#include <cstring>

#include "dialog_utilities.h"
#include "message_boxes.h"
#include "notice_window.h"
#include "practice_config.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "text_utilities.h"
#include "uikit32/uikit32.h"
#include "win/edit.h"
#include "win/message_box.h"
#include "win/user.h"
#include "xrres_ids.h"
#include "zw/codepage.h"

namespace {

constexpr std::size_t kLength = 10;

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(zw::upper_1252(static_cast<unsigned char>(c)));
    return text;
}

// Without a NUL, find gives npos and the minimum takes the whole text. Control characters become
// blanks before the trimming so that those at the ends go too: "ab" followed by a tab and " AB"
// both end as "AB".
std::string comparable(std::string_view text) {
    std::string s(text.substr(0, std::min(text.size(), text.find('\0'))));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return upper(TrimBlanks(s.c_str()));
}

// Room for 10 characters and the terminator, so a longer text is cut at 10.
std::string item_text(HWND dialog, int item) {
    char text[kLength + 1] = "";
    GetDlgItemText(dialog, item, text, sizeof text);
    return text;
}

// What the change dialogs share: the entry buffer and whether the
// confirmation is shown.
struct ChangeEntry {
    // In the first dialog it holds the stored password until OK puts the new one in its place; in
    // the second, the new password that has to be repeated.
    std::string buffer; // 10 characters
    bool confirming = false;
};

INT_PTR CALLBACK ask_proc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        ApplyDialogFonts(dialog, HFONT());
        SendDlgItemMessage(dialog, IDC_PASSWORD_TYPED, EM_LIMITTEXT, kLength, 0);
        SetWindowLongPtr(dialog, DWLP_USER, lp);
        // FALSE is returned after this because the focus is set by hand; TRUE would let the dialog
        // manager give it to its own first choice.
        SetFocus(GetDlgItem(dialog, IDC_PASSWORD_TYPED));
        return FALSE;
    case WM_ERASEBKGND:
        FillDlgWithTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), 88);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            // The string belongs to AskAccessPassword and must be filled before the dialog ends
            // with 1, as it is read only for that answer.
            auto* typed = reinterpret_cast<std::string*>(GetWindowLongPtr(dialog, DWLP_USER));
            *typed = item_text(dialog, IDC_PASSWORD_TYPED);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

ChangeEntry* entry_of(HWND dialog) {
    return reinterpret_cast<ChangeEntry*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// OK has three meanings here: check the current password, take the new one, or compare the
// confirmation. In the first dialog the current field being enabled marks the first stage, and
// disabling it moves on to the second.
void on_change_ok(HWND dialog, ChangeEntry& entry) {
    HWND current = GetDlgItem(dialog, IDC_PASSWORD_CURRENT);
    if (!entry.confirming && IsWindowEnabled(current)) {
        std::string typed = NormalisedPasswordEntry(item_text(dialog, IDC_PASSWORD_CURRENT), true);
        // An exact comparison of 10 characters, so an empty entry, normalised to 10 blanks,
        // matches only a buffer of 10 blanks.
        if (typed == entry.buffer) {
            // The new field is enabled first because a disabled window cannot take the focus, and
            // the current one is disabled last so that the focus is never left on a disabled
            // field.
            EnableWindow(GetDlgItem(dialog, IDC_PASSWORD_NEW), TRUE);
            SetFocus(GetDlgItem(dialog, IDC_PASSWORD_NEW));
            EnableWindow(current, FALSE);
        } else {
            SetFocus(current);
        }
        return;
    }
    std::string typed = NormalisedPasswordEntry(item_text(dialog, IDC_PASSWORD_NEW), false);
    if (!entry.confirming) {
        entry.buffer = typed;
        EndDialog(dialog, 1);
        return;
    }
    // Neither side was upper-cased, so "Abc" and "ABC" differ here. A mismatch ends with 0 and the
    // change is abandoned before anything is written.
    if (typed != entry.buffer) {
        MessageBeep(MB_OK);
        EndDialog(dialog, 0);
        return;
    }
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK change_proc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dialog, DWLP_USER, lp);
        auto* entry = reinterpret_cast<ChangeEntry*>(lp);
        ApplyDialogFonts(dialog, HFONT());
        for (int item : {IDC_PASSWORD_CURRENT, IDC_PASSWORD_NEW})
            SendDlgItemMessage(dialog, item, EM_LIMITTEXT, kLength, 0);
        // OK is posted, not sent, so it is handled after this initialisation. When a password is
        // set, the empty entry fails to match and the focus just returns to the current field.
        if (!entry->confirming) {
            EnableWindow(GetDlgItem(dialog, IDC_PASSWORD_NEW), FALSE);
            SetFocus(GetDlgItem(dialog, IDC_PASSWORD_CURRENT));
            // An unset password (all blanks) passes without typing.
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
        } else {
            SetFocus(GetDlgItem(dialog, IDC_PASSWORD_NEW));
        }
        return FALSE;
    }
    case WM_ERASEBKGND:
        FillDlgWithTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), 85);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            on_change_ok(dialog, *entry_of(dialog));
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

void tell_file_failure(UINT id) {
    std::string text = FormatWithText(LanguageString(id, 255), ConstantsFilePath());
    ShowNotice(HWND(), 0, nullptr);
    MessageBox(MainWindows.main, text.c_str(), MessageCaption, MB_OK | MB_ICONSTOP);
}

} // namespace

// Both texts are cut to 10 characters before they are compared, so whatever follows the tenth has
// no effect on the answer.
bool PasswordMatches(std::string_view stored, std::string_view typed) {
    return comparable(stored.substr(0, std::min(stored.size(), kLength))) ==
           comparable(typed.substr(0, std::min(typed.size(), kLength)));
}

// "ab" with upper-casing becomes "AB" and eight blanks. The comparison is made on unsigned values
// because with a signed char the accented letters would be negative and be turned into blanks.
std::string NormalisedPasswordEntry(std::string_view typed, bool to_upper) {
    std::string text(typed.substr(0, std::min(typed.size(), kLength)));
    text.resize(kLength, ' ');
    for (char& c : text)
        if (static_cast<unsigned char>(c) <= ' ') c = ' ';
    return to_upper ? upper(text) : text;
}

int AskAccessPassword(HWND owner, LPCSTR stored) {
    std::string typed;
    INT_PTR answer = ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_PASSWORD_ASK), owner,
                                       ask_proc, reinterpret_cast<LPARAM>(&typed));
    // Testing for 1 covers both a cancel and a dialog that could not be shown. A null stored text
    // then counts as an empty one.
    if (answer != 1) return 0;
    return PasswordMatches(stored ? stored : "", typed) ? 1 : 0;
}

int CheckAccessPassword(HWND owner) {
    // The first character alone decides whether a password is set. After the third try the answer
    // is returned without a message.
    if (static_cast<unsigned char>(CurrentPractice.password[0]) <= ' ') return 1;
    if (AskAccessPassword(owner, CurrentPractice.password)) return 1;
    ShowInfoMessage(owner, IDS_WRONG_PASSWORD_FIRST);
    if (AskAccessPassword(owner, CurrentPractice.password)) return 1;
    ShowInfoMessage(owner, IDS_WRONG_PASSWORD_SECOND);
    return AskAccessPassword(owner, CurrentPractice.password);
}

int ChangeAccessPassword() {
    std::uint8_t header[practice_constants::kRecordSize];
    // The header is written back only when it was read in this change.
    if (!ReadConstHeader(header)) {
        tell_file_failure(IDS_CONSTANTS_NOT_READ);
        return 0;
    }
    ChangeEntry entry;
    entry.buffer = PasswordOfHeader(header);
    HWND owner = MainWindows.main;
    if (ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_PASSWORD_CHANGE), owner,
                          change_proc, reinterpret_cast<LPARAM>(&entry)) != 1)
        return 0;
    std::string chosen = entry.buffer;
    entry.confirming = true;
    if (ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_PASSWORD_CONFIRM), owner,
                          change_proc, reinterpret_cast<LPARAM>(&entry)) != 1)
        return 0;
    // Only the local copy of the header changes here; the file follows with the write below.
    PutPasswordInHeader(header, chosen);
    if (!WriteConstHeader(header)) {
        tell_file_failure(IDS_CONSTANTS_NOT_WRITTEN);
        return 0;
    }
    // Memory gets the password as read back from the header just written, not as typed. The copy
    // takes 11 bytes with the terminator, so the text must have at least 10 characters and the
    // target room for 11.
    std::string kept = PasswordOfHeader(header);
    std::memcpy(CurrentPractice.password, kept.c_str(), kLength + 1);
    return 1;
}

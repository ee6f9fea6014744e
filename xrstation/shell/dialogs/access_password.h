// The workstation's access password: up to 10 characters kept shifted in
// the header of "CONST_W.DAT", compared without regard to case and to
// surrounding blanks.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

// Whether a typed text opens the stored 10 characters: both with control
// characters as blanks, trimmed and upper-cased, equal as whole texts.
bool PasswordMatches(std::string_view stored, std::string_view typed);
// A typed text as the change dialogs keep it: at most 10 characters,
// blank-padded to 10, every character up to the blank turned into a blank;
// upper-cased when asked.
std::string NormalisedPasswordEntry(std::string_view typed, bool upper);

// Dialog 147 (topmost): 1 when the typed text matches the stored password,
// 0 when it does not, when cancelled or when the dialog cannot be shown.
int AskAccessPassword(HWND owner, LPCSTR stored);
// Passes at once without a password; otherwise up to three tries, with
// strings 1002 and 1003 after the first and second wrong answers. 1 or 0.
int CheckAccessPassword(HWND owner);
// Current password, new password, confirmation; the new password written
// into "CONST_W.DAT" and kept in memory. 1 when stored; 0 when abandoned or
// when the file could not be read or written (said in a box, the stored and
// in-memory passwords then unchanged).
int ChangeAccessPassword();

// The patient card: the modal dialog (template 106) in which a patient is
// created or modified, its save, its checks and its items' reactions.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

// Parameter 1 modifies the current patient, 0 makes a new one. Ends with 1
// once saved, 0 otherwise; the main window is enabled again either way.
INT_PTR CALLBACK PatientCardProc(HWND card, UINT message, WPARAM wparam, LPARAM lparam);

// Copies the card into the current patient and inserts (create) or updates
// (modify) it in the open patient file; 1 when saved. A name of blanks saves
// nothing. A number taken meanwhile is replaced by the next free one; a code
// taken meanwhile shows the code-taken string and saves nothing.
int FinCreat(HWND card, int modify);
// The first name's first letter upper-cased (the whole name in Chinese,
// Japanese and Korean). A new patient whose name and first name another
// patient has gets the namesake chooser: 1 a patient was chosen and loaded,
// 0 cancel, 2 create anyway; otherwise 2.
int ConfirmNamesake(HWND card, int modify);
// The save button is enabled only while the trimmed name and code are both
// non-empty; a button losing the focus gives it to the name (to the code
// when the name is there).
void UpdateCardSaveButton(HWND card);
// The text limits of every card item that exists.
void SetCardFieldLimits(HWND card);

// The French social security helper for an item of fewer than 7 characters:
// sex digit, the birth year's last two digits and the month, 21 characters.
// Empty when the birth date text is no date.
std::string SocialSecurityStart(std::string_view title, std::string_view birth_date);
// A 21-character French number whose last two characters are the key: false
// when the key is not 97 - (the 13 digits before it mod 97). Anything else
// is not checked (true).
bool SocialSecurityKeyMatches(std::string_view text);

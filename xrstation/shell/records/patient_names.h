// Texts built from the fixed-width name fields of patient records. Every
// 20-character field is trimmed of blanks at both ends; results are plain
// terminated texts in the caller's buffer (at least 48 characters).
#pragma once

#include "patient_record.h"
#include "win/types.h"

// Name, one blank, first name (the blank is written even when a part is
// empty).
void JoinNameFirstName(LPSTR out, const char* name, const char* first_name);
// Title, a blank when the title is not empty, name, a blank when the text
// so far is not empty, first name. In a Western interface the first name's
// first character is upper-cased before it is trimmed.
void IdentityTextFromFields(LPSTR out, const char* title, const char* name,
                            const char* first_name);
void IdentityText(LPSTR out, const PatientIdentity* identity);
void CurrentPatientFullName(LPSTR out);
void CurrentPatientName(LPSTR out);
// The window's text (at most 79 characters) as a format with one "%s",
// filled with the current patient's name and first name.
void SetCaptionWithPatient(HWND window);

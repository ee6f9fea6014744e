/*
 * Builds display texts from the fixed-width name fields, either the current patient's or the
 * caller's, and puts the patient's name into window captions. Each text is joined as a string and
 * only then copied to the caller's buffer.
 */
#include "patient_names.h"

#include <cstring>
#include <string>

#include "language_code.h"
#include "message_boxes.h"
#include "patient_store.h"
#include "win/user.h"
#include "zw/codepage.h"

namespace {

std::string trimmed_field(const char* field, std::size_t size) {
    // A full field has no terminator, so the search for one stops at the field's size.
    std::string text(field, strnlen(field, size));
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Copies without a bound: the longest text is 3 + 1 + 20 + 1 + 20 characters and a terminator, 46
// bytes, within the 48 asked of callers.
void copy_out(LPSTR out, const std::string& text) {
    std::memcpy(out, text.c_str(), text.size() + 1);
}

} // namespace

void JoinNameFirstName(LPSTR out, const char* name, const char* first_name) {
    copy_out(out, trimmed_field(name, 20) + ' ' + trimmed_field(first_name, 20));
}

void IdentityTextFromFields(LPSTR out, const char* title, const char* name,
                            const char* first_name) {
    char first[20];
    // Works on a copy, so that the capital letter does not get into the patient record.
    std::memcpy(first, first_name, sizeof first);
    if (IsWesternLanguage())
        first[0] = static_cast<char>(zw::upper_1252(static_cast<unsigned char>(first[0])));
    std::string text = trimmed_field(title, 3);
    if (!text.empty()) text += ' ';
    text += trimmed_field(name, 20);
    if (!text.empty()) text += ' ';
    text += trimmed_field(first, sizeof first);
    copy_out(out, text);
}

void IdentityText(LPSTR out, const PatientIdentity* identity) {
    IdentityTextFromFields(out, identity->title, identity->name, identity->first_name);
}

void CurrentPatientFullName(LPSTR out) {
    IdentityText(out, &CurrentPatient.patient);
}

void CurrentPatientName(LPSTR out) {
    JoinNameFirstName(out, CurrentPatient.patient.name, CurrentPatient.patient.first_name);
}

void SetCaptionWithPatient(HWND window) {
    char format[80] = "";
    GetWindowText(window, format, sizeof format);
    // A caption without the placeholder is left alone, so one already filled is normally not
    // filled again.
    if (!std::strstr(format, "%s")) return;
    char name[48];
    CurrentPatientName(name);
    std::string caption = FormatWithText(format, name).substr(0, 79);
    SetWindowText(window, caption.c_str());
}

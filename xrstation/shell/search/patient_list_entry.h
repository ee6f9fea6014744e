// One patient as the search list, the namesake chooser, the printed list
// and the export files show it: fixed-width texts built from a patient
// record, and the orders the search list sorts them in.
#pragma once

#include <cstddef>
#include <string>

#include "patient_record.h"
#include "win/types.h"

#pragma pack(push, 1)
struct PatientListEntry {
    char code[6];             // trimmed, right-aligned
    char practice;            // '0' + practice number
    char title[3];            // trimmed, blank-padded
    char name[20];            // trimmed, blank-padded
    char first_name[20];      // trimmed, blank-padded
    char birth_date[10];      // in the interface's day/month order; blanks for none
    char social_security[20]; // as stored, control characters as blanks
    char number[5];           // decimal, zero-terminated when shorter
    char zero;
};
#pragma pack(pop)
static_assert(sizeof(PatientListEntry) == 86);
static_assert(offsetof(PatientListEntry, practice) == 6);
static_assert(offsetof(PatientListEntry, title) == 7);
static_assert(offsetof(PatientListEntry, name) == 10);
static_assert(offsetof(PatientListEntry, first_name) == 30);
static_assert(offsetof(PatientListEntry, birth_date) == 50);
static_assert(offsetof(PatientListEntry, social_security) == 60);
static_assert(offsetof(PatientListEntry, number) == 80);
static_assert(offsetof(PatientListEntry, zero) == 85);

// The orders of the search list.
enum PatientListOrder { kOrderByCode = 0, kOrderByName = 1, kOrderBySocialSecurity = 2, kOrderByPractice = 3 };

PatientListEntry PatientListEntryOf(const PatientRecord& record);
// The entry of `CurrentPatient`.
void MakePatientListEntry(PatientListEntry* entry);
// An entry read back from a list item's text (at most 85 characters; the
// rest zero).
PatientListEntry PatientListEntryOfText(const char* text);

// What name order compares: the name trimmed and upper-cased, a blank, the
// first name trimmed with a capital initial and the rest in lower case,
// the whole then upper-cased.
std::string NameOrderText(const PatientListEntry& entry);
// Below zero, zero or above zero as `a` sorts before, with or after `b` in
// the order: code, social security number and practice as bytes, name
// order texts by the user locale's comparison.
int ComparePatientListEntries(const PatientListEntry& a, const PatientListEntry& b, int order);
// The same for name order on texts made beforehand.
int CompareNameOrderTexts(const std::string& a, const std::string& b);

// The field trimmed of blanks at both ends (up to a zero byte).
std::string EntryField(const char* field, std::size_t size);
// "code;practice;name first name;birth date;social security;number;" with
// CR LF, each field trimmed; the line's length. `out` holds at least 128
// characters.
int FormatExportLine(const PatientListEntry* entry, LPSTR out);
std::string ExportLine(const PatientListEntry& entry);

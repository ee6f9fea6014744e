// The patient's age from a birth date text and the local clock, its text for
// the card and the panel, and a stored telephone number as shown there.
#pragma once

#include <cstdint>

#include "win/types.h"

// `date` holds day, month and year separated by one character each
// ("dd/mm/yy" or "dd/mm/yyyy"); a year from 0 to 99 counts from 1900.
// Years in the low 16 bits, months in the high 16 bits; a birth date still
// to come gives 0. On the last day of the current month every birth day
// counts as reached.
std::uint32_t PatientAge(LPCSTR date);
// "(26 years 3 months)", "(  5 years)", "( 4 months )" or an empty text,
// with the language library's years and months words. `out` holds at least
// 64 characters.
void AgeText(LPCSTR date, LPSTR out);
// The stored telephone (`length` characters) trimmed, brought to the
// ten-digit form with the patient's post code when it is not in it already
// (kept as it is when that fails), then unpacked for display into `out`.
void PhoneDisplayText(LPCSTR stored, int length, LPSTR out, int out_size, LPCSTR post_code);

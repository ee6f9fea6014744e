// A free code for the patient card when the typed one belongs to another
// patient.
#pragma once

#include <cstdint>

#include "patient_record.h"

// Open file. The first number from the next free patient number on, below
// 99999, whose decimal text is no patient's code; 0 when there is none.
std::int32_t FirstFreeCodeNumber();
// Open file. Puts that number's text in the record's code, right-aligned. A
// new patient also takes it as its number and payer number; an existing
// patient keeps both, since its number is the file's unchangeable key.
// The number proposed, 0 when there is none (the record is then unchanged).
std::int32_t ProposeFreeCode(PatientRecord& record, bool modify);

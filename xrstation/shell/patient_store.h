// The patient file and the current patient.
#pragma once

#include <cstdint>

// 0 means no patient.
extern std::int32_t CurrentPatientNumber;

// Opens the patient file (creating it on the user's word when missing) and
// steps to the next patient; 1 when a patient became current.
int NextPatient();
// Leaves the program with no current patient.
void ClearCurrentPatient();

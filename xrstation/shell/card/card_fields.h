// Record fields as the patient card shows and stores them where the shown
// form differs from the stored one: the region and postal code item, and
// the new patient as its own payer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "patient_record.h"

// The region and postal code item's text. In "FRC" and "ENC" (mask
// "XX X9X 9X9") and "ENU" (mask "XX 99999 XXXX") the stored postal code
// holds no mask blanks: they are put in only here. Other interfaces show
// the region (2) and the postal code (10) right-aligned side by side.
std::string RegionPostalText(const PatientRecord& record);
// The inverse: the region from the first two characters, the postal code
// from what follows, without the mask's literal blanks in the masked
// interfaces (a '_' not typed becomes a blank). Saving what
// RegionPostalText showed leaves both fields unchanged.
void StoreRegionPostal(std::string_view text, PatientRecord& record);

// The patient pays for itself: the payer number becomes `number` and both
// dependant lists are emptied. 1.
int AffectePayeurAuPatient(PatientRecord& record, std::int32_t number);

// A record the card creates: the three values at the constants header's
// offsets 313, 317 and 321 go to the practice values, the ranges a new
// patient starts without are zeroed, the comment is blanks and the created
// marker 'N'. A header shorter than 325 bytes leaves the values at 0.
void PrepareNewPatientRecord(PatientRecord& record, std::span<const std::uint8_t> constants_header);

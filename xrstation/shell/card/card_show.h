// The patient's fields on the patient panel or the card, and back from the
// card into the record. Only the fields the card knows are written: every
// other byte of the record stays as it was.
#pragma once

#include "patient_record.h"
#include "win/types.h"

// The display options the fields follow: the FichePat flags (1 address
// shown, 2 telephones shown, 8 ten-digit telephones in the "FRA" interface)
// and NumSS (social security number stored packed).
struct CardDisplayOptions {
    int fiche_pat = 3;
    bool packed_social_security = false;
};

// Fills the target's items from `record` (items it lacks are skipped). A
// target without the comment item 118 (the panel) shows the address and
// telephones whatever the flags say and selects the patient's city and
// postal code in the city combo 109.
void ShowPatientFields(HWND target, const PatientRecord& record, const CardDisplayOptions& options);
// The options of the workstation's preferences.
CardDisplayOptions CurrentCardOptions();
// Fills the patient panel (for the main window) or the card from the
// current patient, and the photo of a target that has one; 1.
int ShowPatient(HWND window);
// The card's items into `record`: identity, practice, birth date, address,
// telephones, social security number, region and postal code; the 38 bytes
// at 972 and the scanner word are zeroed. A patient who is its own payer
// gets its identity copied into the payer block.
void ReadCardFields(HWND card, PatientRecord& record, const CardDisplayOptions& options);

// The patient file "CLIENTS.DAT" of the data folder and the one current
// patient record: creation, opening, the single-record lock taken before a
// change, the update, lookups by number, code and name, stepping in name or
// code order, and the next free patient number. The file is opened and
// closed around each action; functions marked "open file" need it open.
#pragma once

#include <cstdint>
#include <string_view>

#include "patient_record.h"
#include "record_manager_gate.h"

// The current patient; its number (0: none) is the program's current patient.
extern PatientRecord CurrentPatient;
extern PositionBlock ClientsPosBlock;
// The key buffer of every patient-file call: as long as the longest key.
extern char ClientsKeyBuffer[kPatientNameSize];
// The "SuivPrec" preference: 2 steps in code order, anything else in name order.
extern int PatientStepOrder;

// Creates the file at `path`; 1, or 0 after showing the status.
int CreeClients(LPCSTR path);
// Opens "CLIENTS.DAT" of the data folder, waiting out a file held elsewhere
// and creating a missing file on the user's word; 1 when open.
int OuvreClients();
void FermeClients();
// Drops every lock and open file of this workstation.
void ResetPatientFileAccess();

// Reads the current patient again with the waiting single-record lock; a
// record locked elsewhere is offered again while the user says Yes. 1 when locked.
int BloqueFiche();
// Writes the current patient and reads it back; 0, or the status after showing it.
int _updateClient();
void ClearCurrentPatient();

// Open file. By number into the current patient; next and previous then
// follow name order. 1 when found.
int ReadPatientByNumber(std::int32_t number);
// Open, read, close: the current number afterwards (0 when the file cannot be opened).
std::int32_t LoadPatient(std::int32_t number);
int FindPatientByNumber(std::int32_t number);
// Open file. The code as given, right-aligned, then left-aligned: the
// number found, else 0 with the current number cleared.
std::int32_t FindPatientByCode(std::string_view code);
std::int32_t LoadPatientByCode(std::string_view code);
// Open file. The first patient of that name whose first name matches
// without regard to case; its number, or 0.
std::int32_t FindNamesake(std::string_view name, std::string_view first_name);
void RereadCurrentPatient();
// Open file.
int IsPatientNumberFree(std::int32_t number);
int IsPatientCodeFree(std::string_view code);
int IsCodeAvailable(std::string_view code);
std::int32_t NextFreePatientNumber();

// Open file. One record-manager call on the patient file into
// `CurrentPatient` with `ClientsKeyBuffer` as key; the status, not shown.
int CallPatientFile(WORD operation, std::int8_t key_number);

// Steps to the next (1) or previous (0) patient in the preferred order; from
// no patient to the first or last. Past either end nothing changes. 1 when moved.
int _patsuivantPrecedent(int next);
int NextPatient();
int PreviousPatient();

// The alias index "CliIdx.dat" of the data folder: the suite's long patient
// identifiers mapped to patient numbers. Made without a question when missing.
#pragma once

#include <cstdint>
#include <string_view>

#include "patient_record.h"
#include "record_manager_gate.h"

extern PositionBlock AliasPosBlock;
extern AliasRecord AliasBuffer;

// Creates the index at `path`; 1, or 0 after showing the status.
int CreeIdxClients(LPCSTR path);
int OpenAliasIndex();
void CloseAliasIndex();
// Index open: the number of the alias as given, else trimmed; 0 when unknown.
std::int32_t FindAlias(std::string_view text);
// Open, find, close.
std::int32_t AliasToNumber(std::string_view alias);
// The alias's number; an unknown alias gets the next free patient number. An
// alias whose number already has another alias replaces it. 0 on failure.
std::int32_t AliasToNumberOrCreate(std::string_view alias);
void DeleteAlias(std::string_view alias);

// The large patient files of the benchmarks, made through the record
// manager once and kept while they hold the patients asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "patient_record.h"

// The record count of a patient file; -1 when it cannot be read.
std::int32_t PatientFileRecordCount(const std::string& path);

// Makes `path` (a Windows path) with the records record_of(1) to
// record_of(count), unless it holds `count` records already; false when
// it cannot.
bool MakePatientFile(const std::string& path, std::int32_t count,
                     const std::function<PatientRecord(std::int32_t)>& record_of);

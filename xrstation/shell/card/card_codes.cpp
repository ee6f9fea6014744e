/*
 * Probes numbers upwards one at a time until the lookup finds one that is no patient's code, then
 * writes it as text padded to the full width of the code field.
 */
#include "card_codes.h"

#include <cstring>
#include <string>

#include "patient_store.h"
#include "record_file_access.h"

namespace {
constexpr std::int32_t kNumberLimit = 99999;
}

std::int32_t FirstFreeCodeNumber() {
    // The last number tried is 99998; a start of 0 or less skips the loop.
    for (std::int32_t n = NextFreePatientNumber(); n > 0 && n < kNumberLimit; ++n)
        if (IsPatientCodeFree(std::to_string(n))) return n;
    return 0;
}

std::int32_t ProposeFreeCode(PatientRecord& record, bool modify) {
    const std::int32_t n = FirstFreeCodeNumber();
    if (n == 0) return 0;
    const std::string code = AlignedText(std::to_string(n), sizeof record.code, true);
    std::memcpy(record.code, code.data(), sizeof record.code);
    if (!modify) {
        record.patient.number = n;
        record.payer.number = n;
    }
    return n;
}

/*
 * Converts the region and postal code between two record fields and the single text of the card's
 * item, and fills in what a new record starts with. Showing and storing take their positions from
 * the same mask, chosen by the interface language, so one undoes the other. Record fields have a
 * fixed width and need no terminator, so texts are brought to the exact width before they are
 * copied in.
 */
#include "card_fields.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "language_code.h"

namespace {

// Positions of the postal characters in the masked item, after the region
// and its blank.
struct PostalMask {
    std::size_t first_start, first_length, second_start, second_length;
};

// Null means an interface without a mask; both callers then use the plain layout of region
// followed by postal code.
const PostalMask* MaskOfInterface() {
    static constexpr PostalMask kCanada{3, 3, 7, 3};       // "XX X9X 9X9"
    static constexpr PostalMask kUnitedStates{3, 5, 9, 4}; // "XX 99999 XXXX"
    if (IsCanadianFrench() || IsCanadianEnglish()) return &kCanada;
    if (IsUsEnglish()) return &kUnitedStates;
    return nullptr;
}

// A fixed-width field up to its first zero byte, as a "%.*s" reads it.
std::string_view Field(const char* field, std::size_t size) {
    return {field, strnlen(field, size)};
}

// The result is exactly `width` characters long, which the copies into the record rely on. The
// text is cut first, so the subtraction for the padding cannot wrap below zero.
std::string Padded(std::string_view text, std::size_t width, bool right) {
    text = text.substr(0, width);
    std::string pad(width - text.size(), ' ');
    return right ? pad + std::string(text) : std::string(text) + pad;
}

// substr throws when the start lies past the end, so a text shorter than the mask gives an empty
// part instead.
std::string_view Part(std::string_view text, std::size_t start, std::size_t length) {
    return start < text.size() ? text.substr(start, length) : std::string_view();
}

} // namespace

std::string RegionPostalText(const PatientRecord& record) {
    char region[2];
    std::memcpy(region, &record.region_code, sizeof region);
    const std::string_view region_text = Field(region, sizeof region);
    const std::string_view postal = Field(record.postal_code, sizeof record.postal_code);
    const PostalMask* mask = MaskOfInterface();
    if (!mask) return Padded(region_text, 2, true) + Padded(postal, 10, true);
    // With the Canadian mask, region "QC" and postal code "H3Z2Y7" become "QC H3Z 2Y7"; with the
    // United States one, "NY" and "100011234" become "NY 10001 1234".
    return Padded(region_text, 2, false) + " " +
           Padded(Part(postal, 0, mask->first_length), mask->first_length, false) + " " +
           Padded(Part(postal, mask->first_length, mask->second_length), mask->second_length,
                  false);
}

void StoreRegionPostal(std::string_view text, PatientRecord& record) {
    const std::string region = Padded(Part(text, 0, 2), 2, false);
    std::string postal;
    if (const PostalMask* mask = MaskOfInterface()) {
        // Skips the blank between the groups: in "QC H3Z 2Y7" the parts start at 3 and 7 and join
        // to "H3Z2Y7".
        postal =
            Padded(Part(text, mask->first_start, mask->first_length), mask->first_length, false) +
            std::string(Part(text, mask->second_start, mask->second_length));
        std::replace(postal.begin(), postal.end(), '_', ' ');
    } else {
        postal = std::string(Part(text, 2, 10));
    }
    // Blanks fill the rest of the field, so a shorter code leaves nothing of the previous one
    // behind.
    postal = Padded(postal, sizeof record.postal_code, false);
    std::memcpy(&record.region_code, region.data(), sizeof record.region_code);
    std::memcpy(record.postal_code, postal.data(), sizeof record.postal_code);
}

int AffectePayeurAuPatient(PatientRecord& record, std::int32_t number) {
    record.payer.number = number;
    std::memset(record.dependants_1_5, 0, sizeof record.dependants_1_5);
    std::memset(record.dependants_6_10, 0, sizeof record.dependants_6_10);
    return 1;
}

void PrepareNewPatientRecord(PatientRecord& record, std::span<const std::uint8_t> header) {
    static constexpr std::size_t kValueOffsets[3] = {313, 317, 321};
    for (std::size_t i = 0; i < 3; ++i) {
        std::int32_t value = 0;
        // Each value is taken only if the header reaches its end: 320 bytes give the first value
        // and leave the other two at 0. The bytes are copied because these offsets are not aligned
        // for a 32-bit read.
        if (header.size() >= kValueOffsets[i] + sizeof value)
            std::memcpy(&value, header.data() + kValueOffsets[i], sizeof value);
        std::memcpy(reinterpret_cast<char*>(&record) + offsetof(PatientRecord, practice_values) +
                        i * sizeof value,
                    &value, sizeof value);
    }
    // FinCreat calls this after reading the card into the record, so whatever is cleared here
    // replaces what the card put there.
    std::memset(record.zeroed_66, 0, sizeof record.zeroed_66);
    std::memset(record.zeroed_74, 0, sizeof record.zeroed_74);
    std::memset(record.zeroed_94, 0, sizeof record.zeroed_94);
    std::memset(record.zeroed_114, 0, sizeof record.zeroed_114);
    record.zeroed_370 = 0;
    std::memset(record.zeroed_410, 0, sizeof record.zeroed_410);
    record.zeroed_422 = 0;
    std::memset(record.zeroed_424, 0, sizeof record.zeroed_424);
    std::memset(record.zeroed_596, 0, sizeof record.zeroed_596);
    std::memset(record.zeroed_788, 0, sizeof record.zeroed_788);
    std::memset(record.comment, ' ', sizeof record.comment);
    record.created_marker = 'N';
}

// The records of the patient file "CLIENTS.DAT" and of its alias index
// "CliIdx.dat", byte for byte as the suite's other programs read them, with
// the file descriptions both files are created with. Texts are fixed-width,
// not terminated; integers little-endian. The "kept" ranges belong to other
// programs of the suite: updates rewrite them as they were read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "record_file_spec.h"

#pragma pack(push, 1)
// A patient's number and name, blank-padded.
struct PatientIdentity {
    std::int32_t number;
    char title[3];
    char name[20];
    char first_name[20];
};

struct PatientRecord {
    char code[6];            // key 2, stored right-aligned by the card
    PatientIdentity patient; // number: key 0 (1 to 99999); name: key 1
    std::uint16_t practice;  // the card stores 1 when it reads 0
    std::uint8_t kept_55[11];
    std::uint8_t zeroed_66[8];
    std::uint8_t zeroed_74[20];
    std::uint8_t zeroed_94[20];
    std::uint8_t zeroed_114[10];
    std::int16_t full_mouth[20]; // kept for the full-mouth layouts
    std::uint16_t scanner_word;
    char address1[30];
    char address2[30];
    char post_code[5];
    char city[30];
    char phone1[18];
    char phone2[18];
    std::uint8_t kept_297[17];
    char social_security[20];
    std::int32_t practice_values[3]; // copied from the practice constants at creation
    std::uint8_t kept_346[24];
    std::uint16_t zeroed_370;
    std::uint8_t kept_372[30];
    std::int32_t birth_date; // packed date, 0 for none
    std::uint8_t kept_406[4];
    std::int32_t zeroed_410[3];
    std::uint16_t zeroed_422;
    std::int32_t zeroed_424[3];
    std::uint8_t kept_436;
    char comment_marker; // 'O' once the notes window set the comment
    char created_marker; // 'N' at creation
    PatientIdentity payer;
    std::int32_t dependants_1_5[5]; // 0 for a free slot
    char postal_code[10];
    char phone1_extension[10];
    char phone2_extension[10];
    char comment[60];
    std::uint8_t zeroed_596[188];
    std::uint8_t kept_784[4];
    std::uint8_t zeroed_788[152];
    std::uint8_t kept_940[5];
    std::int32_t dependants_6_10[5];
    std::uint16_t region_code;
    std::uint8_t kept_967[5];
    std::uint8_t zeroed_972[38]; // zeroed at every save from the card
};

// A record of "CliIdx.dat": the suite's long identifier of a patient (zero
// bytes after it) and the patient's number.
struct AliasRecord {
    char alias[128];
    std::int32_t number;
};
#pragma pack(pop)

static_assert(sizeof(PatientIdentity) == 47);
static_assert(offsetof(PatientIdentity, number) == 0);
static_assert(offsetof(PatientIdentity, title) == 4);
static_assert(offsetof(PatientIdentity, name) == 7);
static_assert(offsetof(PatientIdentity, first_name) == 27);

static_assert(sizeof(PatientRecord) == 1010);
static_assert(offsetof(PatientRecord, code) == 0);
static_assert(offsetof(PatientRecord, patient.number) == 6);
static_assert(offsetof(PatientRecord, patient.title) == 10);
static_assert(offsetof(PatientRecord, patient.name) == 13);
static_assert(offsetof(PatientRecord, patient.first_name) == 33);
static_assert(offsetof(PatientRecord, practice) == 53);
static_assert(offsetof(PatientRecord, kept_55) == 55);
static_assert(offsetof(PatientRecord, zeroed_66) == 66);
static_assert(offsetof(PatientRecord, zeroed_74) == 74);
static_assert(offsetof(PatientRecord, zeroed_94) == 94);
static_assert(offsetof(PatientRecord, zeroed_114) == 114);
static_assert(offsetof(PatientRecord, full_mouth) == 124);
static_assert(offsetof(PatientRecord, scanner_word) == 164);
static_assert(offsetof(PatientRecord, address1) == 166);
static_assert(offsetof(PatientRecord, address2) == 196);
static_assert(offsetof(PatientRecord, post_code) == 226);
static_assert(offsetof(PatientRecord, city) == 231);
static_assert(offsetof(PatientRecord, phone1) == 261);
static_assert(offsetof(PatientRecord, phone2) == 279);
static_assert(offsetof(PatientRecord, kept_297) == 297);
static_assert(offsetof(PatientRecord, social_security) == 314);
static_assert(offsetof(PatientRecord, practice_values) == 334);
static_assert(offsetof(PatientRecord, kept_346) == 346);
static_assert(offsetof(PatientRecord, zeroed_370) == 370);
static_assert(offsetof(PatientRecord, kept_372) == 372);
static_assert(offsetof(PatientRecord, birth_date) == 402);
static_assert(offsetof(PatientRecord, kept_406) == 406);
static_assert(offsetof(PatientRecord, zeroed_410) == 410);
static_assert(offsetof(PatientRecord, zeroed_422) == 422);
static_assert(offsetof(PatientRecord, zeroed_424) == 424);
static_assert(offsetof(PatientRecord, kept_436) == 436);
static_assert(offsetof(PatientRecord, comment_marker) == 437);
static_assert(offsetof(PatientRecord, created_marker) == 438);
static_assert(offsetof(PatientRecord, payer) == 439);
static_assert(offsetof(PatientRecord, dependants_1_5) == 486);
static_assert(offsetof(PatientRecord, postal_code) == 506);
static_assert(offsetof(PatientRecord, phone1_extension) == 516);
static_assert(offsetof(PatientRecord, phone2_extension) == 526);
static_assert(offsetof(PatientRecord, comment) == 536);
static_assert(offsetof(PatientRecord, zeroed_596) == 596);
static_assert(offsetof(PatientRecord, kept_784) == 784);
static_assert(offsetof(PatientRecord, zeroed_788) == 788);
static_assert(offsetof(PatientRecord, kept_940) == 940);
static_assert(offsetof(PatientRecord, dependants_6_10) == 945);
static_assert(offsetof(PatientRecord, region_code) == 965);
static_assert(offsetof(PatientRecord, kept_967) == 967);
static_assert(offsetof(PatientRecord, zeroed_972) == 972);

static_assert(sizeof(AliasRecord) == 132);
static_assert(offsetof(AliasRecord, alias) == 0);
static_assert(offsetof(AliasRecord, number) == 128);

// Keys of "CLIENTS.DAT".
inline constexpr std::int8_t kPatientNumberKey = 0;
inline constexpr std::int8_t kPatientNameKey = 1;
inline constexpr std::int8_t kPatientCodeKey = 2;
inline constexpr std::size_t kPatientCodeSize = sizeof(PatientRecord::code);
inline constexpr std::size_t kPatientNameSize = sizeof(PatientIdentity::name);

// Keys of "CliIdx.dat".
inline constexpr std::int8_t kAliasTextKey = 0;
inline constexpr std::int8_t kAliasNumberKey = 1;

inline constexpr RecordFileSpec kPatientFileSpec = MakeFileSpec(
    sizeof(PatientRecord), 1536, 0,
    {{7, 4, kKeyBinary}, {14, 20, kKeyDuplicates | kKeyModifiable}, {1, 6, kKeyModifiable}});

inline constexpr RecordFileSpec kAliasIndexSpec =
    MakeFileSpec(sizeof(AliasRecord), 1536, kFileVariableLength,
                 {{1, 128, kKeyModifiable}, {129, 4, kKeyBinary | kKeyModifiable}});

// The patients' photo files of the data folder: "PHOTOS.DAT", one record per
// patient naming up to four photo files, and "PHOTOCAB.DAT", which practices
// of the installation see each patient's photo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "win/types.h"

inline constexpr std::size_t kPhotoPathSize = 260;
inline constexpr int kPhotoSlots = 4;

#pragma pack(push, 1)
struct PhotoRecord {
    std::int32_t patient_number;             // key 0
    char paths[kPhotoSlots][kPhotoPathSize]; // terminated or blank-padded; slot 0 shown
};
struct PhotoMaskRecord {
    std::int32_t patient_number; // key 0
    // One bit per practice p (1 to 256): byte 31 - (p - 1) / 8, bit (p - 1) % 8.
    // A set bit shows the photo to that practice.
    std::uint8_t mask[32];
};
#pragma pack(pop)
static_assert(sizeof(PhotoRecord) == 1044);
static_assert(offsetof(PhotoRecord, paths) == 4);
static_assert(sizeof(PhotoMaskRecord) == 36);
static_assert(offsetof(PhotoMaskRecord, mask) == 4);

// LoadPhotoRecord's block: the record and one byte more, always zero, so
// that slot 3 ends with a terminator whatever the file held.
inline constexpr std::size_t kPhotoRecordBlockSize = sizeof(PhotoRecord) + 1;

// The visibility mask of the current patient: all ones until a mask record
// is read.
extern std::uint8_t PhotoMask[32];

// Where practice p's bit lies in a mask (p from 1 to 256).
struct MaskBit {
    int byte;
    std::uint8_t bit;
};
constexpr MaskBit PracticeMaskBit(int practice) {
    return {31 - (practice - 1) / 8, static_cast<std::uint8_t>(1u << ((practice - 1) % 8))};
}

// The record of the patient, in a new moveable block of
// kPhotoRecordBlockSize bytes whose control bytes in the paths are blanks,
// or null (number 0, no file, no record). Loads the current patient's mask
// too. The caller frees the block.
HGLOBAL LoadPhotoRecord(long patient);
// Reads the current patient's mask (all ones without a record); 1 when a
// record was read.
int LoadPhotoMask();
// Hides (hide nonzero) or shows the patient's photo to the current
// practice, creating "PHOTOCAB.DAT" when missing; 1 when written. The slot
// is not used: one mask serves every slot.
int SavePhotoMask(long patient, int slot, int hide);
// Empties the slot; the record goes when no slot is left. 1 when done.
int RemovePatientPhoto(long patient, int slot);
// 1 when the current practice's bit is set in the current mask.
int IsPhotoShown();

// A path as recorded: its first character becomes '@' when it is the
// drive letter of the video image root.
std::string PhotoPathForRecord(std::string_view path);
// A recorded path with its leading '@' replaced by that drive letter.
std::string ResolvePhotoPath(std::string_view path);
// The path of a recorded slot: its bytes up to the first zero (260 at most),
// without trailing blanks, '@' resolved.
std::string RecordedPhotoPath(const char (&slot)[kPhotoPathSize]);
// Writes `path` into slot 0 of the patient's record, creating the file when
// missing; 1 when stored.
int WritePhotoRecord(long patient, std::string_view path);

// Reading a radiograph file's information into its RadioInfo record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "radio_info.h"
#include "radio_tiff.h"

namespace radfiles {

using CodePageConverter = void (*)(std::uint8_t* bytes, std::size_t n);

// Fills the record from the file's first directory (read as little-endian
// whatever the file says): size and kind, compression, the Make record
// (adjustments, flags, orientation, archived mark, level byte when
// `full_record`), the Model record (tooth and texts, converted from OEM by
// `oem_to_ansi`) and the drawings, whose objects are handed back in
// `drawings` with the top bit of their word at byte 16 cleared. Fields the
// file does not hold keep their values. False for a record without its
// signature or a short header or directory.
bool ReadRadioInfo(ByteSource& file, RadioInfo& record, bool full_record,
                   CodePageConverter oem_to_ansi, std::vector<std::vector<std::uint8_t>>& drawings);

// The kind byte a stored width gives: 0 for 80, 1 for 160, 3 for 512, else 2.
std::uint8_t RadioKindForWidth(std::uint16_t width);

// The rules of the Make record, which may be shorter than 32 bytes
// (`count` of them stored, the rest zero): "C-" records give the
// adjustments and flags, "AR" records with byte 5 zero the archived mark;
// any record gives the orientation (bit 7 of byte 2) and, for a full record
// block, the level byte (0 for an 8-byte record).
void ApplyMakeRecord(const Record32& make, std::uint32_t count, RadioInfo& record,
                     bool full_record);
// The Model record: tooth digits as stored, texts converted from OEM.
void ApplyModelRecord(Record32 model, RadioInfo& record, CodePageConverter oem_to_ansi);
// The drawings block at `at` (`length` bytes): sets the stored object count
// and hands back the objects that fit, the top bit of their word at byte 16
// cleared. Nothing happens without the block's signature.
void ReadFreeDrawBlock(ByteSource& file, std::uint64_t at, std::uint64_t length, RadioInfo& record,
                       std::vector<std::vector<std::uint8_t>>& drawings);

// The first 32 bytes of the file's Make record (zero-filled past its
// count); false when the file has none or it cannot be read.
bool ReadTiffMakeRecord(ByteSource& file, Record32& make);
// True for the Make record of an archive stub ("AR", grey or colour).
inline bool IsStubMakeRecord(const Record32& make) {
    return make[0] == 'A' && make[1] == 'R';
}

// The record of an older GIF or PCX radiograph: its size (a width of 150 is
// read as 160) and kind, the tooth digits it stores, blank texts, neutral
// adjustments, not archived, uncompressed.
void FillOldFormatInfo(RadioInfo& record, unsigned width, unsigned height, const char tooth[2]);

} // namespace radfiles

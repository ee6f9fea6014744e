// Reading a radiograph file's information into its RadioInfo record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "radio_info.h"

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

} // namespace radfiles

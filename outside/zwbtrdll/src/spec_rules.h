// What makes a file description acceptable to create a file from, and to
// trust when a file is opened.
#pragma once

#include <span>

#include "status.h"
#include "zwbtr/file_spec.h"

namespace zwbtr {

inline constexpr std::uint16_t kMaxPageSize = 16384;
inline constexpr std::uint16_t kPageSizeUnit = 512;
inline constexpr std::uint16_t kMaxKeyLength = 255;

Status check_spec(const FileSpec& spec);

// The length rules of a record written to a file of this description:
// exactly the record length for fixed-length files, at least the fixed part
// for variable-length files.
bool record_length_fits(const FileSpec& spec, std::size_t length);

} // namespace zwbtr

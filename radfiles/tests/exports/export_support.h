// Helpers of the tests of the library's exports: records, packed bitmaps,
// Windows folders, and the outside libraries put in and out of the program
// folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "radio_info.h"
#include "support/test_files.h"
#include "win/memory.h"
#include "win/types.h"

namespace radfiles::test {

// A fresh folder on drive C: ("C:\\<name>"), empty; returns its Windows path
// with a trailing backslash.
std::string windows_folder(const std::string& name);
std::filesystem::path linux_path(const std::string& windows_path);

// A new record block: zero-filled, signed, with the bitmap marker when asked.
HGLOBAL new_record(bool bitmap_marker = true, std::size_t size = radio_info::kSize);
RadioInfo read_record(HGLOBAL h);
void write_record(HGLOBAL h, const RadioInfo& r);

// An 8-bit packed bitmap with a grey table, rows bottom-up; pixel (x, y)
// counted from the top is `value(x, y)`.
HGLOBAL make_grey_dib(int width, int height, std::int32_t pels_per_metre = 0);
std::uint8_t grey_value(int x, int y);

Bytes block_bytes(HGLOBAL h);
HGLOBAL block_of(const Bytes& bytes);

// The outside libraries: copies of the tests' stand-ins placed in (or taken
// out of) the program folder under their Windows names. The library keeps
// a library it loaded until it is told to let go.
void place_fake_jpeg();
void place_fake_messages();
void remove_outside_libraries();

// Message boxes shown since the last clear.
struct Shown {
    std::string caption, text;
    std::uint32_t owner, flags;
};
std::vector<Shown> message_boxes();
void clear_message_boxes();

} // namespace radfiles::test

// Helpers of the tests of the library's exports: records, packed bitmaps,
// Windows folders, and the outside libraries put in and out of the program
// folder.
#pragma once

#include <array>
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

// A 24-bit packed bitmap, rows bottom-up; pixel (x, y) counted from the top
// is rgb_value(x, y) as red, green, blue. `colours_used` entries of colour
// table come before the pixels.
HGLOBAL make_rgb_dib(int width, int height, std::uint32_t colours_used = 0);
std::array<std::uint8_t, 3> rgb_value(int x, int y);

// The last-write time of a file, and all three set at once.
FILETIME write_time(const std::string& windows_path);
void set_times(const std::string& windows_path, const FILETIME& created, const FILETIME& accessed,
               const FILETIME& written);
FILETIME filetime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);
SYSTEMTIME calendar(const FILETIME& t);

Bytes block_bytes(HGLOBAL h);
HGLOBAL block_of(const Bytes& bytes);

// The record and the thumbnail of a stored file, read through the exports.
RadioInfo stored_info(const std::string& windows_path);
Bytes stored_thumbnail(const std::string& windows_path);

// The outside libraries: copies of the tests' stand-ins placed in (or taken
// out of) the program folder under their Windows names. The library keeps
// a library it loaded until it is told to let go. place_library copies a
// library built into the program folder's parent ("bin/") into the program
// folder as `windows_name`, a new file each time.
void place_library(const char* built_name, const char* windows_name);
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

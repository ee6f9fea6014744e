// The memory card's rules apart from any window or file: the camera's
// 28-byte file entries read within their fields, size classes, how many
// numbered copies of the master files a card holds and their names, the
// remaining-time text of a preparation, the image count a card shows, and
// how an image file's header sizes the block read from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "digicam_usb.h"
#include "win/bitmap_types.h"
#include "win/types.h"

namespace camcapture::card {

using digicam_usb::CardFileEntry;
using digicam_usb::CardInfo;

inline constexpr DWORD kHiddenAttribute = digicam_usb::kCardHidden;
// Copies are numbered in four digits.
inline constexpr std::uint64_t kMostCopies = 9999;

// The entry's name (at most 8 bytes) and extension (at most 3), read up to
// their NUL or their field's end; trailing blanks kept.
std::string entry_name(const CardFileEntry& entry);
std::string entry_extension(const CardFileEntry& entry);
// The name without the blanks that pad it.
std::string_view without_padding(std::string_view name);
// Whether two names are the same file name: case and padding ignored.
bool same_name(std::string_view a, std::string_view b);
// A new entry; a name longer than 8 or an extension longer than 3 is refused.
std::optional<CardFileEntry> make_entry(std::string_view name, std::string_view extension,
                                        DWORD attributes, DWORD size = 0);

// The card's size class in MB from its bytes: 8, 16, ... 8192 for cards up
// to those sizes, else the MB value; 0 for less than 1 MB.
std::uint64_t size_class(std::uint64_t bytes);

// The bytes a file of `size` counts on a card of `cluster` bytes: one
// cluster more than it needs when it fills its last cluster exactly.
std::uint64_t counted_size(std::uint64_t size, std::uint64_t cluster);
// The number of copies of the master files that `space` holds (space first
// rounded down to whole clusters), at most kMostCopies; 0 without a cluster
// size, space or master files.
std::uint64_t copy_count(std::uint64_t space, std::uint64_t cluster,
                         std::span<const std::uint64_t> master_sizes);

// Name of copy k of a master file on a drive: base, k in 4 digits, ".",
// extension ("I0001.cam").
std::string drive_copy_name(std::string_view base, std::uint64_t k, std::string_view extension);
// The 8-character name of copy k on the camera's card; nullopt when the
// base leaves no room for the 4 digits.
std::optional<std::string> camera_copy_name(std::string_view base, std::uint64_t k);

// A master file name split at its last "."; nullopt without one.
struct SplitName {
    std::string base, extension;
};
std::optional<SplitName> split_name(std::string_view file_name);

// The time left of a preparation after `elapsed_ms` spent on the copies
// down to copy `k` (counting down from `copies`, `files` master files per
// copy); 0 when the estimate is already reached.
std::uint64_t remaining_ms(std::uint64_t elapsed_ms, std::uint64_t k, std::uint64_t copies,
                           std::uint64_t files);
// "( 01h 30m 00s )", "( 1 min  30 sec )" or "( < 1 min )"; empty for 0.
std::string remaining_time_text(std::uint64_t remaining_ms);

// The number of ".cam" images a card shows: its count when their numbers
// (read after each name's first character) run from 1 without a gap,
// else nullopt.
std::optional<int> gapless_image_count(std::span<const std::string> cam_names);

// Where an image file's pixels go: a block of `block_bytes` (header,
// colours, rows) with the pixels at `pixel_offset`. nullopt for a header
// that is not a 40-byte header of 8, 16, 24 or 32 bits with sides of at
// most 16384 pixels and at most 256 colours.
struct ImageLayout {
    std::size_t block_bytes;
    std::size_t pixel_offset;
};
std::optional<ImageLayout> image_layout(const BITMAPINFOHEADER& header);

// The language offset of the library's strings from the user's abbreviated
// language name ("FRA", "DEU"...): 4000 French, 3000 German, 1000 Italian,
// 2000 Spanish, 5000 Portuguese, else 0.
int string_offset_for(std::string_view abbreviated_language);

} // namespace camcapture::card

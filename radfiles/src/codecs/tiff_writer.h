// Pieces every TIFF writer of the library shares: a little-endian byte
// writer, directory entries and the radiograph directory template.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "byte_order.h"

namespace radfiles {

// Appends little-endian fields to a growing file image.
class LeWriter {
  public:
    explicit LeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    std::uint32_t pos() const { return static_cast<std::uint32_t>(out_.size()); }
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) {
        std::uint8_t b[2];
        store_le16(b, v);
        out_.insert(out_.end(), b, b + 2);
    }
    void u32(std::uint32_t v) {
        std::uint8_t b[4];
        store_le32(b, v);
        out_.insert(out_.end(), b, b + 4);
    }
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void text(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    void patch_u32(std::uint32_t at, std::uint32_t v) { store_le32(out_.data() + at, v); }
    std::vector<std::uint8_t>& buffer() { return out_; }

  private:
    std::vector<std::uint8_t>& out_;
};

// One directory entry to write. SHORT values stand in the first two bytes
// of the value field, the other two zero.
struct IfdEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;
};

// The little-endian header: "II", 42, the first directory's offset.
void write_header(LeWriter& w, std::uint32_t first_directory);
void write_entry(LeWriter& w, const IfdEntry& e);
void write_entries(LeWriter& w, std::span<const IfdEntry> entries);
// A directory with no directory after it: its entry count, the entries and
// a zero offset.
void write_last_directory(LeWriter& w, std::span<const IfdEntry> entries);
// The XResolution and YResolution values, each a RATIONAL over 1.
void write_resolutions(LeWriter& w, std::uint32_t x, std::uint32_t y);
// The BitsPerSample values of an RGB image: 8, 8, 8.
void write_rgb_bits_per_sample(LeWriter& w);
// Rewrites the entries over the ones written at `at`.
void patch_entries(std::vector<std::uint8_t>& file, std::uint32_t at,
                   std::span<const IfdEntry> entries);

// Tags of the radiograph directories.
enum Tag : std::uint16_t {
    kTagNewSubfileType = 254,
    kTagImageWidth = 256,
    kTagImageLength = 257,
    kTagBitsPerSample = 258,
    kTagCompression = 259,
    kTagPhotometric = 262,
    kTagDocumentName = 269,
    kTagMake = 271,
    kTagModel = 272,
    kTagStripOffsets = 273,
    kTagSamplesPerPixel = 277,
    kTagRowsPerStrip = 278,
    kTagStripByteCounts = 279,
    kTagXResolution = 282,
    kTagYResolution = 283,
    kTagPlanarConfiguration = 284,
    kTagFreeOffsets = 288,
    kTagFreeByteCounts = 289,
    kTagResolutionUnit = 296,
    kTagPredictor = 317,
    kTagColorMap = 320,
    kTagJpegInterchangeFormat = 513,
};

// The first directory of every file the library writes, in the order
// written (not ascending: Predictor comes before ResolutionUnit, and the
// resolutions follow them), with the initial values every write starts from.
using RadioIfd = std::array<IfdEntry, 20>;
inline constexpr RadioIfd kRadioIfdTemplate = {{
    {kTagNewSubfileType, kTypeLong, 1, 0},   {kTagImageWidth, kTypeLong, 1, 0},
    {kTagImageLength, kTypeLong, 1, 0},      {kTagBitsPerSample, kTypeShort, 1, 8},
    {kTagCompression, kTypeShort, 1, 1},     {kTagPhotometric, kTypeShort, 1, 1},
    {kTagDocumentName, kTypeAscii, 1, 0},    {kTagMake, kTypeAscii, 1, 0},
    {kTagModel, kTypeAscii, 1, 0},           {kTagStripOffsets, kTypeLong, 1, 0},
    {kTagSamplesPerPixel, kTypeShort, 1, 1}, {kTagRowsPerStrip, kTypeLong, 1, 0},
    {kTagStripByteCounts, kTypeLong, 1, 0},  {kTagPlanarConfiguration, kTypeShort, 1, 1},
    {kTagPredictor, kTypeShort, 1, 2},       {kTagResolutionUnit, kTypeLong, 1, 2},
    {kTagXResolution, kTypeRational, 1, 0},  {kTagYResolution, kTypeRational, 1, 0},
    {kTagFreeOffsets, kTypeLong, 1, 0},      {kTagFreeByteCounts, kTypeLong, 1, 0},
}};

// Sets the count and value of the template entry with this tag.
void set_entry(RadioIfd& ifd, std::uint16_t tag, std::uint32_t count, std::uint32_t value);

// Differences each row horizontally in place: from the second byte on, each
// byte becomes itself minus the byte before it (before differencing),
// modulo 256; `step` is the distance between samples of one channel.
void DifferenceRows(std::span<std::uint8_t> rows, std::size_t row_bytes, unsigned step = 1);
// Undoes DifferenceRows.
void UndifferenceRows(std::span<std::uint8_t> rows, std::size_t row_bytes, unsigned step = 1);

} // namespace radfiles

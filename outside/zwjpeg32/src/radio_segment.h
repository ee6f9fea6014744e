// What a JPEG radiograph or still carries beside its image, in application
// segments APP9 that other readers pass over: the same 32-byte Model and
// Make records as the TIFF files, the path it was written under, the
// thumbnail and the drawings block.
//
// Each segment's data begins with the identifier "ZenlaRadio" and a zero
// byte, then its number (1 to n) and the count n; the rest of the segments,
// joined in order, is the record below (numbers little-endian):
//
//   0   u16  layout version, 1
//   2   u16  flags: bit 0 set for a colour still
//   4   u16  thumbnail width          6  u16  thumbnail height
//   8   u16  bytes per thumbnail pixel (1 grey, 3 RGB)
//   10  u16  length L of the path     12 u32  length B of the drawings block
//   16  32   Model record (OEM code page)
//   48  32   Make record
//   80  L    the path, no terminating zero
//   ..  the thumbnail, rows top first, not padded
//   ..  B    the drawings block, as in the TIFF files
//
// The Model and Make records always lie in the first segment, so that the
// information update rewrites them in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "radio_tiff.h"

namespace zwjpeg {

inline constexpr char kSegmentId[11] = "ZenlaRadio"; // and its zero byte
inline constexpr std::size_t kChunkHead = sizeof kSegmentId + 2;
inline constexpr std::size_t kChunkData = 65533 - kChunkHead;
inline constexpr std::size_t kModelAt = 16; // in the joined record
inline constexpr std::size_t kMakeAt = 48;

struct RadioSegment {
    bool still = false;
    radfiles::Record32 model{};
    radfiles::Record32 make{};
    std::string document_name;
    unsigned thumb_width = 0;
    unsigned thumb_height = 0;
    unsigned thumb_samples = 1;
    std::vector<std::uint8_t> thumbnail;
    std::vector<std::uint8_t> drawings;
};

// The segments' data, ready for the encoder; empty when the record does not
// fit in 255 segments.
std::vector<std::vector<std::uint8_t>> EncodeRadioSegment(const RadioSegment& segment);

// A marker segment of a JPEG stream, up to the start of the scan.
struct JpegSegment {
    std::uint8_t marker = 0;
    std::size_t data_at = 0; // after the length field
    std::size_t length = 0;  // of the data
};

// What a JPEG stream says before its first scan.
struct JpegHeader {
    unsigned width = 0;
    unsigned height = 0;
    unsigned components = 0;
    // JFIF density, and where its unit byte lies (0 without a JFIF segment).
    std::uint8_t density_unit = 0;
    std::uint16_t x_density = 0;
    std::uint16_t y_density = 0;
    std::size_t density_at = 0;
    std::vector<JpegSegment> radio; // our APP9 segments, in file order
};

// Walks the marker segments from the start of the image to the first scan,
// every length checked against the bytes there; false when the stream does
// not begin a JPEG image or gives no frame size.
bool ScanJpegHeader(std::span<const std::uint8_t> stream, JpegHeader& header);

// Joins and reads our segments; nullopt when there are none or they are
// damaged (missing or repeated parts, lengths beyond the data).
std::optional<RadioSegment> ReadRadioSegment(std::span<const std::uint8_t> stream,
                                             const JpegHeader& header);

} // namespace zwjpeg

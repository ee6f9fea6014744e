// JPEG radiographs and stills in memory: written with their information
// segment, and read back as the radiograph file library's TIFF readers read
// their files (the same records, rules and pixel blocks).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "jpeg_codec.h"
#include "radio_info.h"
#include "radio_info_reader.h"
#include "radio_readers.h"
#include "radio_segment.h"

namespace zwjpeg {

// The stream's header and its information segment, when it has one.
struct RadioJpeg {
    JpegHeader header;
    std::optional<RadioSegment> segment;
};
bool OpenRadioJpeg(std::span<const std::uint8_t> stream, RadioJpeg& out);

// The record from a JPEG: size and kind from the frame (kind 9 for colour,
// a height of 479 read as 480), then the Make and Model records and the
// drawings of its segment under the TIFF rules. False for a record without
// its signature or a stream without a frame.
bool ReadJpegRadioInfo(std::span<const std::uint8_t> stream, RadioInfo& record, bool full_record,
                       radfiles::CodePageConverter oem_to_ansi,
                       std::vector<std::vector<std::uint8_t>>& drawings);

// The grey image, rows top first padded to 4 bytes, the width given back
// being the row length; turned by half a turn when the Make record asks,
// and brightness-stretched when 80 or 160 pixels wide, as the TIFF reader
// does. With an allocator the rows go into its block.
bool ReadJpegMainRadio(std::span<const std::uint8_t> stream, radfiles::PixelBlock& out,
                       std::uint64_t max_pixels = 0x7FFFFFFF,
                       const RowsAllocator* allocate = nullptr);

// The thumbnail the segment holds (grey or RGB, rows padded to 4 bytes),
// or one sampled from the image as the TIFF writer samples it when the
// stream has none. The width given back is in pixels.
bool ReadJpegSmallRadio(std::span<const std::uint8_t> stream, radfiles::PixelBlock& out,
                        std::uint64_t max_pixels = 0x7FFFFFFF);

// A still's RGB rows, top first, padded to 4 bytes; the width in pixels.
bool ReadJpegStill(std::span<const std::uint8_t> stream, radfiles::PixelBlock& out,
                   std::uint64_t max_pixels = 0x7FFFFFFF, const RowsAllocator* allocate = nullptr);

// A packed bitmap: 8-bit with a grey ramp for a grey JPEG, 24-bit for a
// colour one, bottom-up, with the JFIF density as its resolution.
bool ReadJpegToDib(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& dib,
                   std::uint64_t max_pixels = 0x7FFFFFFF);

// Pixels per metre from a JFIF density (unit 1 per inch, 2 per cm).
std::int32_t DensityPerMetre(std::uint8_t unit, std::uint16_t density);
// A JFIF density in dots per inch (0 gives the aspect-only unit 0).
void DensityFromDpi(std::uint32_t xdpi, std::uint32_t ydpi, EncodeOptions& options);

// Writes the image with its segment.
bool BuildRadioJpeg(const EncodeSource& pixels, const RadioSegment& segment, std::uint32_t xdpi,
                    std::uint32_t ydpi, std::vector<std::uint8_t>& out);

} // namespace zwjpeg

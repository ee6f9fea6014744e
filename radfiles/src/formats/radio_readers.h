// Readers of stored radiographs into plain 8-bit pixel blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "byte_source.h"

namespace radfiles {

// JPEG-compressed TIFF images are decoded by the outside JPEG library, which
// reads from the open file at a given position.
class JpegStripReader {
  public:
    enum class Outcome {
        Unbound, // no JPEG library (or no such entry): the image stays zero
        Failed,  // the library gave no image
        Image,   // `block` holds the library's block
    };
    virtual ~JpegStripReader() = default;
    // For the radiograph readers: the library's own pixel block.
    virtual Outcome read_pixels(std::uint64_t position, std::vector<std::uint8_t>& block) = 0;
    // For the bitmap reader: rows of `row_bytes`, `samples` bytes per pixel,
    // top row first.
    virtual Outcome read_rows(std::uint64_t position, std::uint32_t row_bytes,
                              std::uint32_t samples, std::vector<std::uint8_t>& block) = 0;
};

// Where a reader puts a large block it makes, when not in its own memory:
// `bytes` zero-filled bytes, or an empty span when they cannot be had.
using BlockAllocator = std::function<std::span<std::uint8_t>(std::uint64_t bytes)>;

struct PixelBlock {
    std::vector<std::uint8_t> pixels; // rows top first, each padded to 4 bytes (no allocator)
    std::span<std::uint8_t> data;     // the block, in `pixels` or from the allocator
    unsigned width = 0;
    unsigned height = 0;
    unsigned samples = 1; // bytes per pixel: 1 grey, 3 RGB
};

// The block's rows without their padding: width x samples bytes each.
std::vector<std::uint8_t> UnpaddedRows(const PixelBlock& block);

// The main image of a TIFF file, grey 8-bit: its width given back is the
// padded row length. The image is turned by half a turn when its Make record
// asks for it, and 80- or 160-pixel-wide sensor images are stretched in
// brightness. RGB and YCbCr files are refused.
bool ReadMainRadio(ByteSource& file, PixelBlock& out, JpegStripReader* jpeg,
                   const BlockAllocator* allocate = nullptr);

// The thumbnail (second directory, else the first): 8-bit grey or 24-bit
// RGB rows padded to 4 bytes; its width given back is in pixels. A
// 160-pixel-wide image is halved to 80.
bool ReadSmallRadio(ByteSource& file, PixelBlock& out);

} // namespace radfiles

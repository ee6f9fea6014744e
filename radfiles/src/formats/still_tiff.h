// Colour stills: RGB TIFF files in a variant of the radiograph layout, with
// their rows in LZW strips differenced per channel and a 140 x 100 RGB
// thumbnail in a second directory. This is the one place that lays the
// still file out and reads its image back.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "radio_info.h"
#include "radio_readers.h"
#include "radio_tiff.h"

namespace radfiles {

inline constexpr unsigned kStillThumbWidth = 140;
inline constexpr unsigned kStillThumbHeight = 100;
inline constexpr std::size_t kStillThumbBytes = kStillThumbWidth * kStillThumbHeight * 3;

// Where the still's pixels come from: raw RGB rows top first (the camera's
// frames), or the BGR rows of a 24-bit packed bitmap, bottom-up unless its
// height is negative. Bitmaps get a thumbnail that keeps the proportions.
struct StillPixels {
    std::span<const std::uint8_t> bytes;
    std::size_t stride = 0; // bytes from one row to the next
    unsigned rows = 0;      // rows the bytes hold
    bool from_bitmap = false;
    bool bottom_up = false;
};

// True when the pixels hold `height` rows of 3 x `width` bytes.
bool StillPixelsHold(const StillPixels& pixels, unsigned width, unsigned height);

struct StillSource {
    std::string_view document_name; // the path as given, stored without a zero
    unsigned width = 0;
    unsigned height = 0;
    Record32 model{}; // already in the OEM code page
    Record32 make{};
    StillPixels pixels;
};

// The Make record of a still: "C-I", gamma, brightness and contrast under
// the bitmap marker, display flags; no orientation and no level byte.
Record32 MakeStillMakeRecord(const RadioInfo& r);

// Rows per strip: 16,384 / (3 x width), at least 1 and at most the height.
unsigned StillRowsPerStrip(unsigned width, unsigned height);

// The 140 x 100 RGB thumbnail (rows top first, not padded): raw rows are
// stretched over it; a bitmap keeps its proportions, centred on black.
void MakeStillThumbnail(const StillPixels& pixels, unsigned width, unsigned height,
                        std::span<std::uint8_t> thumb);

// Lays out the whole still file. False when the size is 0 or the pixels do
// not hold `height` rows of 3 x `width` bytes.
bool BuildStillTiff(const StillSource& src, std::vector<std::uint8_t>& file);

// The still's image: RGB rows top first, each padded to a multiple of 4
// bytes, as stored (any photometric but RGB is refused). Strips are read
// only as far as the block reaches; an unknown compression gives a black
// image of the file's size; uncompressed 16-bit single strips are RGB 5-6-5.
// The width given back is in pixels.
bool ReadStillImage(ByteSource& file, PixelBlock& out);

} // namespace radfiles

// The radiograph file: an 8-bit grey image in LZW strips with horizontal
// differencing, its information records in the Make and Model tags, its
// drawings block and an 80 x 100 (or 100 x 80) thumbnail in a second
// directory. This is the one place that lays the file out.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "packed_dib.h"
#include "radio_info.h"

namespace radfiles {

using Record32 = std::array<std::uint8_t, 32>;

inline constexpr char kFreeDrawSignature[16] = "ZWFREEDRAW"; // and six zero bytes
inline constexpr std::size_t kFreeDrawHeader = 18;           // signature and u16 count

// The Model record: tooth digits and the two texts, in the record's own
// (ANSI) code page; the caller converts bytes 0-31 to OEM for the file.
Record32 MakeModelRecord(const RadioInfo& r);

// What a Make record holds: two signature letters; a third byte, a letter
// or (when 0) the orientation code with bit 7; the gamma; the brightness and
// contrast (bitmap records only) when `adjustments`; the display flags; and
// the level byte when `level`.
struct MakeRecordLayout {
    char first, second, third;
    bool adjustments;
    bool level;
};
Record32 MakeRecordOf(const RadioInfo& r, const MakeRecordLayout& layout);

// True when a Make record (its first 8 bytes at least) asks for the image
// to be shown turned by half a turn: a "C-" record, byte 5 zero, with the
// half-turn display flag.
inline bool MakeRecordAsksHalfTurn(std::span<const std::uint8_t> make) {
    return make.size() >= 8 && make[0] == 'C' && make[1] == '-' && make[5] == 0 &&
           (make[7] & radio_info::kFlagHalfTurn) != 0;
}

// The Make record of a grey radiograph: "C-", orientation code with bit 7,
// gamma, brightness and contrast (bitmap records only), display flags, and
// the level byte when the record block is a full 349 bytes.
Record32 MakeRadioMakeRecord(const RadioInfo& r, bool full_record);

struct RadioTiffSource {
    std::string_view document_name;       // the path as given, stored without a zero
    std::span<const std::uint8_t> pixels; // height rows of width rounded up to 4 bytes
    bool bottom_up = false;               // rows stored bottom row first (packed bitmaps)
    unsigned width = 0;                   // in pixels; rows are width rounded up to 4
    unsigned height = 0;
    Record32 model{}; // already in the OEM code page
    Record32 make{};
    std::uint32_t xdpi = 0;
    std::uint32_t ydpi = 0;
    // Drawings: written when `drawing_count` is not 0; objects that could
    // not be read are left out, while the count stays the list's.
    std::uint16_t drawing_count = 0;
    std::vector<std::span<const std::uint8_t>> drawing_objects;
};

// Bytes of one 8-bit row.
constexpr unsigned stride_of(unsigned width) {
    return static_cast<unsigned>(packed_dib::row_stride(width, 8));
}

// Rows per strip: about 8 KB of pixels, 16 KB above 480 rows.
unsigned RadioRowsPerStrip(unsigned stride, unsigned height);

// Thumbnail size: 80 x 100 unless the image is wider than high.
struct ThumbSize {
    unsigned width, height;
};
constexpr ThumbSize SmallRadioSize(unsigned width, unsigned height) {
    return width <= height ? ThumbSize{80, 100} : ThumbSize{100, 80};
}

// Samples the thumbnail: a tall image keeps its middle rows, a flat one is
// stretched to the full height; padding bytes count as columns. Rows are
// top first unless `bottom_up`.
void MakeSmallRadio(std::span<const std::uint8_t> pixels, unsigned height, unsigned stride,
                    std::span<std::uint8_t> thumb, ThumbSize size, bool bottom_up = false);

// Appends the drawings block: signature, the list's object count, then the
// objects as they are; returns its length.
std::uint32_t AppendFreeDrawBlock(std::vector<std::uint8_t>& out, std::uint16_t count,
                                  std::span<const std::span<const std::uint8_t>> objects);

// Lays out the whole file. False when the size or the pixels do not hold
// together (zero or negative size, fewer pixel bytes than height rows).
bool BuildRadioTiff(const RadioTiffSource& src, std::vector<std::uint8_t>& file);

} // namespace radfiles

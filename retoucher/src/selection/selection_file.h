// The saved selection's file: one uncompressed TIFF holding the selection's
// picture (24-bit RGB), its mask (1 bit, 1 outside) and a 40 x 30 thumbnail,
// in three directories of 13 entries each at fixed places. The writer makes
// little-endian files; the readers take "II" and "MM" and find the mask and
// thumbnail where the writer puts them. Every size and place read from a
// file is checked against the file's length in 64 bits before it is used,
// so no file can make a reader allocate too little or read past its end.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win/types.h"

namespace retoucher {

inline constexpr LONG kThumbWidth = 40, kThumbHeight = 30;
inline constexpr std::size_t kThumbBytes = 3 * kThumbWidth * kThumbHeight;
// Pictures of a selection file are 1 to this many pixels wide and high.
inline constexpr LONG kMaxSelectionSide = 32766;

// The thumbnail of a selection (24-bit image and mask of one size): the
// selection fitted in proportion and centred on light grey, RGB, rows from
// the top. False when the pictures are not of one size.
bool BuildSelectionThumbnail(HGLOBAL image, HGLOBAL mask, std::span<BYTE, kThumbBytes> out);
// The whole file; empty when the pictures are not 24-bit and of one size.
std::vector<BYTE> SelectionFileBytes(HGLOBAL image, HGLOBAL mask);

// Where a reader takes its bytes from: a file or a block of memory.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // All `count` bytes at `offset`, or false.
    virtual bool read(std::uint64_t offset, void* into, std::size_t count) = 0;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const BYTE> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, void* into, std::size_t count) override;

  private:
    std::span<const BYTE> bytes_;
};

// What the first directory says, checked.
struct SelectionFileInfo {
    LONG width = 0, height = 0;
    LONG xPixelsPerMetre = 0, yPixelsPerMetre = 0;
    std::uint64_t imageOffset = 0; // the picture's strip
    std::uint64_t maskOffset = 0;  // where the writer puts the mask
    std::uint64_t thumbOffset = 0; // and the thumbnail
    bool hasNextDirectory = false;
    std::uint64_t maskRowBytes() const { return (static_cast<std::uint64_t>(width) + 7) / 8; }
};

bool ReadSelectionInfo(ByteSource& source, SelectionFileInfo& info);
// A new 40 x 30 24-bit bitmap of the thumbnail, or null.
HGLOBAL ReadThumbnailFrom(ByteSource& source);
// New 24-bit picture and mask (black inside, white outside), both or none.
bool ReadPicturesFrom(ByteSource& source, HGLOBAL& image, HGLOBAL& mask);

// Pixels per metre as dots per inch in the file, and back.
LONG DotsPerInch(LONG pixelsPerMetre);
LONG PixelsPerMetre(std::uint32_t numerator, std::uint32_t denominator, unsigned unit);

} // namespace retoucher

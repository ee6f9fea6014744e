// Archive stubs: the small TIFF files that stand in for a radiograph or a
// still once it has been copied to the archive. A stub keeps the thumbnail,
// the Model record and a Make record beginning with "AR", which reads back
// as the archived mark, and names the archive copy (grey stubs) or its own
// path (colour stubs) in DocumentName.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "radio_info.h"
#include "radio_tiff.h"

namespace radfiles {

// The grey stub's Make record: "AR", orientation with bit 7, gamma,
// brightness and contrast 0 (so the archived mark holds), display flags and
// the level byte.
Record32 MakeStubMakeRecord(const RadioInfo& r);
// The colour stub's: "ARC", gamma, display flags.
Record32 MakeColourStubMakeRecord(const RadioInfo& r);

// A thumbnail as a stub stores it: rows top first, not padded.
struct StubThumbnail {
    std::span<const std::uint8_t> pixels; // width x height x (1 grey, 3 RGB) bytes
    unsigned width = 0;
    unsigned height = 0;
};

// The grey stub: one strip holding the thumbnail, LZW-coded when it has at
// most 16,384 pixels and the code is not larger, else as it is. False for
// an empty thumbnail or too few pixel bytes.
bool BuildGreyStub(std::string_view archive_path, const Record32& model, const Record32& make,
                   const StubThumbnail& thumb, std::vector<std::uint8_t>& file);

// The colour stub: the RGB thumbnail in 4 LZW strips (a quarter of its
// rows each, the last one the rest).
bool BuildColourStub(std::string_view local_path, const Record32& model, const Record32& make,
                     const StubThumbnail& thumb, std::vector<std::uint8_t>& file);

} // namespace radfiles

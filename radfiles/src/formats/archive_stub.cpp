/*
 * Builds small radiograph files that hold a path, the two records and a thumbnail as the image.
 * Both builders check the thumbnail's size before anything is written, then let a RadioFileFrame
 * lay down the records, append the pixels, set the directory entries to match and finish the frame
 * last. The grey stub has one strip, LZW or plain; the colour stub has up to four LZW strips.
 */
#include "archive_stub.h"

#include <algorithm>

#include "radio_file_frame.h"
#include "strip_writer.h"
#include "tiff_writer.h"

namespace radfiles {

namespace {

// Thumbnails with more pixels than this are stored plain without trying LZW.
constexpr std::size_t kLzwStubLimit = 16384;

} // namespace

Record32 MakeStubMakeRecord(const RadioInfo& r) {
    return MakeRecordOf(r, {'A', 'R', 0, false, true});
}

Record32 MakeColourStubMakeRecord(const RadioInfo& r) {
    return MakeRecordOf(r, {'A', 'R', 'C', false, false});
}

bool BuildGreyStub(std::string_view archive_path, const Record32& model, const Record32& make,
                   const StubThumbnail& thumb, std::vector<std::uint8_t>& file) {
    const std::size_t pixels = std::size_t(thumb.width) * thumb.height;
    if (pixels == 0 || thumb.pixels.size() < pixels) return false;
    // Pixels beyond width times height are ignored.
    const auto plain = thumb.pixels.first(pixels);

    std::vector<std::uint8_t> coded;
    if (pixels <= kLzwStubLimit) {
        AppendLzwStrip(coded, plain);
        // LZW can enlarge noisy data; an emptied buffer then selects the plain form below. Equal
        // size still counts as LZW.
        if (coded.size() > pixels) coded.clear();
    }
    const bool lzw = !coded.empty();

    RadioFileFrame frame(file); // no second directory
    frame.records(archive_path, model, make);
    // The position must be taken after the records and before the pixels, when it is exactly where
    // the strip will begin.
    frame.set(kTagStripOffsets, 1, frame.out().pos());
    frame.set(kTagStripByteCounts, 1, static_cast<std::uint32_t>(lzw ? coded.size() : pixels));
    frame.out().bytes(lzw ? std::span<const std::uint8_t>(coded) : plain);
    frame.set(kTagImageWidth, 1, thumb.width);
    frame.set(kTagImageLength, 1, thumb.height);
    frame.set(kTagCompression, 1, lzw ? 5 : 1);
    // The value 1 means no differencing, unlike the 2 in kRadioIfdTemplate.
    frame.set(kTagPredictor, 1, 1);
    frame.set(kTagRowsPerStrip, 1, thumb.height);
    frame.finish();
    return true;
}

bool BuildColourStub(std::string_view local_path, const Record32& model, const Record32& make,
                     const StubThumbnail& thumb, std::vector<std::uint8_t>& file) {
    const std::size_t row = std::size_t(thumb.width) * 3;
    if (row == 0 || thumb.height == 0 || thumb.pixels.size() < row * thumb.height) return false;
    // A quarter of the rows per strip; the last strip takes the rest.
    const unsigned rows = std::max(thumb.height / 4, 1u);
    // A height of 10 gives 2 rows per strip and a rounded-up count of 5, cut to 4, so the last
    // strip takes 4 rows. A height of 3 gives three strips of one row.
    const unsigned strips = std::min(4u, (thumb.height + rows - 1) / rows);

    RadioFileFrame frame(file); // no second directory
    frame.records(local_path, model, make);
    frame.rgb_bits_per_sample();
    StripTable table;
    for (unsigned k = 0; k < strips; ++k) {
        const unsigned first = k * rows;
        const unsigned n = k + 1 == strips ? thumb.height - first : rows;
        // Read before AppendLzwStrip lengthens the file, so that it is the strip's start.
        const auto at = static_cast<std::uint32_t>(file.size());
        table.add(at, AppendLzwStrip(file, thumb.pixels.subspan(std::size_t(first) * row,
                                                                std::size_t(n) * row)));
    }
    // The table is complete only after the loop, so it goes behind the strips.
    frame.strip_tables(table);
    frame.set(kTagImageWidth, 1, thumb.width);
    frame.set(kTagImageLength, 1, thumb.height);
    frame.set(kTagSamplesPerPixel, 1, 3);
    frame.set(kTagPhotometric, 1, 2);
    frame.set(kTagCompression, 1, 5);
    frame.set(kTagPredictor, 1, 1);
    frame.set(kTagRowsPerStrip, 1, rows);
    frame.finish();
    return true;
}

} // namespace radfiles

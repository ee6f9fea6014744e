/*
 * Builds small little-endian TIFF files in memory, each holding a thumbnail, a path as
 * DocumentName and 32-byte Model and Make records, all reached through one directory. Both
 * builders share the same head, so the offsets of path and records depend on the path's length
 * alone. The grey builder knows its values beforehand and writes the directory once. The colour
 * builder writes the template as a placeholder, appends its strips, then patches in the finished
 * entries.
 */
#include "archive_stub.h"

#include <algorithm>

#include "lzw_codec.h"
#include "tiff_writer.h"

namespace radfiles {

namespace {

constexpr std::size_t kLzwStubLimit = 16384;

// Header, entry count, the entries (rewritten at the end), no second
// directory, DocumentName, Model and Make; returns where the entries are.
std::uint32_t write_stub_head(LeWriter& out, const RadioIfd& ifd, std::string_view name,
                              const Record32& model, const Record32& make) {
    out.u8('I');
    out.u8('I');
    out.u16(42);
    out.u32(8);
    // Twenty 12-byte entries run from 10 to 250 and the next-directory field ends at 254, where
    // the name starts. The constants 254, 286 and 318 in both builders rest on this count.
    out.u16(20);
    const std::uint32_t entries_at = out.pos();
    write_entries(out, ifd);
    out.u32(0); // no second directory
    out.text(name);
    out.bytes(model);
    out.bytes(make);
    return entries_at;
}

} // namespace

Record32 MakeStubMakeRecord(const RadioInfo& r) {
    Record32 m{};
    m[0] = 'A';
    m[1] = 'R';
    // The high bit is set here but clear in the colour record's 'C' (0x43), so this byte separates
    // the two kinds.
    m[2] = static_cast<std::uint8_t>(r.orientation | 0x80);
    store_le16(m.data() + 3, static_cast<std::uint16_t>(r.gamma));
    m[7] = r.display_flags;
    m[8] = r.level;
    return m;
}

Record32 MakeColourStubMakeRecord(const RadioInfo& r) {
    Record32 m{};
    m[0] = 'A';
    m[1] = 'R';
    m[2] = 'C';
    store_le16(m.data() + 3, static_cast<std::uint16_t>(r.gamma));
    m[7] = r.display_flags;
    return m;
}

bool BuildGreyStub(std::string_view archive_path, const Record32& model, const Record32& make,
                   const StubThumbnail& thumb, std::vector<std::uint8_t>& file) {
    const std::size_t pixels = std::size_t(thumb.width) * thumb.height;
    // Surplus pixels are accepted and ignored; a rejected thumbnail leaves `file` untouched.
    if (pixels == 0 || thumb.pixels.size() < pixels) return false;
    const auto A = static_cast<std::uint32_t>(archive_path.size());
    const auto plain = thumb.pixels.first(pixels);

    std::vector<std::uint8_t> coded;
    if (pixels <= kLzwStubLimit) {
        coded.resize(lzw_encode_bound(pixels));
        // The encoder returns 0 unless it gets the full bound, so the buffer is trimmed only after
        // it has run.
        coded.resize(LzwEncodeStrip(coded, plain));
        // From here on an empty buffer means raw storage; a coded strip of equal size is still
        // kept.
        if (coded.size() > pixels) coded.clear();
    }
    const bool lzw = !coded.empty();

    RadioIfd ifd = kRadioIfdTemplate;
    set_entry(ifd, kTagImageWidth, 1, thumb.width);
    set_entry(ifd, kTagImageLength, 1, thumb.height);
    set_entry(ifd, kTagCompression, 1, lzw ? 5 : 1);
    set_entry(ifd, kTagPredictor, 1, 1);
    set_entry(ifd, kTagDocumentName, A, 254);
    set_entry(ifd, kTagModel, 32, 254 + A);
    set_entry(ifd, kTagMake, 32, 286 + A);
    // A 10-byte path puts Model at 264, Make at 296 and the pixels at 328.
    set_entry(ifd, kTagStripOffsets, 1, 318 + A);
    set_entry(ifd, kTagRowsPerStrip, 1, thumb.height);
    set_entry(ifd, kTagStripByteCounts, 1, static_cast<std::uint32_t>(lzw ? coded.size() : pixels));

    file.clear();
    LeWriter out(file);
    write_stub_head(out, ifd, archive_path, model, make);
    if (lzw)
        out.bytes(coded);
    else
        out.bytes(plain);
    return true;
}

bool BuildColourStub(std::string_view local_path, const Record32& model, const Record32& make,
                     const StubThumbnail& thumb, std::vector<std::uint8_t>& file) {
    const std::size_t row = std::size_t(thumb.width) * 3;
    if (row == 0 || thumb.height == 0 || thumb.pixels.size() < row * thumb.height) return false;
    const auto L = static_cast<std::uint32_t>(local_path.size());
    // A quarter of the rows per strip; the last strip takes the rest.
    const unsigned rows = std::max(thumb.height / 4, 1u);
    // A height of 3 gives three strips of one row; a height of 100 gives four of 25.
    const unsigned strips = std::min(4u, (thumb.height + rows - 1) / rows);

    RadioIfd ifd = kRadioIfdTemplate;
    file.clear();
    LeWriter out(file);
    const std::uint32_t entries_at = write_stub_head(out, ifd, local_path, model, make);
    // Three 16-bit values take 6 bytes, more than the 4-byte value field holds, so the entry
    // stores this offset.
    const std::uint32_t bits_at = out.pos();
    out.u16(8); // BitsPerSample, red
    out.u16(8); // green
    out.u16(8); // blue

    std::vector<std::uint32_t> offsets(strips), lengths(strips);
    for (unsigned k = 0; k < strips; ++k) {
        const unsigned first = k * rows;
        const unsigned n = k + 1 == strips ? thumb.height - first : rows;
        const auto in = thumb.pixels.subspan(std::size_t(first) * row, std::size_t(n) * row);
        const std::size_t at = file.size();
        // Each strip is coded straight into the file: grown to the worst case, then cut back. The
        // span is formed after the resize because growing may move the buffer.
        file.resize(at + lzw_encode_bound(in.size()));
        const std::uint32_t coded =
            LzwEncodeStrip(std::span(file.data() + at, file.size() - at), in);
        file.resize(at + coded);
        offsets[k] = static_cast<std::uint32_t>(at);
        lengths[k] = coded;
    }
    const std::uint32_t tables_at = out.pos();
    for (std::uint32_t o : offsets) out.u32(o); // StripOffsets
    for (std::uint32_t l : lengths) out.u32(l); // StripByteCounts

    set_entry(ifd, kTagImageWidth, 1, thumb.width);
    set_entry(ifd, kTagImageLength, 1, thumb.height);
    set_entry(ifd, kTagBitsPerSample, 3, bits_at);
    set_entry(ifd, kTagSamplesPerPixel, 1, 3);
    set_entry(ifd, kTagPhotometric, 1, 2);
    set_entry(ifd, kTagCompression, 1, 5);
    set_entry(ifd, kTagPredictor, 1, 1);
    set_entry(ifd, kTagDocumentName, L, 254);
    set_entry(ifd, kTagModel, 32, 254 + L);
    set_entry(ifd, kTagMake, 32, 286 + L);
    set_entry(ifd, kTagRowsPerStrip, 1, rows);
    // A single LONG stands in the value field itself; several need the tables, with the byte
    // counts 4 * strips bytes after the offsets.
    if (strips == 1) {
        set_entry(ifd, kTagStripOffsets, 1, offsets[0]);
        set_entry(ifd, kTagStripByteCounts, 1, lengths[0]);
    } else {
        set_entry(ifd, kTagStripOffsets, strips, tables_at);
        set_entry(ifd, kTagStripByteCounts, strips, tables_at + 4 * strips);
    }
    patch_entries(file, entries_at, ifd);
    return true;
}

} // namespace radfiles

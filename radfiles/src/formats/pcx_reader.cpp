/*
 * Reads run-length coded 8-bit PCX images into a top-first pixel block or a packed bitmap. Both
 * readers load the checked header and all the coded bytes through read_pcx, make a zeroed block,
 * and let decode_rows expand one row after another to the addresses their callbacks give. Rows and
 * edge columns that receive no pixels therefore stay 0.
 */
#include "pcx_reader.h"

#include <cstring>

#include "byte_order.h"
#include "image_ops.h"
#include "win/bitmap_types.h"

namespace radfiles {

namespace {

// Decodes the rows one after the other, each as far as the data goes;
// `row_at(r)` gives where row r's pixels go.
template <class RowAt>
void decode_rows(std::span<const std::uint8_t> data, const PcxHeader& h, RowAt row_at) {
    for (unsigned r = 0; r < h.height && !data.empty(); ++r) {
        const std::size_t used =
            DecodePcxRow(data, std::span(row_at(r), std::size_t(h.bytes_per_line)));
        data = data.subspan(used);
    }
}

bool read_pcx(ByteSource& file, PcxHeader& h, std::vector<std::uint8_t>& data) {
    std::uint8_t header[kPcxHeaderSize];
    if (file.read_at(0, header) != kPcxHeaderSize || !ReadPcxHeader(header, h)) return false;
    const std::uint64_t size = file.size();
    // A file with nothing after its header is accepted and gives an image of zeros; the test also
    // keeps the size below from wrapping.
    if (size <= kPcxHeaderSize) {
        data.clear();
        return true;
    }
    if (!make_block(data, size - kPcxHeaderSize)) return false;
    // Cut to the bytes really read, so that the zeros of a short read are not decoded as pixels.
    data.resize(file.read_at(kPcxHeaderSize, data));
    return true;
}

} // namespace

bool ReadPcxHeader(std::span<const std::uint8_t, kPcxHeaderSize> b, PcxHeader& h) {
    if (b[0] != 10 || b[1] != 5) return false;
    if (!(b[3] == 8 || (b[3] == 1 && b[65] == 8))) return false;
    // The fields are signed 16-bit numbers: Ymin 0 and Ymax 799 give 800 rows, and a line length
    // of 0x8000 or more is negative and refused below.
    const int ymin = static_cast<std::int16_t>(load_le16(&b[6]));
    const int ymax = static_cast<std::int16_t>(load_le16(&b[10]));
    const int bytes_per_line = static_cast<std::int16_t>(load_le16(&b[66]));
    if (ymax - ymin + 1 <= 0 || bytes_per_line <= 0) return false;
    h.height = static_cast<unsigned>(ymax - ymin + 1);
    h.bytes_per_line = static_cast<unsigned>(bytes_per_line);
    h.tooth[0] = static_cast<char>(b[115]);
    h.tooth[1] = static_cast<char>(b[116]);
    return true;
}

// For a row of 4, the bytes C3 07 05 give 7 7 7 5 and 3 is returned. For a row of 2 they give 7 7
// and 2 is returned: the rest of the run is dropped, and the next row starts at 05.
std::size_t DecodePcxRow(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    std::size_t i = 0, produced = 0;
    while (produced < out.size() && i < in.size()) {
        const std::uint8_t b = in[i++];
        if (b < 0xC0) {
            out[produced++] = b;
            continue;
        }
        // The lone byte counts as consumed, so decode_rows finds no data left and stops.
        if (i == in.size()) break; // a run byte without its value
        const std::uint8_t value = in[i++];
        const std::size_t n = std::min<std::size_t>(b & 0x3F, out.size() - produced);
        std::memset(out.data() + produced, value, n);
        produced += n;
    }
    return i;
}

bool ReadPcxImage(ByteSource& file, PixelBlock& out) {
    PcxHeader h;
    std::vector<std::uint8_t> data;
    if (!read_pcx(file, h, data)) return false;
    std::vector<std::uint8_t> block;
    if (!make_block(block, std::uint64_t(h.height) * h.row_length())) return false;
    decode_rows(data, h, [&](unsigned r) {
        // A 150-pixel row starts at byte 5 of its 160, leaving 5 zero bytes on either side; other
        // rows start at 0 and end in their padding.
        return block.data() + std::size_t(r) * h.row_length() + h.row_offset();
    });
    out.pixels = std::move(block);
    out.data = out.pixels;
    out.width = h.width();
    out.height = h.height;
    out.samples = 1;
    return true;
}

bool ReadPcxToDib(ByteSource& file, std::vector<std::uint8_t>& dib) {
    PcxHeader h;
    std::vector<std::uint8_t> data;
    if (!read_pcx(file, h, data)) return false;
    constexpr std::size_t kBitsAt = sizeof(BITMAPINFOHEADER) + 1024;
    if (!make_block(dib, kBitsAt + std::uint64_t(h.height) * h.row_length())) return false;
    BITMAPINFOHEADER hdr{};
    hdr.biSize = sizeof hdr;
    hdr.biWidth = static_cast<LONG>(h.width());
    hdr.biHeight = static_cast<LONG>(h.height);
    hdr.biPlanes = 1;
    hdr.biBitCount = 8;
    std::memcpy(dib.data(), &hdr, sizeof hdr);
    for (unsigned i = 0; i < 256; ++i) {
        std::uint8_t* q = dib.data() + sizeof hdr + 4 * i;
        // The fourth byte of each entry stays 0 from make_block.
        q[0] = q[1] = q[2] = static_cast<std::uint8_t>(i);
    }
    std::uint8_t* bits = dib.data() + kBitsAt;
    decode_rows(data, h, [&](unsigned r) {
        // With 800 rows, the first decoded row goes to bitmap row 799, the top of the picture.
        return bits + std::size_t(h.height - 1 - r) * h.row_length() + h.row_offset();
    });
    return true;
}

} // namespace radfiles

/*
 * Lays out a TIFF file in memory around its first directory. The constructor writes the header and
 * the directory with the values known so far; the other methods append data and note its offsets
 * in the entries, and finish() writes the entries over the first version once all offsets are
 * known.
 */
#include "radio_file_frame.h"

namespace radfiles {

RadioFileFrame::RadioFileFrame(std::vector<std::uint8_t>& file) : out_(file) {
    file.clear();
    write_header(out_, 8);
    out_.u16(static_cast<std::uint16_t>(ifd_.size()));
    entries_at_ = out_.pos();
    write_entries(out_, ifd_);
    // The 0 written here means no further directory; link_second_directory replaces it.
    next_directory_at_ = out_.pos();
    out_.u32(0);
}

void RadioFileFrame::resolutions(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t at = out_.pos();
    write_resolutions(out_, x, y);
    set(kTagXResolution, 1, at);
    set(kTagYResolution, 1, at + 8);
}

void RadioFileFrame::records(std::string_view document_name,
                             std::span<const std::uint8_t, 32> model,
                             std::span<const std::uint8_t, 32> make) {
    set(kTagDocumentName, static_cast<std::uint32_t>(document_name.size()), out_.pos());
    out_.text(document_name);
    set(kTagModel, 32, out_.pos());
    out_.bytes(model);
    set(kTagMake, 32, out_.pos());
    out_.bytes(make);
}

void RadioFileFrame::rgb_bits_per_sample() {
    set(kTagBitsPerSample, 3, out_.pos());
    write_rgb_bits_per_sample(out_);
}

void RadioFileFrame::strip_tables(const StripTable& strips) {
    const auto n = static_cast<std::uint32_t>(strips.offsets.size());
    const std::uint32_t at = out_.pos();
    for (std::uint32_t o : strips.offsets) out_.u32(o); // StripOffsets
    for (std::uint32_t l : strips.lengths) out_.u32(l); // StripByteCounts
    // A single 4-byte value is held in the entry itself, so offsets are used only for several
    // strips. With 4 strips and tables at 1000, the lengths start at 1016.
    if (n == 1) {
        set(kTagStripOffsets, 1, strips.offsets[0]);
        set(kTagStripByteCounts, 1, strips.lengths[0]);
    } else {
        set(kTagStripOffsets, n, at);
        set(kTagStripByteCounts, n, at + 4 * n);
    }
}

// Has to follow the last call that sets an entry.
void RadioFileFrame::finish() {
    patch_entries(out_.buffer(), entries_at_, ifd_);
}

// The second directory must be written next, at the returned position, before anything else is
// appended.
std::uint32_t RadioFileFrame::link_second_directory() {
    const std::uint32_t at = out_.pos();
    out_.patch_u32(next_directory_at_, at);
    return at;
}

} // namespace radfiles

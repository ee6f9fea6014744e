// The frame every radiograph file of the library shares (radiographs,
// stills, bitmap radiographs, stubs): the header, a first directory of the
// 20 template entries in their order, the offset of a second directory,
// then what each writer appends (resolutions, the records, strips and
// their tables), each entry set as its field is written. The entries are
// written first with the template's values and rewritten once all are known.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "strip_writer.h"
#include "tiff_writer.h"

namespace radfiles {

class RadioFileFrame {
  public:
    // Starts the file (any earlier content is dropped).
    explicit RadioFileFrame(std::vector<std::uint8_t>& file);

    LeWriter& out() { return out_; }
    void set(std::uint16_t tag, std::uint32_t count, std::uint32_t value) {
        set_entry(ifd_, tag, count, value);
    }

    // XResolution and YResolution.
    void resolutions(std::uint32_t x, std::uint32_t y);
    // DocumentName (stored without a zero), then the Model and Make records.
    void records(std::string_view document_name, std::span<const std::uint8_t, 32> model,
                 std::span<const std::uint8_t, 32> make);
    // BitsPerSample of an RGB image: 8, 8, 8.
    void rgb_bits_per_sample();
    // The strip tables, after the strips. A lone strip's entries hold its
    // offset and length themselves.
    void strip_tables(const StripTable& strips);
    // Rewrites the first directory's entries with the values set.
    void finish();
    // Links the first directory to a second one starting here; returns its
    // offset.
    std::uint32_t link_second_directory();

  private:
    LeWriter out_;
    RadioIfd ifd_ = kRadioIfdTemplate;
    std::uint32_t entries_at_ = 0;
    std::uint32_t next_directory_at_ = 0;
};

} // namespace radfiles

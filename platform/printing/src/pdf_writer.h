// A small PDF writer for printed pages: each page is one lossless raster
// image of the printable area placed on the paper, with the page's text in
// an invisible layer above it (so the text can be searched and extracted).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_sink.h"
#include "zw/gdi_surface.h"

namespace zw::printing {

struct PdfTextRun {
    int x = 0; // device pixels on the printable area
    int baseline = 0;
    int em_height = 0;
    std::string text; // Windows-1252
    std::vector<int> advances;
};

struct PdfPage {
    int dpi = 600;
    int physical_width = 0; // device pixels
    int physical_height = 0;
    int offset_x = 0;
    int offset_y = 0;
    const zw::gdi::Surface* raster = nullptr; // 32-bit, the printable area
    std::span<const PdfTextRun> text;
};

class PdfWriter {
  public:
    // `compression` is a zlib level (1 is fast and still small for pages,
    // which are mostly white).
    PdfWriter(ByteSink& sink, std::string title_1252, int compression = 1);

    // Writes the file header on the first page.
    bool add_page(const PdfPage& page);
    // The page tree, the font, the document information and the cross
    // reference table. Nothing can be added afterwards.
    bool finish();

    int page_count() const { return static_cast<int>(page_objects_.size()); }

  private:
    bool put(std::string_view text);
    bool put(std::span<const std::uint8_t> bytes);
    int new_object();
    bool begin_object(int id);
    bool write_image(int id, int length_id, const zw::gdi::Surface& raster, bool& grey);
    std::string page_content(const PdfPage& page) const;

    ByteSink& sink_;
    std::string title_;
    int compression_;
    bool ok_ = true;
    bool started_ = false;
    bool finished_ = false;
    std::uint64_t written_ = 0;
    std::vector<std::uint64_t> offsets_; // by object number; 0 = not written yet
    std::vector<int> page_objects_;
};

} // namespace zw::printing

// PDF 1.4 written field by field: one image per page, an invisible text
// layer in a standard font with a Unicode map, a cross-reference table.
#include "pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "zw/codepage.h"

namespace zw::printing {

namespace {

// Streams a PDF to a ByteSink from front to back, without going back to change earlier bytes.
// add_page writes a page's image, its content and its page object at once; finish then writes the
// shared objects, the cross-reference table and the trailer. Both rely on begin_object noting in
// offsets_ where each object starts, and on put counting the bytes. After a failed write ok_ stays
// false and put writes nothing more. At least one add_page must come before finish, which works
// once.
constexpr int kCatalog = 1;
constexpr int kPages = 2;
constexpr int kFont = 3;
constexpr int kToUnicode = 4;
constexpr int kInfo = 5;
// Numbers below this are reserved, so pages can refer to their parent and font before finish
// writes those objects.
constexpr int kFirstFree = 6;

// Every glyph of the text layer's font is declared half an em wide; the
// horizontal scaling (Tz) before each glyph stretches that to the advance
// the glyph had in the font that drew it, so each glyph's box ends where
// the next one begins, as on the page, and text extraction finds no gap
// inside a word.
constexpr int kGlyphWidth = 500;

std::string real(double v) {
    char buffer[32];
    // std::to_chars ignores the locale, so the decimal sign is a point, as PDF needs. Trailing
    // zeros go: 595.2000 becomes "595.2" and 100.0000 becomes "100".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
    std::string s(buffer, ec == std::errc() ? end : buffer);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value such as -0.00001 rounds to "-0.0000" and is trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}

void hex_byte(std::string& out, unsigned v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[(v >> 4) & 15];
    out += digits[v & 15];
}

// A text string of the document information: UTF-16BE with its mark.
std::string utf16_text_string(std::string_view text_1252) {
    // As a hex string the title needs no escaping of parentheses or backslashes.
    std::string out = "<FEFF";
    for (char16_t c : zw::cp1252_to_utf16(text_1252)) {
        hex_byte(out, c >> 8);
        hex_byte(out, c & 0xFF);
    }
    out += '>';
    return out;
}

std::string to_unicode_cmap() {
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    constexpr unsigned first = 0x20, last = 0xFF;
    // A bfchar block may hold at most 100 entries, so the 224 codes go out as 100, 100 and 24.
    for (unsigned start = first; start <= last; start += 100) {
        unsigned end = std::min(last, start + 99);
        map += std::to_string(end - start + 1) + " beginbfchar\n";
        for (unsigned b = start; b <= end; ++b) {
            // Code 0x80, the euro sign in Windows-1252, gives the line "<80> <20AC>".
            char16_t u = zw::cp1252_to_unicode(static_cast<unsigned char>(b));
            map += '<';
            hex_byte(map, b);
            map += "> <";
            hex_byte(map, u >> 8);
            hex_byte(map, u & 0xFF);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMapName get /CMap defineresource pop\nend\nend\n";
    return map;
}

// Reads four bytes per pixel, which add_page makes sure of, and ignores the fourth. The first
// coloured pixel ends the search.
bool raster_is_grey(const zw::gdi::Surface& raster) {
    for (int y = 0; y < raster.height(); ++y) {
        const std::uint8_t* p = raster.row(y);
        for (int x = 0; x < raster.width(); ++x, p += 4)
            if (p[0] != p[1] || p[1] != p[2]) return false;
    }
    return true;
}

// The run's glyphs as Tj strings, each group of glyphs of one advance
// under the horizontal scaling that gives the declared width that advance.
// `scaling` is the Tz in force, carried from run to run.
void append_glyphs(std::string& c, const PdfTextRun& run, std::string& scaling) {
    std::string group;
    auto flush = [&] {
        if (!group.empty()) c += "<" + group + "> Tj\n";
        group.clear();
    };
    for (std::size_t i = 0; i < run.text.size(); ++i) {
        // The advance becomes thousandths of the em: 60 pixels at an em height of 100 give 600,
        // and 600 * 100 / 500 makes a Tz of 120. Negative advances count as 0, and a glyph without
        // one gets the declared width, so 100.
        const double advance = i < run.advances.size()
                                   ? std::max(run.advances[i], 0) * 1000.0 / run.em_height
                                   : kGlyphWidth;
        const std::string tz = real(advance * 100.0 / kGlyphWidth);
        // Compared as rounded text, so differences too small to be written do not split a group.
        // The flush comes first because the glyphs gathered so far belong to the old scaling.
        if (tz != scaling) {
            flush();
            c += tz + " Tz\n";
            scaling = tz;
        }
        hex_byte(group, static_cast<unsigned char>(run.text[i]));
    }
    flush();
}

} // namespace

PdfWriter::PdfWriter(ByteSink& sink, std::string title_1252, int compression)
    : sink_(sink), title_(std::move(title_1252)), compression_(compression),
      offsets_(kFirstFree, 0) {}

bool PdfWriter::put(std::string_view text) {
    return put(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             text.size()));
}

// Output goes through here so that written_ matches the position in the file; bytes sent to the
// sink directly would shift the offsets that follow. Since a failure sticks, callers can make
// several puts and look at ok_ at the end.
bool PdfWriter::put(std::span<const std::uint8_t> bytes) {
    if (!ok_) return false;
    ok_ = sink_.write(bytes);
    written_ += bytes.size();
    return ok_;
}

int PdfWriter::new_object() {
    // The object number is the index in offsets_. The 0 is a placeholder until begin_object, so a
    // number taken here must also be written.
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size()) - 1;
}

bool PdfWriter::begin_object(int id) {
    // Noted before the put, as the table must point at the first digit of the object number.
    offsets_[static_cast<std::size_t>(id)] = written_;
    return put(std::to_string(id) + " 0 obj\n");
}

bool PdfWriter::write_image(int id, int length_id, const zw::gdi::Surface& raster, bool& grey) {
    const int w = raster.width(), h = raster.height();
    grey = raster_is_grey(raster);
    begin_object(id);
    // The compressed length is unknown until the stream ends, so /Length refers to a second object
    // written after it.
    put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
        std::to_string(h) + " /ColorSpace " + (grey ? "/DeviceGray" : "/DeviceRGB") +
        " /BitsPerComponent 8 /Filter /FlateDecode /Length " + std::to_string(length_id) +
        " 0 R >>\nstream\n");

    z_stream z{};
    if (deflateInit(&z, compression_) != Z_OK) return ok_ = false;
    const std::size_t channels = grey ? 1 : 3;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * channels);
    std::vector<std::uint8_t> out(1 << 18);
    std::uint64_t compressed = 0;
    auto pump = [&](int flush) {
        // A full output buffer means that zlib may hold more, so the loop goes on until some room
        // is left. If nothing was left after all, deflate answers Z_BUF_ERROR, which is harmless;
        // only Z_STREAM_ERROR stops the page.
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return false;
            std::size_t n = out.size() - z.avail_out;
            compressed += n;
            if (n && !put(std::span<const std::uint8_t>(out.data(), n))) return false;
        } while (z.avail_out == 0);
        return true;
    };
    bool good = true;
    for (int y = 0; y < h && good; ++y) {
        const std::uint8_t* p = raster.row(y);
        std::uint8_t* q = row.data();
        if (grey) {
            for (int x = 0; x < w; ++x, p += 4) *q++ = p[0];
        } else {
            for (int x = 0; x < w; ++x, p += 4) {
                // The raster stores blue, green, red and a fourth byte; PDF wants red, green,
                // blue.
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
                q += 3;
            }
        }
        // The row buffer can be reused for each line because pump returns with success only once
        // zlib has taken all of the input.
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        good = pump(Z_NO_FLUSH);
    }
    if (good) good = pump(Z_FINISH);
    // Runs on success and failure alike, before the early return, to release zlib's memory.
    deflateEnd(&z);
    if (!good) return ok_ = false;
    put("\nendstream\nendobj\n");
    begin_object(length_id);
    return put(std::to_string(compressed) + "\nendobj\n");
}

std::string PdfWriter::page_content(const PdfPage& page) const {
    const zw::gdi::Surface& raster = *page.raster;
    // Scales points to device pixels, so what follows can use pixel numbers: at 600 dpi one pixel
    // is 0.12 point.
    std::string c = "q " + real(72.0 / page.dpi) + " 0 0 " + real(72.0 / page.dpi) + " 0 0 cm\n";
    // PDF counts upwards from the paper's bottom edge.
    const int image_bottom = page.physical_height - page.offset_y - raster.height();
    // An image fills a unit square, so the matrix stretches it to the raster's size. For A4 at 600
    // dpi with a raster 6816 high, the bottom lies at 7016 - 100 - 6816 = 100.
    c += "q " + std::to_string(raster.width()) + " 0 0 " + std::to_string(raster.height()) + " " +
         std::to_string(page.offset_x) + " " + std::to_string(image_bottom) + " cm /Im0 Do Q\n";
    if (!page.text.empty()) {
        c += "BT 3 Tr\n";
        int font_size = 0;
        // 100 is PDF's own starting value for Tz, so a first glyph of the declared width needs no
        // operator.
        std::string scaling = "100";
        for (const PdfTextRun& run : page.text) {
            // The height test also protects the division in append_glyphs.
            if (run.em_height <= 0 || run.text.empty()) continue;
            if (run.em_height != font_size) {
                font_size = run.em_height;
                c += "/F1 " + std::to_string(font_size) + " Tf\n";
            }
            // Tm sets an absolute position, so a run does not depend on where the one before it
            // ended. A baseline 200 pixels down the printable area of A4 at 600 dpi lies at 7016 -
            // 100 - 200 = 6716.
            c += "1 0 0 1 " + std::to_string(page.offset_x + run.x) + " " +
                 std::to_string(page.physical_height - page.offset_y - run.baseline) + " Tm\n";
            append_glyphs(c, run, scaling);
        }
        c += "ET\n";
    }
    c += "Q\n";
    return c;
}

bool PdfWriter::add_page(const PdfPage& page) {
    if (finished_ || !page.raster || page.raster->bits_per_pixel() != 32) return false;
    if (!started_) {
        started_ = true;
        // Written with the first page, so refused pages leave the sink untouched. The four bytes
        // above 0x7F tell other programs that the file is binary.
        put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    const int image = new_object();
    const int image_length = new_object();
    const int contents = new_object();
    const int page_id = new_object();
    bool grey = false;
    if (!write_image(image, image_length, *page.raster, grey)) return false;

    const std::string content = page_content(page);
    begin_object(contents);
    put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n");
    put(content);
    put("\nendstream\nendobj\n");

    const double scale = 72.0 / page.dpi;
    begin_object(page_id);
    put("<< /Type /Page /Parent " + std::to_string(kPages) + " 0 R /MediaBox [0 0 " +
        real(page.physical_width * scale) + " " + real(page.physical_height * scale) +
        "] /Resources << /XObject << /Im0 " + std::to_string(image) + " 0 R >> /Font << /F1 " +
        std::to_string(kFont) + " 0 R >> /ProcSet [/PDF /Text /ImageB /ImageC] >> /Contents " +
        std::to_string(contents) + " 0 R >>\nendobj\n");
    // Pages appear in the document in the order they are entered here.
    if (ok_) page_objects_.push_back(page_id);
    return ok_;
}

bool PdfWriter::finish() {
    if (finished_ || !started_) return false;
    finished_ = true;

    begin_object(kCatalog);
    put("<< /Type /Catalog /Pages " + std::to_string(kPages) + " 0 R >>\nendobj\n");

    std::string kids;
    for (int id : page_objects_) kids += std::to_string(id) + " 0 R ";
    begin_object(kPages);
    put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_objects_.size()) +
        " >>\nendobj\n");

    std::string widths;
    // All 256 widths must equal kGlyphWidth, or the scaling from append_glyphs would no longer
    // give the right advances.
    for (int i = 0; i < 256; ++i) widths += i % 32 == 31 ? "500\n" : "500 ";
    begin_object(kFont);
    put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FirstChar "
        "0 /LastChar 255 "
        "/Widths [" +
        widths + "] /ToUnicode " + std::to_string(kToUnicode) + " 0 R >>\nendobj\n");

    const std::string cmap = to_unicode_cmap();
    begin_object(kToUnicode);
    put("<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n");
    put(cmap);
    put("\nendstream\nendobj\n");

    begin_object(kInfo);
    put("<< /Title " + utf16_text_string(title_) + " /Producer (Zenla printing) >>\nendobj\n");

    // Taken before the table is written, because startxref must give the position of the word
    // "xref".
    const std::uint64_t xref = written_;
    put("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        char line[24];
        // Readers find entries by counting, so each must be exactly 20 bytes, including the blank
        // before the line feed. An object right after the 15-byte file header gets "0000000015
        // 00000 n".
        std::snprintf(line, sizeof line, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offsets_[i]));
        put(line);
    }
    // /Size is the highest object number plus one, since offsets_ also counts entry 0: 10 for a
    // single page.
    put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
        std::to_string(kCatalog) + " 0 R /Info " + std::to_string(kInfo) + " 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n");
    return ok_;
}

} // namespace zw::printing

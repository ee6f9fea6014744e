/*
 * Keeps a fixed table of file layouts and turns raw records, file descriptions and byte ranges
 * into text for the terminal. The table is built once, on the first call of layouts(), and both
 * lookups return pointers into it. A caller finds a layout by its own name or by its data file's
 * name, then hands it to describe_record with the record's bytes. describe_record checks that a
 * field fits before field_value reads it, so field_value itself does no such test.
 */
#include "layouts.h"

#include <cstdio>
#include <string>

#include "zw/codepage.h"
#include "little_endian.h"
#include "values.h"

namespace btrtool {

namespace {

using zwbtr::FileSpec;
using zwbtr::KeySpec;

// Members not passed here, such as record_count, keep what FileSpec gives them by default.
FileSpec spec(std::uint16_t record_length, std::uint16_t page_size, std::uint16_t file_flags,
              std::vector<KeySpec> keys) {
    FileSpec s;
    s.record_length = record_length;
    s.page_size = page_size;
    s.file_flags = file_flags;
    s.keys = std::move(keys);
    return s;
}

// Key positions count from 1 and field offsets from 0: key 0 of clients, {7, 4, 4}, covers the
// number field at offset 6. Keep the two in step when a field moves. Bytes that no field names are
// not printed.
std::vector<Layout> make_layouts() {
    using K = FieldKind;
    std::vector<Layout> all;
    all.push_back({"clients",
                   "CLIENTS.DAT",
                   spec(1010, 1536, 0, {{7, 4, 4}, {14, 20, 3}, {1, 6, 2}}),
                   {{"code", 0, 6, K::Text},
                    {"number", 6, 4, K::Int32},
                    {"title", 10, 3, K::Text},
                    {"name", 13, 20, K::Text},
                    {"first name", 33, 20, K::Text},
                    {"practice", 53, 2, K::UInt16},
                    {"address 1", 166, 30, K::Text},
                    {"address 2", 196, 30, K::Text},
                    {"post code", 226, 5, K::Text},
                    {"city", 231, 30, K::Text},
                    {"telephone 1", 261, 18, K::Text},
                    {"telephone 2", 279, 18, K::Text},
                    {"social security", 314, 20, K::Text},
                    {"birth date", 402, 4, K::PackedDate},
                    {"comment marker", 437, 1, K::Text},
                    {"payer number", 439, 4, K::Int32},
                    {"payer name", 446, 20, K::Text},
                    {"payer first name", 466, 20, K::Text},
                    {"dependants 1-5", 486, 20, K::Int32List},
                    {"postal code", 506, 10, K::Text},
                    {"comment", 536, 60, K::Text},
                    {"dependants 6-10", 945, 20, K::Int32List},
                    {"region code", 965, 2, K::UInt16}}});
    all.push_back({"cliidx",
                   "CliIdx.dat",
                   spec(132, 1536, 1, {{1, 128, 2}, {129, 4, 6}}),
                   {{"alias", 0, 128, K::Text}, {"number", 128, 4, K::Int32}}});
    // The record length, 6, covers just the fixed part. The text begins at offset 6, and its size
    // of 0 means that the length comes from the two bytes at offset 4.
    all.push_back({"observs",
                   "OBSERVS.DAT",
                   spec(6, 1024, 1, {{1, 4, 4}}),
                   {{"number", 0, 4, K::Int32},
                    {"text length", 4, 2, K::UInt16},
                    {"text", 6, 0, K::CountedText}}});
    // Key 0 spans the whole 35-byte record, city and post code together, while key 1 starts at
    // position 31, the post code alone.
    all.push_back({"villes",
                   "VILLES.DAT",
                   spec(35, 1024, 0, {{1, 35, 2}, {31, 5, 3}}),
                   {{"city", 0, 30, K::Text}, {"post code", 30, 5, K::Text}}});
    all.push_back({"towns",
                   "TOWNS.DAT",
                   spec(43, 1024, 0, {{1, 43, 2}, {31, 13, 3}}),
                   {{"city", 0, 30, K::Text}, {"postal code", 30, 13, K::Text}}});
    // The four photo fields lie past the 4-byte fixed part. A record that ends early shows those
    // that fit whole: 524 bytes give photo 0 and photo 1.
    all.push_back({"photos",
                   "PHOTOS.DAT",
                   spec(4, 1024, 1, {{1, 4, 6}}),
                   {{"number", 0, 4, K::Int32},
                    {"photo 0", 4, 260, K::Text},
                    {"photo 1", 264, 260, K::Text},
                    {"photo 2", 524, 260, K::Text},
                    {"photo 3", 784, 260, K::Text}}});
    all.push_back({"photocab",
                   "PHOTOCAB.DAT",
                   spec(4, 1024, 1, {{1, 4, 6}}),
                   {{"number", 0, 4, K::Int32}, {"mask", 4, 32, K::Bytes}}});
    return all;
}

std::int32_t i32(const std::uint8_t* p) {
    return std::int32_t(zwbtr::read_u32(p));
}

// Text for the terminal: trailing blanks and zero bytes dropped, controls
// escaped, the rest converted from Windows-1252.
std::string text_of(std::span<const std::uint8_t> bytes) {
    std::size_t n = bytes.size();
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == 0)) --n;
    std::string raw;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t c = bytes[i];
        // Quote and backslash are escaped too, so that the quoted output can be read one way only.
        // A zero byte inside the text shows as \x00; just the trailing ones are dropped.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            raw += esc;
        } else {
            raw += char(c);
        }
    }
    return "\"" + zw::cp1252_to_utf8(raw) + "\"";
}

std::string field_value(const Field& f, std::span<const std::uint8_t> r) {
    const std::uint8_t* p = r.data() + f.offset;
    switch (f.kind) {
    case FieldKind::Text:
        return text_of(r.subspan(f.offset, f.size));
    case FieldKind::Int32:
        return std::to_string(i32(p));
    case FieldKind::UInt16:
        return std::to_string(p[0] | p[1] << 8);
    case FieldKind::PackedDate: {
        // 1050314 gives 1900 + 105 = 2005, month 03, day 14, with the raw number after it in
        // brackets. Zero is treated as no date.
        std::int32_t v = i32(p);
        if (v == 0) return "none";
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d (%d)", 1900 + v / 10000, (v / 100) % 100,
                      v % 100, v);
        return text;
    }
    case FieldKind::Int32List: {
        std::string out;
        // A size of 20 gives five numbers; the bound keeps a leftover of fewer than four bytes
        // from being read.
        for (int i = 0; i + 4 <= f.size; i += 4) {
            if (!out.empty()) out += ' ';
            out += std::to_string(i32(p + i));
        }
        return out;
    }
    case FieldKind::CountedText: {
        // The length is read from the two bytes before the field, hence the offset check in
        // describe_record. If it says 12 and 10 bytes follow, those 10 are printed with a note of
        // both figures.
        std::size_t length = p[-2] | p[-1] << 8;
        std::size_t available = r.size() - f.offset;
        std::string out = text_of(r.subspan(f.offset, std::min(length, available)));
        if (length != available)
            out += " (length " + std::to_string(length) + ", record holds " +
                   std::to_string(available) + ")";
        return out;
    }
    case FieldKind::Bytes:
        return to_hex(r.subspan(f.offset, f.size));
    }
    return {};
}

} // namespace

const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all = make_layouts();
    return all;
}

const Layout* find_layout(std::string_view name) {
    for (const Layout& l : layouts()) {
        if (zw::equal_nocase_1252(l.name, name)) return &l;
    }
    return nullptr;
}

const Layout* layout_for_file(std::string_view file_name) {
    for (const Layout& l : layouts()) {
        if (zw::equal_nocase_1252(l.file_name, file_name)) return &l;
    }
    return nullptr;
}

std::string describe_spec(const zwbtr::FileSpec& s) {
    std::string out = "record length " + std::to_string(s.record_length) + ", page size " +
                      std::to_string(s.page_size) + ", " + std::to_string(s.keys.size()) +
                      " keys, " + std::to_string(s.record_count) + " records, file flags " +
                      std::to_string(s.file_flags) +
                      (s.variable_length() ? " (variable-length)" : " (fixed-length)") + "\n";
    for (std::size_t k = 0; k < s.keys.size(); ++k) {
        const KeySpec& key = s.keys[k];
        out += "  key " + std::to_string(k) + ": position " + std::to_string(key.position) +
               ", length " + std::to_string(key.length) + ", flags " + std::to_string(key.flags) +
               " (" + (key.binary() ? "binary" : "string") +
               (key.duplicates() ? ", duplicates" : ", unique") +
               (key.modifiable() ? ", modifiable" : "") + ")\n";
    }
    return out;
}

std::string describe_record(const Layout& layout, std::span<const std::uint8_t> record) {
    std::string out;
    for (const Field& f : layout.fields) {
        // A field that does not fit whole in the record is left out rather than cut. CountedText
        // has size 0, so for it this checks just where the text starts.
        if (std::size_t(f.offset) + f.size > record.size()) continue;
        if (f.kind == FieldKind::CountedText && f.offset < 2) continue;
        out += "  " + std::string(f.name) + ": " + field_value(f, record) + "\n";
    }
    return out;
}

std::string hex_dump(std::span<const std::uint8_t> bytes) {
    std::string out;
    char line[128];
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        // A full row takes 7 characters for a four-digit offset and 48 for the bytes, well inside
        // line; n marks where the next piece goes.
        int n = std::snprintf(line, sizeof line, "  %04zX ", at);
        std::string ascii;
        for (std::size_t i = 0; i < 16; ++i) {
            if (at + i < bytes.size()) {
                std::uint8_t c = bytes[at + i];
                n += std::snprintf(line + n, sizeof line - n, " %02X", c);
                ascii += (c >= 0x20 && c < 0x7F) ? char(c) : '.';
            } else {
                // Pads a short last row so that its text column lines up with the rows above.
                n += std::snprintf(line + n, sizeof line - n, "   ");
            }
        }
        out += line;
        out += "  " + ascii + "\n";
    }
    return out;
}

} // namespace btrtool

/*
 * Converts between the comma-separated lines of the skin file and AspectRecord fields, and reads
 * or writes a few smaller colour texts. Reading moves a Fields cursor along the line and stores
 * values as it goes, so an early return leaves the later record fields as they were. Colour text
 * is decoded by ParseColourSpec, while the cursor only steps over it. Writing puts the fields in
 * the order the reader takes them, so a change of order or of the placement bits has to be made on
 * both sides.
 */
#include "aspect_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "colour_spec.h"

namespace uikit32 {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A cursor over the fields of a line.
struct Fields {
    std::string_view text;
    std::size_t pos = 0;

    bool at_end() const { return pos >= text.size(); }
    void skip_blanks() {
        while (!at_end() && is_blank(text[pos])) ++pos;
    }
    // Moves past the next comma; false when there is none.
    bool next_field() {
        auto comma = text.find(',', pos);
        // With no comma left the cursor is parked at the end, so at_end() and more() then report a
        // finished line.
        if (comma == std::string_view::npos) {
            pos = text.size();
            return false;
        }
        pos = comma + 1;
        return true;
    }
    // Moves over one colour field, which may hold commas inside "(...)".
    bool skip_colour_field() {
        skip_blanks();
        // The jump to the closing bracket keeps the commas of RGB(1,2,3) from being taken as field
        // separators. Without a closing bracket the rest of the line is used up.
        if (!at_end() && (text[pos] == 'R' || text[pos] == '(')) {
            auto close = text.find(')', pos);
            pos = close == std::string_view::npos ? text.size() : close;
        }
        return next_field();
    }
    // An integer field; false when the line has ended before it.
    bool read_int(int& out) {
        // The cursor stays on the field; callers step on with next_field().
        if (at_end()) return false;
        out = LeadingInt(text.substr(pos));
        return true;
    }
    // True when something other than blanks follows.
    bool more() const {
        for (std::size_t i = pos; i < text.size(); ++i)
            if (!is_blank(text[i])) return true;
        return false;
    }
};

void apply_type(int type, AspectRecord& r) {
    r.type = type;
    // Cleared first, because a type of 4 or less carries no placement. A type of 133 (0x85)
    // becomes a placed picture with stretchH set.
    r.placed = r.stretchH = r.stretchV = r.alignRight = r.alignBottom = 0;
    if (type > kAspectPicture) {
        r.type = kAspectPicture;
        r.placed = 1;
        r.stretchH = (type & kPlacedStretchH) != 0;
        r.stretchV = (type & kPlacedStretchV) != 0;
        r.alignRight = (type & kPlacedAlignRight) != 0;
        r.alignBottom = (type & kPlacedAlignBottom) != 0;
    }
}

} // namespace

AspectLine ParseAspectLine(std::string_view value, AspectRecord& r) {
    AspectLine line;
    Fields f{value};
    f.skip_blanks();
    if (f.at_end()) return line;
    line.empty = false;

    auto comma = value.find(',', f.pos);
    line.fileName = std::string(value.substr(
        f.pos, comma == std::string_view::npos ? std::string_view::npos : comma - f.pos));
    // A line with just a file name stops here, and the record keeps its type, colours and font.
    if (!f.next_field() || !f.more()) return line;

    int type = 0;
    f.read_int(type);
    apply_type(type, r);

    // Two colour pairs; each pair is read from the comma before it.
    auto pair_start = value.find(',', f.pos);
    if (pair_start == std::string_view::npos) return line;
    f.pos = pair_start;
    // The text is passed from the comma onward and the cursor stays there only for this call; it
    // then moves to the first colour so that both can be skipped.
    ParseColourSpec(value.substr(f.pos), &r.color1, &r.color2);
    f.pos = pair_start + 1;
    if (!f.skip_colour_field() || !f.skip_colour_field()) return line;
    if (f.at_end()) return line;
    // The cursor is just past a comma, so stepping back by one hands over the second pair in the
    // same form as the first.
    ParseColourSpec(value.substr(f.pos - 1), &r.color3, &r.textColor);
    if (!f.skip_colour_field() || !f.skip_colour_field()) return line;

    std::int32_t* flags[] = {&r.frame, &r.rounded, &r.transparent, &r.shadow};
    for (std::int32_t* field : flags) {
        int v = 0;
        if (!f.read_int(v)) return line;
        *field = v;
        if (!f.next_field()) return line;
    }
    if (!f.more()) return line;
    // Set before the font fields are read, so a line that breaks off inside the font description
    // still counts as complete.
    line.complete = true;

    int v = 0;
    f.read_int(v);
    r.fontHeight = v;
    if (!f.next_field() || !f.more()) return line;
    f.read_int(v);
    r.fontWeight = v;
    if (!f.next_field() || !f.more()) return line;
    f.read_int(v);
    r.fontItalic = static_cast<std::uint8_t>(v);
    if (!f.next_field() || !f.more()) return line;
    f.read_int(v);
    r.fontPitchAndFamily = static_cast<std::uint8_t>(v);
    if (!f.next_field() || !f.more()) return line;

    f.skip_blanks();
    auto end = value.find(',', f.pos);
    auto face =
        value.substr(f.pos, end == std::string_view::npos ? std::string_view::npos : end - f.pos);
    // Cut to 31 characters, so that the zero fill below always leaves a terminator in the 32-byte
    // array.
    face = face.substr(0, sizeof(r.fontFace) - 1);
    std::fill(std::begin(r.fontFace), std::end(r.fontFace), '\0');
    std::copy(face.begin(), face.end(), r.fontFace);
    if (end == std::string_view::npos) return line;

    // An optional hue after blanks and commas.
    f.pos = end;
    while (!f.at_end() && (is_blank(value[f.pos]) || value[f.pos] == ',')) ++f.pos;
    // Only a digit or a sign starts a hue: "Arial, ,90" gives 90, other text gives none. The value
    // goes out in the result and r.hue is not changed here.
    if (!f.at_end() && (std::isdigit(static_cast<unsigned char>(value[f.pos])) ||
                        value[f.pos] == '-' || value[f.pos] == '+')) {
        line.huePresent = true;
        line.hue = LeadingInt(value.substr(f.pos));
    }
    return line;
}

std::string FormatAspectLine(const AspectRecord& r, std::string_view fileName) {
    int type = r.type;
    if (r.type == kAspectPicture && r.placed) {
        // Starts at 5 because the reader takes only types above 4 as placed. With stretchH alone
        // the result is 5 | 0x80 = 133.
        type = kAspectPicture + 1;
        if (r.stretchH) type |= kPlacedStretchH;
        if (r.stretchV) type |= kPlacedStretchV;
        if (r.alignRight) type |= kPlacedAlignRight;
        if (r.alignBottom) type |= kPlacedAlignBottom;
    }
    // One byte longer than the field, so a face name that fills all 32 bytes is still terminated
    // for %s.
    char face[sizeof(r.fontFace) + 1] = {};
    std::copy_n(r.fontFace, sizeof(r.fontFace), face);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, ",%d,0x%X,0x%X,0x%X,0x%X,%d,%d,%d,%d,%d,%d,%d,%d,%s", type,
                  static_cast<unsigned>(r.color1), static_cast<unsigned>(r.color2),
                  static_cast<unsigned>(r.color3), static_cast<unsigned>(r.textColor), r.frame,
                  r.rounded, r.transparent, r.shadow, r.fontHeight, r.fontWeight, r.fontItalic,
                  r.fontPitchAndFamily, face);
    // The file name is joined outside the fixed buffer, since its length has no limit here; the
    // numbers and the face name fit in 256 bytes.
    std::string line(fileName);
    line += buffer;
    if (r.hue != 0) line += "," + std::to_string(r.hue);
    return line;
}

OldBackground ParseOldBackground(std::string_view value) {
    OldBackground b;
    if (!value.starts_with('#')) {
        b.picture = true;
        b.fileName = std::string(value);
        return b;
    }
    std::size_t used = 0;
    b.type = LeadingInt(value.substr(1), &used);
    // The colours start right after the type number: for "#2,..." that is the comma at index 2.
    ParseColourSpec(value.substr(1 + used), &b.color1, &b.color2);
    return b;
}

void ParseCustomColours(std::string_view text, COLORREF colour,
                        std::array<COLORREF, kCustomColours>& table) {
    // Entries that the text is too short to supply keep this colour.
    table.fill(colour);
    // Entries are 12 characters apart but need only 11, so the last one may lack its closing bar.
    // The second entry needs 23 characters in all.
    for (std::size_t k = 0; k < kCustomColours && text.size() >= 12 * k + 11; ++k) {
        auto entry = text.substr(12 * k, 11);
        table[k] = RGB(LeadingInt(entry.substr(0, 3)), LeadingInt(entry.substr(4, 3)),
                       LeadingInt(entry.substr(8, 3)));
    }
    // The last slot holds the given colour whatever the text says.
    table[kCustomColours - 1] = colour;
}

std::string FormatCustomColours(const std::array<COLORREF, kCustomColours>& table) {
    std::string text;
    for (COLORREF c : table) {
        char entry[16];
        // Zero padding keeps each entry at the 12 characters ParseCustomColours steps by:
        // RGB(255,0,10) becomes "255,000,010|".
        std::snprintf(entry, sizeof entry, "%3.3d,%3.3d,%3.3d|", static_cast<int>(c & 0xFF),
                      static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
        text += entry;
    }
    return text;
}

bool LastColour(std::string_view text, COLORREF& out) {
    // RGB() leaves the high byte zero, so 0xFFFFFFFF can mark a colour that was not read.
    COLORREF first = 0xFFFFFFFF, second = 0xFFFFFFFF;
    ParseColourSpec(text, &first, &second);
    if (second != 0xFFFFFFFF) {
        out = second;
        return true;
    }
    if (first != 0xFFFFFFFF) {
        out = first;
        return true;
    }
    return false;
}

} // namespace uikit32

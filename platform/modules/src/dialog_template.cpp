/*
 * Turns the bytes of a dialog template, standard or extended, into a DialogTemplate with its
 * items. One ByteReader passes through header, names, font fields and items, so the reads must
 * stay in the order of the bytes. Reads are checked in groups through r.ok(), and an error in any
 * part fails the whole template.
 */
#include "zw/dialog_template.h"

#include "zw/codepage.h"
#include "zw/res/byte_io.h"

namespace zw {
namespace {

constexpr std::uint32_t kDsSetFont = 0x40;

using res::ByteReader;

// sz_Or_Ord: 0 = none, 0xFFFF + ordinal, or a NUL-terminated UTF-16 string.
TemplateName read_name(ByteReader& r) {
    TemplateName n;
    std::size_t start = r.position();
    std::uint16_t first = r.u16();
    // A failed read ends here too; the caller's own r.ok() check tells it from an empty name.
    if (!r.ok() || first == 0) return n;
    if (first == 0xFFFF) {
        n.kind = TemplateName::Kind::Ordinal;
        n.ordinal = r.u16();
        return n;
    }
    // The word just read is the first character of the text, so the reader goes back before taking
    // the string.
    r.seek(start);
    n.kind = TemplateName::Kind::Text;
    n.text = zw::utf16_to_cp1252(r.utf16z());
    return n;
}

std::string read_text(ByteReader& r) {
    return zw::utf16_to_cp1252(r.utf16z());
}

ParseResult<DialogItemTemplate> read_item(ByteReader& r, bool extended, std::size_t index) {
    DialogItemTemplate item;
    r.align(4);
    if (extended) {
        item.help_id = r.u32();
        item.ex_style = r.u32();
        item.style = r.u32();
    } else {
        // The two layouts store the two style words in opposite order.
        item.style = r.u32();
        item.ex_style = r.u32();
    }
    item.x = r.i16();
    item.y = r.i16();
    item.cx = r.i16();
    item.cy = r.i16();
    item.id = extended ? r.u32() : r.u16();
    item.window_class = read_name(r);
    item.title = read_name(r);
    std::uint16_t extra = r.u16();
    // A size word of 6 means 4 bytes of data in a standard item but 6 in an extended one. Words 0
    // and 1 in a standard item give 0 instead of wrapping below zero.
    std::size_t data_size = extra;
    // The standard layout counts the size word itself; the extended one
    // counts only the bytes that follow.
    if (!extended) data_size = extra >= 2 ? extra - 2u : 0u;
    auto data = r.take(data_size);
    if (!r.ok())
        return ParseError{"dialog item " + std::to_string(index) +
                          " runs past the end of the template"};
    item.creation_data.assign(data.begin(), data.end());
    return item;
}

} // namespace

// A text name wins; of the ordinals only the six listed have a name, and the rest give an empty
// string.
std::string DialogItemTemplate::class_name() const {
    if (window_class.is_text()) return window_class.text;
    if (!window_class.is_ordinal()) return {};
    switch (window_class.ordinal) {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x83:
        return "ListBox";
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    default:
        return {};
    }
}

ParseResult<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> bytes) {
    DialogTemplate t;
    ByteReader r(bytes);
    std::uint16_t count = 0;
    // In a standard template these two bytes are the upper half of the style; 0xFFFF there marks
    // the extended layout.
    if (bytes.size() >= 4 && bytes[2] == 0xFF && bytes[3] == 0xFF) {
        t.extended = true;
        t.version = r.u16();
        r.u16(); // signature
        t.help_id = r.u32();
        t.ex_style = r.u32();
        t.style = r.u32();
    } else {
        t.style = r.u32();
        t.ex_style = r.u32();
    }
    count = r.u16();
    t.x = r.i16();
    t.y = r.i16();
    t.cx = r.i16();
    t.cy = r.i16();
    if (!r.ok()) return ParseError{"dialog template header is cut short"};
    if (t.extended && t.version != 1) return ParseError{"unknown extended dialog template version"};
    t.menu = read_name(r);
    t.window_class = read_name(r);
    t.caption = read_text(r);
    // The font fields are in the bytes only when this style bit is set; read without it, they
    // would swallow the start of the first item.
    if (t.style & kDsSetFont) {
        t.has_font = true;
        t.font_point_size = r.u16();
        if (t.extended) {
            t.font_weight = r.u16();
            t.font_italic = r.u8() != 0;
            t.font_charset = r.u8();
        }
        t.font_face = read_text(r);
    }
    if (!r.ok()) return ParseError{"dialog template header strings run past the end"};
    // Every item takes at least 24 bytes; a count the bytes cannot hold is damage.
    if (count > r.remaining() / 24 + 1)
        return ParseError{"dialog template has more items than bytes"};
    // The check above bounds this allocation: with 100 bytes left, at most 100 / 24 + 1 = 5 items
    // are reserved.
    t.items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto item = read_item(r, t.extended, i);
        if (!item) return ParseError{item.error()};
        t.items.push_back(std::move(item.value()));
    }
    return t;
}

} // namespace zw

/*
 * Serializes dialogs, menus, version blocks and strings into the byte layouts that Windows reads.
 * Each public writer fills a ByteWriter from front to back and returns its bytes. Menus and
 * version trees recurse through a helper for one level or node, and version lengths, known only at
 * the end, are written as 0 and patched.
 */
#include "resource_layouts.h"

#include "zw/res/byte_io.h"

namespace zw::rc {
namespace {

using res::ByteWriter;

constexpr std::uint32_t kDsSetFont = 0x40;
constexpr std::uint16_t kMfPopup = 0x0010;
constexpr std::uint16_t kMfEnd = 0x0080;
constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStrucVersion = 0x00010000;

// The first word tells the reader the form: 0 is none, 0xFFFF announces an ordinal, anything else
// starts a text. Class 0x0080 is written as FFFF 0080.
void write_name(ByteWriter& w, const NameOrOrdinal& n) {
    switch (n.kind) {
    case NameOrOrdinal::Kind::None:
        w.u16(0);
        break;
    case NameOrOrdinal::Kind::Ordinal:
        w.u16(0xFFFF);
        w.u16(n.ordinal);
        break;
    case NameOrOrdinal::Kind::Text:
        w.utf16z(n.text);
        break;
    }
}

void write_menu_level(ByteWriter& w, const std::vector<MenuItemSpec>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemSpec& item = items[i];
        std::uint16_t option = item.flags;
        if (item.popup) option |= kMfPopup;
        // No item count is stored; a level ends at the item with kMfEnd. A popup in last place
        // gets both bits, 0x0090, and its children carry an end mark of their own.
        if (i + 1 == items.size()) option |= kMfEnd;
        w.u16(option);                   // mtOption
        if (!item.popup) w.u16(item.id); // mtID
        w.utf16z(item.text);             // mtString
        if (item.popup) write_menu_level(w, item.children);
    }
}

void write_version_node(ByteWriter& w, const VersionNode& n) {
    // The padding comes before start is taken, so it counts in the parent's wLength but not in the
    // node's own.
    w.align(4);
    std::size_t start = w.size();
    w.u16(0); // wLength, patched below
    // Units differ by type: the text 1.0 gives 4, three characters and the NUL, and two binary
    // words also give 4, their bytes.
    std::uint16_t value_length = 0;
    if (n.has_value)
        value_length =
            static_cast<std::uint16_t>(n.text ? n.text_value.size() + 1 : n.binary.size());
    w.u16(value_length);   // wValueLength: characters for text, bytes for binary
    w.u16(n.text ? 1 : 0); // wType
    w.utf16z(n.key);       // szKey
    w.align(4);
    if (n.has_value) {
        if (n.text)
            w.utf16z(n.text_value);
        else
            w.append(n.binary);
    }
    for (const auto& c : n.children) write_version_node(w, c);
    // Patched after the children are written, as wLength covers them too.
    w.patch_u16(start, static_cast<std::uint16_t>(w.size() - start));
}

} // namespace

std::vector<std::uint8_t> write_dialog(const DialogSpec& d) {
    ByteWriter w;
    // The style bit tells the reader that font fields follow. Without it they would be taken for
    // the first item, so has_font alone writes nothing.
    const bool font = d.has_font && (d.style & kDsSetFont);
    if (d.extended) {
        // These two words stand where a plain template has its style, which is how a reader tells
        // the two forms apart.
        w.u16(1);          // dlgVer
        w.u16(0xFFFF);     // signature
        w.u32(d.help_id);  // helpID
        w.u32(d.ex_style); // exStyle
        w.u32(d.style);    // style
    } else {
        w.u32(d.style);    // style
        w.u32(d.ex_style); // dwExtendedStyle
    }
    w.u16(static_cast<std::uint16_t>(d.items.size())); // cdit
    w.i16(d.x);
    w.i16(d.y);
    w.i16(d.cx);
    w.i16(d.cy);
    write_name(w, d.menu);         // menu
    write_name(w, d.window_class); // windowClass
    w.utf16z(d.caption);           // title
    if (font) {
        w.u16(d.point_size); // pointsize
        if (d.extended) {
            w.u16(d.weight); // weight
            w.u8(d.italic);  // italic
            w.u8(d.charset); // charset
        }
        w.utf16z(d.face); // typeface
    }
    for (const auto& item : d.items) {
        w.align(4);
        if (d.extended) {
            w.u32(item.help_id);  // helpID
            w.u32(item.ex_style); // exStyle
            w.u32(item.style);    // style
        } else {
            w.u32(item.style);    // style
            w.u32(item.ex_style); // dwExtendedStyle
        }
        w.i16(item.x);
        w.i16(item.y);
        w.i16(item.cx);
        w.i16(item.cy);
        if (d.extended)
            w.u32(item.id);
        else
            w.u16(static_cast<std::uint16_t>(item.id));
        write_name(w, item.window_class); // windowClass
        write_name(w, item.title);        // title
        if (item.creation_data.empty()) {
            w.u16(0);
        } else if (d.extended) {
            // Six bytes of data give 6 here, but 8 in the plain template, where the size word
            // counts itself.
            w.u16(static_cast<std::uint16_t>(
                item.creation_data.size())); // extraCount: bytes that follow
            w.append(item.creation_data);
        } else {
            w.u16(static_cast<std::uint16_t>(item.creation_data.size() +
                                             2)); // size, this word included
            w.append(item.creation_data);
        }
    }
    return w.take();
}

std::vector<std::uint8_t> write_menu(const std::vector<MenuItemSpec>& items) {
    ByteWriter w;
    w.u16(0); // versionNumber
    w.u16(0); // offset
    write_menu_level(w, items);
    return w.take();
}

std::vector<std::uint8_t> write_version(const VersionSpec& v) {
    ByteWriter w;
    w.u16(0);  // wLength, patched below
    w.u16(52); // wValueLength: sizeof(VS_FIXEDFILEINFO)
    w.u16(0);  // wType: binary
    w.utf16z(u"VS_VERSION_INFO");
    // Three header words and the 32 bytes of the key make 38, so the fixed part starts at offset
    // 40. Its 13 dwords are the 52 bytes announced above.
    w.align(4);
    w.u32(kFixedSignature);      // dwSignature
    w.u32(kFixedStrucVersion);   // dwStrucVersion
    w.u32(v.file_version_ms);    // dwFileVersionMS
    w.u32(v.file_version_ls);    // dwFileVersionLS
    w.u32(v.product_version_ms); // dwProductVersionMS
    w.u32(v.product_version_ls); // dwProductVersionLS
    w.u32(v.file_flags_mask);    // dwFileFlagsMask
    w.u32(v.file_flags);         // dwFileFlags
    w.u32(v.file_os);            // dwFileOS
    w.u32(v.file_type);          // dwFileType
    w.u32(v.file_subtype);       // dwFileSubtype
    w.u32(0);                    // dwFileDateMS
    w.u32(0);                    // dwFileDateLS
    for (const auto& c : v.children) write_version_node(w, c);
    w.patch_u16(0, static_cast<std::uint16_t>(w.size()));
    return w.take();
}

std::map<std::uint16_t, std::vector<std::uint8_t>>
write_string_blocks(const std::map<std::uint16_t, std::u16string>& strings) {
    std::map<std::uint16_t, std::vector<std::uint8_t>> blocks;
    std::map<std::uint16_t, std::vector<const std::u16string*>> slots;
    for (const auto& [id, text] : strings) {
        // Id 1000 goes to block 63 (1000 / 16 = 62, plus 1), slot 8.
        auto block = static_cast<std::uint16_t>((id >> 4) + 1);
        auto& s = slots[block];
        // Creates 16 null slots for a new block and leaves an existing one unchanged.
        s.resize(16, nullptr);
        s[id & 15] = &text;
    }
    for (const auto& [block, s] : slots) {
        ByteWriter w;
        for (const std::u16string* text : s) {
            // All 16 slots are written, since a string is found by counting. A missing string is a
            // zero length word, the same as an empty one, and no NUL follows the characters.
            w.u16(text ? static_cast<std::uint16_t>(text->size()) : 0); // length
            if (text)
                for (char16_t c : *text) w.u16(static_cast<std::uint16_t>(c));
        }
        blocks[block] = w.take();
    }
    return blocks;
}

} // namespace zw::rc

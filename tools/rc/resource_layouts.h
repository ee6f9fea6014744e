// The resources a script describes, and their writers in the documented
// binary layouts (dialog templates, menu templates, version blocks, string
// blocks). Texts are UTF-16 here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zw::rc {

// A menu, class or title field of a template: none, an ordinal, or text.
struct NameOrOrdinal {
    enum class Kind { None, Ordinal, Text };
    Kind kind = Kind::None;
    std::uint16_t ordinal = 0;
    std::u16string text;

    static NameOrOrdinal of(std::uint16_t n) { return {Kind::Ordinal, n, {}}; }
    static NameOrOrdinal of(std::u16string t) { return {Kind::Text, 0, std::move(t)}; }
};

struct DialogItemSpec {
    std::uint32_t help_id = 0;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t id = 0;
    NameOrOrdinal window_class;
    NameOrOrdinal title;
    std::vector<std::uint8_t> creation_data;
};

struct DialogSpec {
    bool extended = false;
    std::uint32_t help_id = 0;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal window_class;
    std::u16string caption;
    bool has_font = false;
    std::uint16_t point_size = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charset = 1;
    std::u16string face;
    std::vector<DialogItemSpec> items;
};
// DLGTEMPLATE or DLGTEMPLATEEX with its items.
std::vector<std::uint8_t> write_dialog(const DialogSpec& d);

struct MenuItemSpec {
    bool popup = false;
    std::uint16_t flags = 0; // MF_GRAYED, MF_CHECKED... (MF_POPUP and MF_END are added)
    std::uint16_t id = 0;
    std::u16string text;
    std::vector<MenuItemSpec> children;
};
// MENUITEMTEMPLATEHEADER and the items.
std::vector<std::uint8_t> write_menu(const std::vector<MenuItemSpec>& items);

struct VersionNode {
    std::u16string key;
    bool text = true;                  // a text value (or a block)
    std::u16string text_value;         // text: the value, without the NUL
    bool has_value = false;            // VALUE (not BLOCK)
    std::vector<std::uint8_t> binary;  // binary values: words and dwords
    std::vector<VersionNode> children; // BLOCK contents
};

struct VersionSpec {
    std::uint32_t file_version_ms = 0, file_version_ls = 0;
    std::uint32_t product_version_ms = 0, product_version_ls = 0;
    std::uint32_t file_flags_mask = 0, file_flags = 0, file_os = 0, file_type = 0, file_subtype = 0;
    std::vector<VersionNode> children;
};
// VS_VERSIONINFO with VS_FIXEDFILEINFO and the blocks.
std::vector<std::uint8_t> write_version(const VersionSpec& v);

// RT_STRING blocks: 16 strings per block, block id (string id / 16) + 1.
std::map<std::uint16_t, std::vector<std::uint8_t>>
write_string_blocks(const std::map<std::uint16_t, std::u16string>& strings);

} // namespace zw::rc

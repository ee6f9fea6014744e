// A checked, parsed view of a dialog template in either binary layout
// (DLGTEMPLATE or DLGTEMPLATEEX), for the code that creates dialogs. Strings
// are Windows-1252 (converted from the template's UTF-16, byte for byte).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zw/parse_result.h"

namespace zw {

// A menu, class or title field: absent, an ordinal (0xFFFF form) or text.
struct TemplateName {
    enum class Kind { None, Ordinal, Text };
    Kind kind = Kind::None;
    std::uint16_t ordinal = 0;
    std::string text;

    bool empty() const { return kind == Kind::None; }
    bool is_ordinal() const { return kind == Kind::Ordinal; }
    bool is_text() const { return kind == Kind::Text; }
};

struct DialogItemTemplate {
    std::uint32_t help_id = 0; // extended layout only
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t id = 0; // a WORD in the standard layout
    // Predefined classes are ordinals 0x80 (Button) .. 0x85 (ComboBox);
    // class_name() gives their names.
    TemplateName window_class;
    TemplateName title; // text, or a resource ordinal (an icon's id)
    std::vector<std::uint8_t> creation_data;

    // "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox" for
    // the predefined atoms, the text for a named class, "" otherwise.
    std::string class_name() const;
};

struct DialogTemplate {
    bool extended = false;
    std::uint16_t version = 0; // extended: dlgVer (1)
    std::uint32_t help_id = 0;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName window_class;
    std::string caption;
    // Present with DS_SETFONT (or DS_SHELLFONT): point size, and in the
    // extended layout weight, italic and character set.
    bool has_font = false;
    std::uint16_t font_point_size = 0;
    std::uint16_t font_weight = 0;
    bool font_italic = false;
    std::uint8_t font_charset = 0;
    std::string font_face;
    std::vector<DialogItemTemplate> items;
};

// Parses a template, checking every length against the bytes; the items
// are as many as the header's count says.
ParseResult<DialogTemplate> parse_dialog_template(std::span<const std::uint8_t> bytes);

} // namespace zw

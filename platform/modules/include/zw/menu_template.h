// A checked, parsed view of a menu template (the standard MENU layout:
// MENUITEMTEMPLATEHEADER then items, MF_POPUP items followed by their
// children, MF_END closing each level). Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zw/parse_result.h"

namespace zw {

struct MenuTemplateItem {
    std::uint16_t flags = 0; // MF_* option bits as stored (MF_END cleared)
    std::uint16_t id = 0;    // 0 for popups
    std::string text;        // empty with id 0 and no flags: a separator
    std::vector<MenuTemplateItem> children;

    bool is_popup() const { return (flags & 0x0010) != 0; }
    bool is_separator() const { return !is_popup() && id == 0 && text.empty(); }
};

struct MenuTemplate {
    std::vector<MenuTemplateItem> items;
};

ParseResult<MenuTemplate> parse_menu_template(std::span<const std::uint8_t> bytes);

} // namespace zw

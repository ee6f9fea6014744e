// MENU statements: POPUP and MENUITEM with their options.
#include <array>

#include "script_parser.h"

namespace zw::rc {
namespace {

constexpr std::uint16_t kRtMenu = 4;
// The outermost block has depth 0, so blocks at depths 0 to 16 are accepted.
constexpr int kMaxDepth = 16;

// Each option is a separate bit, so options combine by OR: GRAYED with CHECKED gives 0x0009.
constexpr std::array<std::pair<std::string_view, std::uint16_t>, 6> kOptions = {{
    {"GRAYED", 0x0001},
    {"INACTIVE", 0x0002},
    {"CHECKED", 0x0008},
    {"MENUBARBREAK", 0x0020},
    {"MENUBREAK", 0x0040},
    {"HELP", 0x4000},
}};

} // namespace

void ScriptParser::menu(const res::ResourceId& name, const SourcePlace& place) {
    std::uint16_t language = language_;
    skip_memory_options();
    while (common_option(language)) {
    }
    std::vector<MenuItemSpec> items = menu_items(0);
    // Reported at the place passed in, because by now the position is already past END.
    if (items.empty()) throw RcError(place, "menu " + name.describe() + " has no items");
    add(res::ResourceId::number(kRtMenu), name, language, write_menu(items), place);
}

// Reads one whole block, from BEGIN to END, and calls itself for the block of each POPUP.
std::vector<MenuItemSpec> ScriptParser::menu_items(int depth) {
    if (depth > kMaxDepth) fail("menus are nested too deeply");
    expect_begin();
    std::vector<MenuItemSpec> items;
    while (!at_end_of_block()) {
        if (at_end()) fail("menu without END");
        MenuItemSpec item;
        auto read_options = [&] {
            // Commas between options are optional, so "CHECKED GRAYED" and ", CHECKED, GRAYED"
            // both work. A comma with no option after it is an error.
            for (;;) {
                bool comma = accept_punct(",");
                bool found = false;
                for (const auto& [kw, flag] : kOptions) {
                    if (accept_keyword(kw)) {
                        item.flags |= flag;
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    if (comma)
                        fail("expected a menu option (CHECKED, GRAYED, HELP, INACTIVE, "
                             "MENUBARBREAK, MENUBREAK)");
                    return;
                }
            }
        };
        if (accept_keyword("POPUP")) {
            // Remembers the token after POPUP, so an empty popup is reported there and not after
            // its END.
            const Token& at = peek();
            item.popup = true;
            item.text = text_field("menu text");
            read_options();
            item.children = menu_items(depth + 1);
            if (item.children.empty()) fail_at(at, "popup menu has no items");
        } else if (accept_keyword("MENUITEM")) {
            if (accept_keyword("SEPARATOR")) {
                // A separator keeps the default item fields and takes no options: a comma after
                // SEPARATOR fails on the next turn of the loop.
                items.push_back(item);
                continue;
            }
            item.text = text_field("menu text");
            // The id is required here, unlike for POPUP, and options can only follow it.
            expect_punct(",");
            item.id = word_value();
            read_options();
        } else {
            fail("expected POPUP or MENUITEM");
        }
        items.push_back(std::move(item));
    }
    expect_end();
    return items;
}

} // namespace zw::rc

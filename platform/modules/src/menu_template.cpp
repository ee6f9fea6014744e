/*
 * Parses a standard binary menu template into a tree of items. The header gives a version and a
 * count of further bytes to skip; read_level then reads one menu level and calls itself for each
 * popup.
 */
#include "zw/menu_template.h"

#include "zw/codepage.h"
#include "zw/res/byte_io.h"

namespace zw {
namespace {

constexpr std::uint16_t kMfPopup = 0x0010;
constexpr std::uint16_t kMfEnd = 0x0080;
constexpr int kMaxDepth = 16;

bool read_level(res::ByteReader& r, std::vector<MenuTemplateItem>& out, int depth) {
    // Bounds the recursion on damaged data: the top level is depth 0, and depth 17 fails.
    if (depth > kMaxDepth) return false;
    for (;;) {
        MenuTemplateItem item;
        std::uint16_t option = r.u16();
        if (!(option & kMfPopup)) item.id = r.u16();
        item.text = zw::utf16_to_cp1252(r.utf16z());
        if (!r.ok()) return false;
        item.flags = static_cast<std::uint16_t>(option & ~kMfEnd);
        if (option & kMfPopup) {
            if (!read_level(r, item.children, depth + 1)) return false;
        }
        out.push_back(std::move(item));
        // Tested only after a popup's children are read, because the flag closes the popup's own
        // level. item.flags no longer has it: 0x0090 is stored as 0x0010.
        if (option & kMfEnd) return true;
    }
}

} // namespace

ParseResult<MenuTemplate> parse_menu_template(std::span<const std::uint8_t> bytes) {
    res::ByteReader r(bytes);
    std::uint16_t version = r.u16();
    std::uint16_t offset = r.u16();
    if (!r.ok()) return ParseError{"menu template header is cut short"};
    if (version != 0)
        return ParseError{"not a standard menu template (version " + std::to_string(version) + ")"};
    r.skip(offset);
    MenuTemplate m;
    if (r.remaining() == 0) return m;
    if (!read_level(r, m.items, 0)) return ParseError{"menu template is damaged or cut short"};
    return m;
}

} // namespace zw

/*
 * Decodes icon and cursor directories and chooses the image that suits a wanted size and depth.
 * The lookup functions measure the directory from its own count, parse it into an IconGroup and
 * return the id of the best entry. Cursor images are split separately into hotspot and picture.
 */
#include "zw/icon_group.h"

#include <cstdlib>

#include "win/resources.h"
#include "zw/res/byte_io.h"

namespace zw {
namespace {

// Both layouts add up to this: a cursor entry is 2+2+2+2+4+2 bytes, an icon entry 1+1+1+1+2+2+4+2.
constexpr std::size_t kEntrySize = 14;
constexpr int kDefaultSize = 32;
constexpr int kDisplayBits = 32;

// Used when an entry gives no bit count. A count of 256 colours does not fit the entry's single
// byte and is stored as 0, hence 8 bits.
int bits_from_colors(int colors) {
    if (colors == 2) return 1;
    if (colors == 16) return 4;
    if (colors == 0) return 8;
    return 8;
}

} // namespace

ParseResult<IconGroup> parse_icon_group(std::span<const std::uint8_t> bytes) {
    res::ByteReader r(bytes);
    std::uint16_t reserved = r.u16();
    std::uint16_t type = r.u16();
    std::uint16_t count = r.u16();
    if (!r.ok()) return ParseError{"icon directory header is cut short"};
    if (reserved != 0 || (type != 1 && type != 2))
        return ParseError{"not an icon or cursor directory"};
    if (count > r.remaining() / kEntrySize)
        return ParseError{"icon directory entries run past the end"};
    IconGroup g;
    g.cursor = type == 2;
    for (std::uint16_t i = 0; i < count; ++i) {
        IconGroupEntry e;
        if (g.cursor) {
            e.width = r.u16();
            // The stored height covers the picture and its mask, one above the other: 64 means a
            // cursor 32 high.
            e.height = r.u16() / 2;
        } else {
            e.width = r.u8();
            e.height = r.u8();
            e.color_count = r.u8();
            r.u8();
            // A byte cannot hold 256, so the format writes 0 for it.
            if (e.width == 0) e.width = 256;
            if (e.height == 0) e.height = 256;
        }
        e.planes = r.u16();
        e.bit_count = r.u16();
        e.bytes = r.u32();
        e.id = r.u16();
        if (e.bit_count == 0) e.bit_count = bits_from_colors(e.color_count);
        g.entries.push_back(e);
    }
    return g;
}

// The smallest difference in width plus height wins, and depth only breaks ties. For 32x32,
// entries of 16x16 and 48x48 are both 32 away, so the deeper one is taken; at equal depth the
// earlier stays. The result points into group and is null when that has no entries.
const IconGroupEntry* best_icon_entry(const IconGroup& group, int cx, int cy, bool monochrome) {
    if (cx <= 0) cx = kDefaultSize;
    if (cy <= 0) cy = kDefaultSize;
    const IconGroupEntry* best = nullptr;
    long best_distance = 0;
    int best_depth_score = 0;
    for (const auto& e : group.entries) {
        long distance = std::labs(static_cast<long>(e.width) - cx) +
                        std::labs(static_cast<long>(e.height) - cy);
        // Deeper is better up to the display's depth; monochrome wants 1 bit.
        int depth = monochrome ? -std::abs(e.bit_count - 1)
                               : (e.bit_count <= kDisplayBits ? e.bit_count : -e.bit_count);
        if (!best || distance < best_distance ||
            (distance == best_distance && depth > best_depth_score)) {
            best = &e;
            best_distance = distance;
            best_depth_score = depth;
        }
    }
    return best;
}

ParseResult<CursorImage> parse_cursor_image(std::span<const std::uint8_t> bytes) {
    res::ByteReader r(bytes);
    CursorImage c;
    c.hotspot_x = r.u16();
    c.hotspot_y = r.u16();
    if (!r.ok()) return ParseError{"cursor image is cut short"};
    // A view into the caller's bytes, which must outlive the CursorImage.
    c.image = bytes.subspan(4);
    return c;
}

} // namespace zw

int LookupIconIdFromDirectoryEx(PBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired,
                                UINT Flags) {
    if (!presbits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The directory carries no size: read its header, then exactly the
    // entries it announces (a resource's bytes always hold them).
    std::uint16_t count = static_cast<std::uint16_t>(presbits[4] | presbits[5] << 8);
    // A count of 3 gives 6 + 3 * 14 = 48 bytes, all of which must be readable at presbits.
    std::span<const std::uint8_t> bytes(presbits, 6 + std::size_t{count} * 14);
    auto group = zw::parse_icon_group(bytes);
    // True when the directory is of the other kind than the one asked for.
    if (!group || group->cursor == (fIcon != FALSE)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    const zw::IconGroupEntry* e =
        zw::best_icon_entry(*group, cxDesired, cyDesired, (Flags & LR_MONOCHROME) != 0);
    return e ? e->id : 0;
}

int LookupIconIdFromDirectory(PBYTE presbits, BOOL fIcon) {
    // The zero sizes become 32x32 in best_icon_entry.
    return LookupIconIdFromDirectoryEx(presbits, fIcon, 0, 0, LR_DEFAULTCOLOR);
}

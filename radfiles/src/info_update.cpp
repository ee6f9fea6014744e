/*
 * Plans an in-place rewrite of a TIFF file's Model and Make records and resolution, and writes
 * nothing itself. PlanInfoUpdate follows the directory offset at byte 4, walks the 12-byte entries
 * and collects patches, each an offset with its bytes, for the caller to apply. A directory that
 * cannot be read fails before a patch is made. Patches stay within the file's present size, so its
 * length and layout do not change.
 */
#include "info_update.h"

#include <algorithm>
#include <utility>

#include "byte_order.h"
#include "tiff_directory.h"
#include "tiff_writer.h"

namespace radfiles {

Record32 MakeUpdateMakeRecord(const RadioInfo& r, bool full_record) {
    Record32 m{};
    const bool archived = r.archived != 0;
    m[0] = archived ? 'A' : 'C';
    m[1] = archived ? 'R' : '-';
    // The top bit is set whatever the orientation, so an orientation of 3 is stored as 0x83.
    m[2] = static_cast<std::uint8_t>(r.orientation | 0x80);
    store_le16(m.data() + 3, static_cast<std::uint16_t>(r.gamma));
    // For other records bytes 5 and 6 keep the zeros the record started with.
    if (!archived && r.image_marker == radio_info::kBitmapMarker) {
        m[5] = static_cast<std::uint8_t>(r.brightness);
        m[6] = static_cast<std::uint8_t>(r.contrast);
    }
    m[7] = r.display_flags;
    if (full_record) m[8] = r.level;
    return m;
}

void ResolutionFromPhysicalSize(std::uint32_t unit, unsigned pw, unsigned ph, std::uint32_t sw,
                                std::uint32_t sh, std::uint32_t& x, std::uint32_t& y) {
    // Pairs the longer pixel side with the longer physical side: 600 x 800 pixels on a size of 400
    // x 300 are taken as 800 x 600.
    if ((pw < ph && sw > sh) || (pw > ph && sw < sh)) std::swap(pw, ph);
    if (pw == 528 && ph == 816) pw = 510;
    if (pw == 816 && ph == 528) ph = 510;
    const std::uint64_t per = unit == 2 ? 254 : unit == 1 ? 100 : 0;
    // With unit 2, 1000 pixels over a size of 400 give 1000 x 254 / 400 = 635, fraction dropped.
    // The 64-bit product cannot overflow, and a zero size gives 0 instead of a division by zero.
    x = sw ? static_cast<std::uint32_t>(std::uint64_t(pw) * per / sw) : 0;
    y = sh ? static_cast<std::uint32_t>(std::uint64_t(ph) * per / sh) : 0;
}

// True means only that the directory was read; plan.model and plan.make tell whether each record
// got its patch.
bool PlanInfoUpdate(ByteSource& file, const RadioInfo& r, const Record32& model, bool full_record,
                    unsigned image_width, unsigned image_height, InfoUpdatePlan& plan) {
    plan = InfoUpdatePlan{};
    std::uint8_t b[4];
    if (file.read_at(4, b) != 4) return false;
    const std::uint32_t ifd = load_le32(b);
    if (file.read_at(ifd, std::span(b, 2)) != 2) return false;
    const unsigned count = load_le16(b);
    if (count > kMaxDirectoryEntries) return false;
    std::vector<std::uint8_t> raw(std::size_t(count) * 12);
    if (file.read_at(std::uint64_t(ifd) + 2, raw) != raw.size()) return false;

    const std::uint64_t size = file.size();
    auto patch = [&](std::uint64_t at, std::span<const std::uint8_t> bytes) {
        if (at < 8 || at + bytes.size() > size) return false; // never over the header
        plan.patches.push_back({at, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        return true;
    };
    // Collected over the whole loop, because the resolution needs the unit as well as both
    // offsets, whatever the order of the entries.
    std::uint32_t x_at = 0, y_at = 0, unit = 0;
    const Record32 make = MakeUpdateMakeRecord(r, full_record);
    for (unsigned i = 0; i < count; ++i) {
        const TiffEntry e = parse_entry_le(raw.data() + i * 12);
        switch (e.tag) {
        case kTagModel:
            if (e.value32() != 0)
                plan.model |= patch(e.value32(),
                                    std::span(model.data(), std::min<std::uint32_t>(e.count, 32)));
            break;
        case kTagMake:
            if (e.value32() != 0)
                plan.make |= patch(e.value32(),
                                   std::span(make.data(), std::min<std::uint32_t>(e.count, 32)));
            break;
        case kTagXResolution:
            x_at = e.value32();
            break;
        case kTagYResolution:
            y_at = e.value32();
            break;
        case kTagResolutionUnit:
            // A short fills just the low half of the 4-byte value field, so the other half is
            // ignored.
            unit = e.type == kTypeShort ? e.low16() : e.value32();
            break;
        default:
            break;
        }
    }
    if (x_at != 0 && y_at != 0 && unit != 0 && r.physical_width > 0 && r.physical_height > 0 &&
        image_width != 0 && image_height != 0) {
        std::uint32_t x, y;
        ResolutionFromPhysicalSize(unit, image_width, image_height,
                                   static_cast<std::uint32_t>(r.physical_width),
                                   static_cast<std::uint32_t>(r.physical_height), x, y);
        std::uint8_t rational[8];
        store_le32(rational, x);
        store_le32(rational + 4, 1);
        // The patch holds its own copy of the bytes, so the buffer can be refilled for y; the
        // denominator of 1 stays in place.
        patch(x_at, rational);
        store_le32(rational, y);
        patch(y_at, rational);
    }
    return true;
}

} // namespace radfiles

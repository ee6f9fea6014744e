/*
 * Works out which bytes of a stored TIFF file to overwrite when its record changes, without
 * writing them. PlanInfoUpdate walks the first directory, plans the Model and Make records as it
 * meets them, and collects the resolution offsets and unit for a step after the loop, which needs
 * all three together.
 */
#include "info_update.h"

#include <algorithm>
#include <utility>

#include "byte_order.h"
#include "tiff_directory.h"
#include "tiff_writer.h"

namespace radfiles {

Record32 MakeUpdateMakeRecord(const RadioInfo& r, bool full_record) {
    if (r.archived != 0) return MakeRecordOf(r, {'A', 'R', 0, false, full_record});
    return MakeRadioMakeRecord(r, full_record);
}

void ResolutionFromPhysicalSize(std::uint32_t unit, unsigned pw, unsigned ph, std::uint32_t sw,
                                std::uint32_t sh, std::uint32_t& x, std::uint32_t& y) {
    // Must come before the 528 test. For unit 2, 816 x 528 pixels on a physical 200 x 300 become
    // 528 x 816, then 510 x 816, giving x = 510 x 254 / 200 = 647 and y = 816 x 254 / 300 = 690.
    if ((pw < ph && sw > sh) || (pw > ph && sw < sh)) std::swap(pw, ph);
    if (pw == 528 && ph == 816) pw = 510;
    if (pw == 816 && ph == 528) ph = 510;
    const std::uint64_t per = unit == 2 ? 254 : unit == 1 ? 100 : 0;
    x = sw ? static_cast<std::uint32_t>(std::uint64_t(pw) * per / sw) : 0;
    y = sh ? static_cast<std::uint32_t>(std::uint64_t(ph) * per / sh) : 0;
}

bool PlanInfoUpdate(ByteSource& file, const RadioInfo& r, const Record32& model, bool full_record,
                    unsigned image_width, unsigned image_height, InfoUpdatePlan& plan) {
    // Reset first, so an unreadable directory leaves an empty plan.
    plan = InfoUpdatePlan{};
    std::vector<TiffEntry> entries;
    if (!ReadFirstDirectoryEntriesLe(file, entries)) return false;

    const std::uint64_t size = file.size();
    // Plans a patch only if it lies wholly between the 8-byte header and the end of the file, and
    // tells whether it did. The bytes are copied, so the caller may reuse its buffer.
    auto patch = [&](std::uint64_t at, std::span<const std::uint8_t> bytes) {
        if (at < 8 || at + bytes.size() > size) return false; // never over the header
        plan.patches.push_back({at, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        return true;
    };
    std::uint32_t x_at = 0, y_at = 0, unit = 0;
    const Record32 make = MakeUpdateMakeRecord(r, full_record);
    for (const TiffEntry& e : entries) {
        switch (e.tag) {
        case kTagModel:
            // At most the entry's own count is replaced: a count of 20 takes the first 20 bytes,
            // so data stored behind it is not touched.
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
            // A SHORT fills only the low half of the value field, so the other half is not read.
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
        // A TIFF rational is numerator then denominator; the whole number of dots is stored over
        // 1.
        std::uint8_t rational[8];
        store_le32(rational, x);
        store_le32(rational + 4, 1);
        patch(x_at, rational);
        store_le32(rational, y);
        patch(y_at, rational);
    }
    return true;
}

} // namespace radfiles

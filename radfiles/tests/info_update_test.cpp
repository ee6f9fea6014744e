// The in-place information update: the Make record it writes, resolutions
// from the physical size, and where in a file the update writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "byte_source.h"
#include "info_update.h"
#include "radio_info_reader.h"
#include "still_tiff.h"
#include "support/test_files.h"
#include "support/tiff_builder.h"

namespace radfiles {
namespace {

using test::Bytes;
using test::le32;

// Byte 2 carries orientation 5 as 0x85, and contrast -10 is stored as 0xF6. Brightness and
// contrast are written only for a record with the bitmap marker that is not archived; the level in
// byte 8 needs the full record block, else it stays 0.
TEST(InfoUpdate, MakeRecordRules) {
    const struct {
        const char* what;
        bool archived, marker, full;
        Bytes head; // bytes 0 to 8
    } cases[] = {
        {"plain", false, false, true, {'C', '-', 0x85, 120, 0, 0, 0, 0x11, 66}},
        {"bitmap marker", false, true, true, {'C', '-', 0x85, 120, 0, 30, 0xF6, 0x11, 66}},
        {"short record block", false, true, false, {'C', '-', 0x85, 120, 0, 30, 0xF6, 0x11, 0}},
        {"archived: the mark holds", true, true, true, {'A', 'R', 0x85, 120, 0, 0, 0, 0x11, 66}},
    };
    for (const auto& c : cases) {
        RadioInfo r{};
        r.archived = c.archived;
        r.image_marker = c.marker ? radio_info::kBitmapMarker : 0;
        r.orientation = 5;
        r.gamma = 120;
        r.brightness = 30;
        r.contrast = -10;
        r.display_flags = 0x11;
        r.level = 66;
        const Record32 m = MakeUpdateMakeRecord(r, c.full);
        EXPECT_EQ(Bytes(m.begin(), m.begin() + 9), c.head) << c.what;
        // And a record marked archived reads back as archived.
        RadioInfo back{};
        ApplyMakeRecord(m, 32, back, true);
        EXPECT_EQ(+back.archived, c.archived ? 1u : 0u) << c.what;
    }
}

// Unit 2 gives pixels x 254 / physical size, rounded down: 640 x 254 / 360 = 451. Unit 1 uses 100
// in place of 254, giving 177, and unit 3 gives 0. With 528 counted as 510, 510 x 254 / 255 is
// exactly 508.
TEST(InfoUpdate, ResolutionFromPhysicalSize) {
    const struct {
        std::uint32_t unit;
        unsigned pw, ph;
        std::uint32_t sw, sh, x, y;
    } cases[] = {
        {2, 640, 480, 360, 270, 451, 451},
        {2, 480, 640, 360, 270, 451, 451}, // pixel size turned to match
        {2, 528, 816, 255, 408, 508, 508}, // 528 counts as 510
        {2, 816, 528, 408, 255, 508, 508},
        {1, 640, 480, 360, 270, 177, 177},
        {3, 640, 480, 360, 270, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at 1 shows that the zeros expected for unit 3 are really written and not just
        // left over.
        std::uint32_t x = 1, y = 1;
        ResolutionFromPhysicalSize(c.unit, c.pw, c.ph, c.sw, c.sh, x, y);
        EXPECT_EQ(x, c.x) << c.unit << " " << c.pw << "x" << c.ph;
        EXPECT_EQ(y, c.y) << c.unit << " " << c.pw << "x" << c.ph;
    }
}

// The document name is stored in the file, so its length moves what lies behind it. EXPECT is used
// since an ASSERT can't return from a function with a result.
Bytes radiograph(const std::string& name) {
    Bytes px(64 * 40, 9);
    RadioTiffSource src;
    src.document_name = name;
    src.pixels = px;
    src.width = 64;
    src.height = 40;
    Bytes f;
    EXPECT_TRUE(BuildRadioTiff(src, f));
    return f;
}

Bytes still(const std::string& name) {
    // Four rows of 12 bytes, 4 pixels of 3 bytes each, with no padding needed.
    Bytes px(12 * 4, 9);
    StillSource src;
    src.document_name = name;
    src.width = 4;
    src.height = 4;
    src.pixels = {px, 12, 4, false, false};
    Bytes f;
    EXPECT_TRUE(BuildStillTiff(src, f));
    return f;
}

struct Planned {
    bool ok;
    InfoUpdatePlan plan;
};
// Plans an update without changing the file. One physical value serves for both sides, and so does
// one image size; 0 stands for a size that is not known.
Planned plan(const Bytes& f, std::int32_t physical, unsigned image) {
    RadioInfo r{};
    r.physical_width = physical;
    r.physical_height = physical;
    MemorySource src(f);
    Planned p;
    p.ok = PlanInfoUpdate(src, r, Record32{}, true, image, image, p.plan);
    return p;
}

TEST(InfoUpdate, WhereTheUpdateWrites) {
    const std::string name = "C:\\A\\001.TIF";
    // Offsets with L lie behind the document name, here 12 bytes long, so 270 + L is 282. A
    // radiograph's resolutions at 254 and 262 come before the name and don't move.
    const std::uint64_t L = name.size();
    const Bytes make8 = test::TiffBuilder().shortv(256, 8).blob(271, 2, 8, Bytes(8, 'x')).build();
    // Both entries name places far beyond this short file. The plan still succeeds, but with
    // nothing to write.
    const Bytes beyond =
        test::TiffBuilder().shortv(256, 8).longv(271, 5000).entry(272, 2, 32, 9000).build();
    // For the 8-byte Make record the offset is read from the file itself: 8 bytes of header, 2 of
    // entry count, 12 for the first entry, then 8 into the second entry, where its value field
    // starts. The lengths matter as much as the offsets, since a longer patch would overwrite
    // whatever follows.
    const struct {
        const char* what;
        Bytes file;
        std::int32_t physical;
        unsigned image;
        std::vector<std::pair<std::uint64_t, std::size_t>> patches; // offset, length
        bool model, make;
    } cases[] = {
        {"radiograph",
         radiograph(name),
         300,
         640,
         {{270 + L, 32}, {302 + L, 32}, {254, 8}, {262, 8}},
         true,
         true},
        {"no physical size: resolution kept",
         radiograph(name),
         0,
         640,
         {{270 + L, 32}, {302 + L, 32}},
         true,
         true},
        {"no working image: resolution kept",
         radiograph(name),
         300,
         0,
         {{270 + L, 32}, {302 + L, 32}},
         true,
         true},
        {"a still's resolutions point at the header",
         still(name),
         300,
         640,
         {{286 + L, 32}, {254 + L, 32}},
         true,
         true},
        {"an 8-byte Make record stays 8 bytes",
         make8,
         0,
         0,
         {{le32(make8, 8 + 2 + 12 + 8), 8}},
         false,
         true},
        {"entries pointing past the end", beyond, 0, 0, {}, false, false},
    };
    for (const auto& c : cases) {
        const Planned p = plan(c.file, c.physical, c.image);
        ASSERT_TRUE(p.ok) << c.what;
        EXPECT_EQ(p.plan.model, c.model) << c.what;
        EXPECT_EQ(p.plan.make, c.make) << c.what;
        std::vector<std::pair<std::uint64_t, std::size_t>> got;
        for (const auto& patch : p.plan.patches) got.emplace_back(patch.offset, patch.bytes.size());
        // Both lists are sorted, so the order in which the plan collects its patches is left open.
        std::sort(got.begin(), got.end());
        auto want = c.patches;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.what;
    }
    // The table compares only places and lengths; this looks at a value. The patch at 254 must
    // begin with 640 x 254 / 360 = 451.
    const Planned p = plan(radiograph(name), 360, 640);
    for (const auto& patch : p.plan.patches)
        if (patch.offset == 254) EXPECT_EQ(le32(patch.bytes, 0), 640u * 254 / 360);
    const Bytes whole = radiograph(name);
    // 100 bytes end before the directory is complete. Here the plan itself fails, unlike the case
    // above where only the entries' targets are out of reach.
    const Bytes cut(whole.begin(), whole.begin() + 100);
    EXPECT_FALSE(plan(cut, 0, 0).ok) << "a directory that cannot be read";
}

} // namespace
} // namespace radfiles

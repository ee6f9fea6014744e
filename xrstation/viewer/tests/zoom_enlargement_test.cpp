// The zoom preview's kept enlargement: whatever way the region moves, grows,
// changes factor or has its pixels changed under it, the block holds what a
// crop of the region resized with ResizeDib holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "packed_dib.h"
#include "viewer_fixture.h"
#include "win/memory.h"
#include "zoom_enlargement.h"
#include "zoom_window.h"

using namespace viewer_test;

namespace {

// The pixels of an 8-bit block, rows in storage order without padding.
std::vector<std::uint8_t> pixels_of(HGLOBAL block) {
    std::vector<std::uint8_t> out;
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!h) return out;
    const std::uint8_t* bits = packed_dib::bits(h);
    // Rows are padded in the block, so the copy steps by the stride and takes just biWidth bytes
    // of each; padding bytes would otherwise enter the comparison.
    const auto stride = static_cast<std::size_t>(packed_dib::row_stride(h->biWidth, 8));
    for (int y = 0; y < h->biHeight; ++y)
        out.insert(out.end(), bits + static_cast<std::size_t>(y) * stride,
                   bits + static_cast<std::size_t>(y) * stride + h->biWidth);
    GlobalUnlock(block);
    return out;
}

// The region as the preview made it before the block was kept.
std::vector<std::uint8_t> cropped_and_resized(HGLOBAL image, const ZoomRegion& r) {
    // Source and target size are the same, so this step cuts without scaling and ResizeDib does
    // all the enlarging. Both blocks belong to this function and are freed once the pixels are
    // copied out.
    const HGLOBAL crop =
        CropScaleDib(image, r.left, r.bottomRow, r.width, r.height, r.width, r.height);
    const HGLOBAL enlarged = ResizeDib(crop, r.destWidth, r.destHeight);
    std::vector<std::uint8_t> out = pixels_of(enlarged);
    GlobalFree(crop);
    GlobalFree(enlarged);
    return out;
}

// The row counts in storage order, from the bottom. The pixel is written in place and the handle
// stays the same, so the change can be seen from the pixels alone.
void set_pixel(HGLOBAL image, int x, int row, std::uint8_t value) {
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
    packed_dib::bits(h)[static_cast<std::size_t>(row) *
                            static_cast<std::size_t>(packed_dib::row_stride(h->biWidth, 8)) +
                        static_cast<std::size_t>(x)] = value;
    GlobalUnlock(image);
}

constexpr int kWidth = 300, kHeight = 200;

// Scatters the grey levels so that neighbours differ and a block shifted by one pixel does not
// match: (0,0) gives 0, (1,0) gives 96 and (0,1) gives 73. The remainder stays within 0 to 250, so
// writing 255 is a real change at whatever pixel it lands. The products are unsigned because they
// wrap for larger coordinates.
int level(int x, int y) {
    return static_cast<int>(((static_cast<unsigned>(x) * 73856093u) ^
                             (static_cast<unsigned>(y) * 19349663u)) %
                            251u);
}

// The steps build on one another, as each meets the block the one before it left. Reordering them
// or taking one out changes which move or change is being tested.
TEST(ZoomEnlargement, KeepsWhatACropResizedWouldHoldThroughMovesAndChanges) {
    const HGLOBAL image = grey_image(kWidth, kHeight, level);
    // Same size with x and y exchanged in the pattern, so width and height give no hint that the
    // image was replaced.
    const HGLOBAL other = grey_image(kWidth, kHeight, [](int x, int y) { return level(y, x); });
    ASSERT_TRUE(image && other);
    struct Step {
        const char* what;
        int factor, preview_w, preview_h, cx, cy;
        HGLOBAL (*change)(HGLOBAL image, HGLOBAL other);
    };
    auto same = [](HGLOBAL image, HGLOBAL) { return image; };
    const Step steps[] = {
        {"first", 2, 121, 91, 150, 100, same},
        {"a few pixels right and down", 2, 121, 91, 153, 104, same},
        {"left and up", 2, 121, 91, 149, 97, same},
        {"one pixel", 2, 121, 91, 150, 97, same},
        {"not moved", 2, 121, 91, 150, 97, same},
        {"far away", 2, 121, 91, 60, 150, same},
        {"more than the region", 2, 121, 91, 200, 60, same},
        {"a pixel changed under the region",
         2, 121, 91, 202, 61,
         [](HGLOBAL image, HGLOBAL) {
             // Row 60 from the top is storage row 200 - 1 - 60 = 139. The pixel lies near the
             // centre of the view, which moves at the same step by two pixels and one.
             set_pixel(image, 200, kHeight - 1 - 60, 255);
             return image;
         }},
        {"another image of the same size", 2, 121, 91, 203, 60,
         [](HGLOBAL, HGLOBAL other) { return other; }},
        {"factor 3", 3, 121, 91, 203, 60, same},
        {"factor 3 moved", 3, 121, 91, 206, 58, same},
        {"factor 4", 4, 121, 91, 206, 58, same},
        {"factor 4 moved", 4, 121, 91, 201, 63, same},
        {"clipped at the left edge", 2, 121, 91, 10, 100, same},
        {"clipped and moved", 2, 121, 91, 12, 101, same},
        {"inside again", 2, 121, 91, 40, 101, same},
        {"at the bottom right", 2, 121, 91, 280, 190, same},
        {"larger preview", 2, 161, 121, 150, 100, same},
        {"larger and moved", 2, 161, 121, 147, 103, same},
    };
    HGLOBAL shown = image;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The chosen image carries over to later steps, so those after the replacement go on with
        // `other`.
        shown = s.change(shown, other);
        const ZoomRegion r =
            ComputeZoomRegion(s.factor, s.preview_w, s.preview_h, s.cx, s.cy, kWidth, kHeight);
        // The returned block stays with the enlargement code: the test does not free it, and the
        // next call may reuse or replace it.
        const HGLOBAL kept = EnlargeIntoKeptBlock(shown, r);
        ASSERT_TRUE(kept);
        EXPECT_EQ(GetDibWidth(kept), r.destWidth);
        EXPECT_EQ(GetDibHeight(kept), r.destHeight);
        EXPECT_TRUE(pixels_of(kept) == cropped_and_resized(shown, r));
    }
    // Factor 1 and tiny regions are not enlarged bicubically: none.
    EXPECT_FALSE(EnlargeIntoKeptBlock(image, ComputeZoomRegion(1, 121, 91, 150, 100, kWidth, kHeight)));
    EXPECT_FALSE(EnlargeIntoKeptBlock(image, ComputeZoomRegion(4, 16, 16, 150, 100, kWidth, kHeight)));
    ForgetZoomEnlargement();
    GlobalFree(image);
    GlobalFree(other);
}

// A pixel changed anywhere under the moved region, the edges the taps
// reach included, is seen: the block is made again around it.
TEST(ZoomEnlargement, APixelChangedNearTheRegionsEdgesIsSeen) {
    struct Move {
        int dx, dy;
    };
    // The two moves go opposite ways on both axes, so the strips that come into view lie at
    // opposite edges.
    for (const Move m : {Move{3, 2}, Move{-2, -3}}) {
        const ZoomRegion before = ComputeZoomRegion(2, 41, 31, 150, 100, kWidth, kHeight);
        const ZoomRegion after =
            ComputeZoomRegion(2, 41, 31, 150 + m.dx, 100 + m.dy, kWidth, kHeight);
        for (int j = 0; j < after.height; ++j)
            for (int i = 0; i < after.width; ++i) {
                // Tries a border four pixels wide inside the moved region and skips the inner
                // pixels, as each one tried costs a new image and three enlargements.
                const bool edge = i < 4 || j < 4 || i >= after.width - 4 || j >= after.height - 4;
                if (!edge) continue;
                const HGLOBAL image = grey_image(kWidth, kHeight, level);
                // Drops what the previous pass kept, so the next call builds the block from the
                // unchanged image and the call after the pixel change is the one under test.
                ForgetZoomEnlargement();
                ASSERT_TRUE(EnlargeIntoKeptBlock(image, before));
                // The offset j is added to bottomRow, which is a storage row already, so nothing
                // is turned round here.
                set_pixel(image, after.left + i, after.bottomRow + j, 255);
                const HGLOBAL kept = EnlargeIntoKeptBlock(image, after);
                ASSERT_TRUE(kept);
                const bool same = pixels_of(kept) == cropped_and_resized(image, after);
                // Freed before the assertion, which leaves the test at once on failure.
                GlobalFree(image);
                ASSERT_TRUE(same) << "move " << m.dx << "," << m.dy << ", pixel " << i << "," << j;
            }
    }
    ForgetZoomEnlargement();
}

} // namespace

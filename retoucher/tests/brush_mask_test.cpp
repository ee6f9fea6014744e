// The brush footprint as character pictures ('#' inside), and every size and
// shape frozen against a checked-in table of digests, so that a change of
// the graphics layer's ellipse or rectangle shows at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brush_mask.h"
#include "dib_lock.h"
#include "dib_test_support.h"

namespace {

using rtest::Block;

// The '?' marks a pixel value other than 0 and 1, so a mask holding one cannot match an expected
// picture.
std::vector<std::string> picture(HGLOBAL mask) {
    retoucher::DibLock m(mask);
    std::vector<std::string> rows;
    for (LONG y = 0; y < m.height(); ++y) {
        std::string row;
        for (LONG x = 0; x < m.width(); ++x)
            row += m.row(y)[x] == 1 ? '#' : m.row(y)[x] ? '?' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> footprint(int w, int h, LONG shape) {
    Block mask(retoucher::DrawFootprintMask(w, h, shape));
    // A missing mask is reported without stopping the test; the empty picture returned then fails
    // the caller's comparison as well.
    EXPECT_TRUE(mask.get()) << w << "x" << h;
    return mask.get() ? picture(mask.get()) : std::vector<std::string>{};
}

using Picture = std::vector<std::string>;

TEST(BrushMask, SmallAndThinBrushesAreSolid) {
    EXPECT_EQ(footprint(1, 1, 0), Picture{"#"});
    EXPECT_EQ(footprint(1, 1, 1), Picture{"#"});
    // Seven rows of two columns.
    const Picture two_by_seven(7, "##");
    EXPECT_EQ(footprint(2, 7, 0), two_by_seven) << "whatever the shape";
    EXPECT_EQ(footprint(2, 7, 1), two_by_seven);
    EXPECT_EQ(footprint(5, 2, 0), Picture(2, "#####"));
}

TEST(BrushMask, FiguresLeaveTheirLastColumnAndRow) {
    // Nine rows of nine set pixels, then an empty tenth row: a 10 by 10 brush marks only 9 by 9.
    // In the same way the round 5 by 5 brush fills a 4 by 4 area.
    Picture rectangle(9, "#########.");
    rectangle.push_back("..........");
    EXPECT_EQ(footprint(10, 10, 1), rectangle);
    EXPECT_EQ(footprint(5, 5, 0), (Picture{
                                      ".##..",
                                      "####.",
                                      "####.",
                                      ".##..",
                                      ".....",
                                  }));
    EXPECT_EQ(footprint(6, 6, 0), (Picture{
                                      ".###..",
                                      "#####.",
                                      "#####.",
                                      "#####.",
                                      ".###..",
                                      "......",
                                  }));
    // The mask itself must still be returned, with all its pixels zero.
    EXPECT_EQ(footprint(4, 4, 7), Picture(4, "....")) << "an unknown shape draws nothing";
}

// 64-bit FNV-1a over the mask's pixels, row by row.
std::uint64_t digest(const Picture& rows) {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::string& row : rows)
        for (char c : row) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Row ends do not enter the hash, so solid masks of 1 by 2 and 2 by 1 share a digest. The size
    // printed on each line of the table tells them apart.
    return h;
}

// Each line: shape width height digest. ZW_WRITE_GOLDEN=1 rewrites the file.
TEST(BrushMask, EverySizeMatchesTheFrozenFootprints) {
    const std::string path = std::string(ZW_RETOUCHER_TEST_DIR) + "/expected/brush_masks.txt";
    std::ostringstream now;
    for (LONG shape : {0, 1})
        for (int spread : {1, 2})
            for (int h = 1; h <= 48; ++h)
                for (int w = 1; w <= 48; ++w) {
                    if (spread == 2 && (w > 24 || h > 24)) continue; // already there as 2w x 2h
                    const int W = w * spread, H = h * spread;
                    // The longest line has 25 characters: one for the shape, two for each size, 16
                    // for the digest, three spaces and the line end.
                    char line[64];
                    std::snprintf(line, sizeof line, "%ld %d %d %016llx\n",
                                  static_cast<long>(shape), W, H,
                                  static_cast<unsigned long long>(digest(footprint(W, H, shape))));
                    now << line;
                }
    // A run that rewrites the table ends as skipped, so it cannot be mistaken for a passed
    // comparison. Check the changed file before keeping it, since later runs compare against it.
    if (std::getenv("ZW_WRITE_GOLDEN")) {
        std::ofstream(path) << now.str();
        GTEST_SKIP() << "written " << path;
    }
    std::ifstream in(path);
    // Without the table there is nothing to compare, so the test stops here.
    ASSERT_TRUE(in) << path;
    std::stringstream frozen;
    // The table is read whole because both its lines and its total size are needed below.
    frozen << in.rdbuf();
    std::istringstream a(frozen.str()), b(now.str());
    std::string fa, fb;
    // Limits the output to the first five differing lines; a change in the ellipse could otherwise
    // report a great many.
    int differing = 0;
    while (std::getline(a, fa) && std::getline(b, fb))
        if (fa != fb && ++differing <= 5) ADD_FAILURE() << "frozen " << fa << ", now " << fb;
    // The loop above ends with the shorter text, so lines missing from one side, or left over in
    // the other, show up only in this comparison of sizes.
    EXPECT_EQ(frozen.str().size(), now.str().size());
}

} // namespace

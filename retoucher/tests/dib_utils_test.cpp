// The retoucher's bitmap helpers with exact pixels and bytes: clipping at
// every edge, odd widths and their row padding, refused depths and sizes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"

namespace {

using rtest::Block;
using rtest::numbered;
using rtest::numbers;

// The expected size is the 40-byte header plus height times the row length, which is rounded up to
// a multiple of 4. A 24-bit row of 3 pixels has 9 bytes and takes 12, so 3 x 2 needs 40 + 24. The
// 8-bit sizes leave no room for a colour table: 5 x 1 is 40 + 8.
TEST(DibCreate, SizesHeaderAndZeroFillForOddWidths) {
    struct Case {
        LONG w, h;
        WORD bits;
        SIZE_T size;
    };
    for (const Case& c :
         {Case{1, 1, 24, 44}, Case{2, 3, 24, 40 + 8 * 3}, Case{3, 2, 24, 40 + 12 * 2},
          Case{5, 1, 24, 40 + 16}, Case{1, 2, 8, 48}, Case{5, 1, 8, 48}, Case{4, 1, 8, 44}}) {
        Block b(DibCreate(c.w, c.h, c.bits));
        ASSERT_TRUE(b.get()) << c.w;
        EXPECT_EQ(GlobalSize(b.get()), c.size) << c.w << "x" << c.h << "x" << c.bits;
        // The header pointer below points into this copy, so the vector has to outlive it.
        auto bytes = rtest::bytes(b.get());
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data());
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, c.w);
        EXPECT_EQ(h->biHeight, c.h);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, c.bits);
        EXPECT_EQ(h->biCompression, 0u);
        // Covers the row padding as well as the pixels; later tests rely on a new picture being
        // black.
        for (std::size_t i = 40; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
    }
    EXPECT_EQ(DibCreate(0, 3, 24), nullptr);
    EXPECT_EQ(DibCreate(3, 0, 24), nullptr);
    EXPECT_EQ(DibCreate(-1, 3, 24), nullptr);
}

TEST(DibInfoAndCopies, NullEmptyAndSizedBlocks) {
    Block image(numbered(3, 2));
    LONG w = 0, h = 0;
    WORD bits = 0;
    EXPECT_EQ(DibInfo(image.get(), &w, &h, &bits), 1);
    EXPECT_EQ(std::make_tuple(w, h, bits), std::make_tuple(3, 2, WORD{24}));
    // Each output pointer may be null, for callers that only ask whether the block is a picture.
    EXPECT_EQ(DibInfo(image.get(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(DibInfo(nullptr, &w, &h, &bits), 0);

    Block copy(DibDuplicate(image.get(), TRUE));
    EXPECT_EQ(rtest::bytes(copy.get()), rtest::bytes(image.get()));
    // Without the copy flag the new block only has the same size: even its 40 header bytes are
    // zero, so it describes no picture until it is filled.
    Block blank(DibDuplicate(image.get(), FALSE));
    ASSERT_EQ(GlobalSize(blank.get()), GlobalSize(image.get()));
    for (auto byte : rtest::bytes(blank.get())) ASSERT_EQ(byte, 0);
    EXPECT_EQ(DibDuplicate(nullptr, TRUE), nullptr);

    // The 5 x 2 block takes 40 + 16 * 2 = 72 bytes and the 3 x 2 target only 40 + 12 * 2 = 64,
    // which makes the copy below too large.
    Block larger(numbered(5, 2)), target(DibCreate(3, 2, 24));
    EXPECT_EQ(DibCopyInto(nullptr, image.get()), 1); // nothing to copy into: answered 1
    EXPECT_EQ(DibCopyInto(target.get(), nullptr), 0);
    EXPECT_EQ(DibCopyInto(target.get(), larger.get()), 0); // would not fit: target untouched
    EXPECT_EQ(rtest::numbers(target.get()), std::vector<int>(6, 0));
    EXPECT_EQ(DibCopyInto(target.get(), image.get()), 1);
    EXPECT_EQ(rtest::bytes(target.get()), rtest::bytes(image.get()));
}

// The last valid pixel of the 3 x 2 picture is (2, 1), number 1 * 10 + 2 + 1 = 13; x = 3 and y = 2
// are the first positions outside. An 8-bit picture is refused even at a valid position.
TEST(DibGetPixel, InsideEdgesAndDepths) {
    Block image(numbered(3, 2));
    Block grey(DibCreate(3, 2, 8));
    struct Case {
        HGLOBAL dib;
        int x, y;
        BOOL ok;
        int number;
    };
    for (const Case& c : {Case{image.get(), 0, 0, 1, 1}, Case{image.get(), 2, 1, 1, 13},
                          Case{image.get(), 3, 0, 0, 0}, Case{image.get(), 0, 2, 0, 0},
                          Case{image.get(), -1, 0, 0, 0}, Case{image.get(), 0, -1, 0, 0},
                          Case{grey.get(), 0, 0, 0, 0}, Case{nullptr, 0, 0, 0, 0}}) {
        // A marker value: after a refused read it must still be there, which shows that the output
        // is written only on success.
        COLORREF colour = 0x123456;
        EXPECT_EQ(DibGetPixel(c.dib, c.x, c.y, &colour), c.ok) << c.x << "," << c.y;
        EXPECT_EQ(colour, c.ok ? rtest::numbered_colour(c.number) : 0x123456u) << c.x << "," << c.y;
    }
}

// A 4 x 3 picture numbered 1 2 3 4 / 11 12 13 14 / 21 22 23 24.
TEST(DibExtractRect, ClipsAndPlacesTheOverlap) {
    Block image(numbered(4, 3));
    struct Case {
        RECT r;
        LONG w, h;
        std::vector<int> pixels;
    };
    // Each side of the result is the smaller of the rectangle's and the picture's, and pixels keep
    // their offset from the rectangle's corner. For left = -3, result column 3 is picture column
    // 0, hence 1 and 11 after three zeros.
    const std::vector<Case> cases = {
        {{1, 1, 3, 3}, 2, 2, {12, 13, 22, 23}},
        {{-3, 0, 1, 2},
         4,
         2,
         {0, 0, 0, 1, 0, 0, 0, 11}}, // out on the left by 3: three black columns
        {{2, 1, 6, 3}, 4, 2, {13, 14, 0, 0, 23, 24, 0, 0}}, // out on the right
        {{0, -1, 2, 1}, 2, 2, {0, 0, 1, 2}},                // out at the top
        {{1, 2, 3, 4}, 2, 2, {22, 23, 0, 0}},               // out at the bottom
        {{10, 10, 12, 12}, 2, 2, {0, 0, 0, 0}},             // wholly outside: black
        {{-10, 0, -8, 1}, 2, 1, {0, 0}},
        {{0, 0, 9, 9},
         4,
         3,
         {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24}}, // cut to the picture's size
    };
    for (const Case& c : cases) {
        Block part(DibExtractRect(image.get(), &c.r));
        ASSERT_TRUE(part.get()) << c.r.left << "," << c.r.top;
        LONG w = 0, h = 0;
        DibInfo(part.get(), &w, &h, nullptr);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.r.left << "," << c.r.top;
        EXPECT_EQ(numbers(part.get()), c.pixels) << c.r.left << "," << c.r.top;
    }
    // Zero width, right before left, and zero height: an empty rectangle gives no block, unlike
    // one wholly outside the picture, which gives a black one.
    for (RECT empty : {RECT{1, 1, 1, 3}, RECT{2, 0, 1, 1}, RECT{0, 2, 4, 2}})
        EXPECT_EQ(DibExtractRect(image.get(), &empty), nullptr);
    Block grey(DibCreate(4, 3, 8));
    const RECT r{0, 0, 2, 2};
    EXPECT_EQ(DibExtractRect(grey.get(), &r), nullptr);
}

TEST(DibExtractRect, OddWidthKeepsPaddingZero) {
    Block image(numbered(3, 2));
    const RECT r{2, 0, 3, 2};
    Block part(DibExtractRect(image.get(), &r));
    // One pixel a row, padded to 4 bytes; memory rows bottom-up.
    const auto all = rtest::bytes(part.get());
    // Drops the header. What remains is picture row 1 (number 13), then row 0 (number 3), each as
    // blue, green, red and one padding byte.
    const std::vector<std::uint8_t> rows(all.begin() + 40, all.end());
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{0xAA, 0x55, 13, 0, 0xAA, 0x55, 3, 0}));
}

// The source's own size decides how much is pasted. At (-1, 0) source column 0 falls outside, so
// column 1 with 2 and 12 lands in target column 0.
TEST(DibPasteRect, SkipsAndCutsAtEveryEdge) {
    Block source(numbered(2, 2)); // 1 2 / 11 12
    struct Case {
        POINT at;
        std::vector<int> result;
    };
    const std::vector<Case> cases = {
        {{1, 1}, {0, 0, 0, 0, 0, 1, 2, 0, 0, 11, 12, 0}},
        {{-1, 0}, {2, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0}}, // the leftmost source column skipped
        {{0, -1}, {11, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{3, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, // cut at the right and bottom edges
        {{4, 0}, std::vector<int>(12, 0)},
        {{-2, 0}, std::vector<int>(12, 0)},
        {{0, 3}, std::vector<int>(12, 0)},
    };
    for (const Case& c : cases) {
        // A fresh black target for each case, so that pixels from an earlier paste can't hide a
        // missing one.
        Block target(DibCreate(4, 3, 24));
        const RECT r{c.at.x, c.at.y, c.at.x + 100, c.at.y + 100}; // only the top-left counts
        // The answer is 1 even when no source pixel meets the target, as at (4, 0); 0 is kept for
        // blocks that can't be used.
        EXPECT_EQ(DibPasteRect(target.get(), source.get(), &r), 1);
        EXPECT_EQ(numbers(target.get()), c.result) << c.at.x << "," << c.at.y;
    }
    Block target(DibCreate(4, 3, 24)), grey(DibCreate(2, 2, 8));
    const RECT r{0, 0, 2, 2};
    EXPECT_EQ(DibPasteRect(target.get(), grey.get(), &r), 0);
    EXPECT_EQ(DibPasteRect(nullptr, source.get(), &r), 0);
}

// The two calls read their masks in opposite ways. Extraction takes an 8-bit mask where nonzero is
// inside; pasting takes a 24-bit one where black is inside.
TEST(DibMasked, ExtractPaintsOutsideTheMaskAndPasteCopiesInsideIt) {
    Block image(numbered(4, 3));
    Block mask(rtest::mask8(2, 2, {1, 0, 0, 1}));
    // The 2 x 2 area at (1, 1) holds 12 13 / 22 23. The mask keeps its diagonal, and the other two
    // pixels get the given colour, whose red byte is 99.
    Block part(DibExtractMasked(image.get(), mask.get(), 1, 1, 2, 2, RGB(99, 0x55, 0xAA)));
    EXPECT_EQ(numbers(part.get()), (std::vector<int>{12, 99, 99, 23}));
    EXPECT_EQ(DibExtractMasked(image.get(), nullptr, 1, 1, 2, 2, 0), nullptr);
    EXPECT_EQ(DibExtractMasked(image.get(), mask.get(), 9, 9, 0, 2, 0), nullptr);

    // Selection masks: black (red 0) inside, white outside.
    Block source(numbered(2, 2));
    Block selection(DibCreate(2, 2, 24));
    {
        // The inner block ends this lock before the mask is handed to the paste calls.
        retoucher::DibLock m(selection.get());
        // The new picture is all black, so all inside; whitening the pixels off the diagonal
        // leaves only source numbers 1 and 12 to be pasted.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                if (x != y) std::fill_n(m.row(y) + x * 3, 3, 0xFF);
    }
    struct Case {
        POINT at;
        std::vector<int> result;
    };
    // Clipping must shift the mask together with the source. At (-1, 0) the remaining source
    // column holds 2, which is masked out, and 12, which lands at (0, 1), index 4 of the result.
    for (const Case& c : {Case{{1, 0}, {0, 1, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0}},
                          Case{{-1, -1}, {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{{3, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                          Case{{-1, 0}, {0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0}}}) {
        Block target(DibCreate(4, 3, 24));
        EXPECT_EQ(DibPasteMasked(target.get(), source.get(), selection.get(), c.at), 1);
        EXPECT_EQ(numbers(target.get()), c.result) << c.at.x << "," << c.at.y;
    }
    Block target(DibCreate(4, 3, 24));
    EXPECT_EQ(DibPasteMasked(target.get(), source.get(), nullptr, POINT{}), 0);
    EXPECT_EQ(DibPasteMasked(target.get(), source.get(), mask.get(), POINT{}),
              0); // 8-bit mask refused
}

TEST(DibFlipAndMirror, RowMappingAndRefusals) {
    // Memory rows of a 2 x 4 picture from the top: 31.. 21.. 11.. 1..; memory
    // row k = picture row 3 - k. Rows 0-2 of memory reverse, row 3 stays.
    Block four(numbered(2, 4));
    EXPECT_EQ(DibFlipVertical(four.get()), 1);
    EXPECT_EQ(numbers(four.get()), (std::vector<int>{1, 2, 31, 32, 21, 22, 11, 12}));
    EXPECT_EQ(DibFlipVertical(four.get()), 1);
    EXPECT_EQ(numbers(four.get()), (std::vector<int>{1, 2, 11, 12, 21, 22, 31, 32}));

    // With two rows the reversed part is a single memory row, so the call answers 1 and no byte
    // changes.
    Block two(numbered(3, 2));
    const auto before = rtest::bytes(two.get());
    EXPECT_EQ(DibFlipVertical(two.get()), 1);
    EXPECT_EQ(rtest::bytes(two.get()), before);

    // Flipping accepts 8-bit pictures too. Only the first pixel of each row is compared: 1, 3, 5
    // becomes 1, 5, 3.
    Block grey(rtest::mask8(2, 3, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(DibFlipVertical(grey.get()), 1);
    {
        retoucher::DibLock g(grey.get());
        EXPECT_EQ(std::vector<int>({g.row(0)[0], g.row(1)[0], g.row(2)[0]}),
                  (std::vector<int>{1, 5, 3}));
    }
    // One picture each for a single column, a single row and a 32-bit depth, all of which the flip
    // refuses; the first two serve again for the mirror below.
    Block narrow(numbered(1, 4)), flat(numbered(4, 1)), wide(DibCreate(2, 2, 32));
    EXPECT_EQ(DibFlipVertical(narrow.get()), 0);
    EXPECT_EQ(DibFlipVertical(flat.get()), 0);
    EXPECT_EQ(DibFlipVertical(wide.get()), 0);
    EXPECT_EQ(DibFlipVertical(nullptr), 0);

    Block odd(numbered(3, 2));
    EXPECT_EQ(DibMirrorHorizontal(odd.get()), 1);
    EXPECT_EQ(numbers(odd.get()), (std::vector<int>{3, 2, 1, 13, 12, 11}));
    const auto padded = rtest::bytes(odd.get());
    // The 9 pixel bytes of the first memory row end at offset 40 + 8, so this is its first padding
    // byte. A mirror that reversed whole rows as bytes would move padding into the pixels.
    EXPECT_EQ(padded[40 + 9], 0); // padding of a 3-pixel row untouched
    EXPECT_EQ(DibMirrorHorizontal(narrow.get()), 0);
    EXPECT_EQ(DibMirrorHorizontal(flat.get()), 0);
    // Unlike the flip, the mirror takes no 8-bit picture.
    Block grey2(DibCreate(2, 2, 8));
    EXPECT_EQ(DibMirrorHorizontal(grey2.get()), 0);
}

TEST(DibResize, NearestNeighbourBothWaysAndRefusals) {
    Block image(numbered(3, 2));
    // Doubling both sides repeats each pixel twice across and each row twice down, so 1 2 3
    // becomes two rows of 1 1 2 2 3 3.
    Block doubled(DibResize(image.get(), 6, 4));
    EXPECT_EQ(numbers(doubled.get()),
              (std::vector<int>{1,  1,  2,  2,  3,  3,  1,  1,  2,  2,  3,  3,
                                11, 11, 12, 12, 13, 13, 11, 11, 12, 12, 13, 13}));
    Block square(numbered(4, 4));
    Block halved(DibResize(square.get(), 2, 2));
    auto n = numbers(halved.get());
    ASSERT_EQ(n.size(), 4u);
    // Index maps in memory order (bottom row first): columns 0, 2 and memory
    // rows 0, 2, which are picture rows 3 and 1.
    EXPECT_EQ(n, (std::vector<int>{11, 13, 31, 33}));
    // Resizing to the same size must reproduce the block byte for byte, header and padding
    // included.
    Block same(DibResize(image.get(), 3, 2));
    EXPECT_EQ(rtest::bytes(same.get()), rtest::bytes(image.get()));

    Block grey(rtest::mask8(2, 2, {7, 7, 7, 7}));
    Block grey_big(DibResize(grey.get(), 3, 3));
    ASSERT_TRUE(grey_big.get());
    LONG w = 0, h = 0;
    WORD bits = 0;
    DibInfo(grey_big.get(), &w, &h, &bits);
    EXPECT_EQ(std::make_tuple(w, h, bits), std::make_tuple(3, 3, WORD{8}));
    // For 8 bits the new size and depth are set, but the pixels are expected to be 0 although the
    // source holds 7 throughout.
    for (std::size_t i = 40; i < GlobalSize(grey_big.get()); ++i)
        ASSERT_EQ(rtest::bytes(grey_big.get())[i], 0);

    Block wide(DibCreate(2, 2, 32));
    EXPECT_EQ(DibResize(image.get(), 0, 2), nullptr);
    EXPECT_EQ(DibResize(image.get(), 2, 0), nullptr);
    EXPECT_EQ(DibResize(wide.get(), 2, 2), nullptr);
    EXPECT_EQ(DibResize(nullptr, 2, 2), nullptr);
}

// Callback for WalkLine; `context` must point to a std::vector<POINT>, since the cast can't check
// it.
void record(int x, int y, void* context) {
    static_cast<std::vector<POINT>*>(context)->push_back({x, y});
}

// Returns the visited points as pairs, which can be compared and printed by the test macros. The
// check is an EXPECT because a fatal ASSERT can't be used in a function that returns a value.
std::vector<std::pair<int, int>> walk(int x0, int y0, int x1, int y1) {
    std::vector<POINT> points;
    EXPECT_EQ(WalkLine(x0, y0, x1, y1, record, &points), 1);
    std::vector<std::pair<int, int>> out;
    for (POINT p : points) out.emplace_back(p.x, p.y);
    return out;
}

// Both end points are visited, one point per step along the longer axis. The sideways step comes
// as late as possible: towards (4, 1) the short side adds 1 per step and reaches 4 only at the
// last one, while towards (4, 2) it adds 2 and steps sideways at the second and fourth. The signs
// and swapped axes check the same rule in each octant.
TEST(WalkLine, EightOctantsWithLateDiagonalSteps) {
    using P = std::vector<std::pair<int, int>>;
    struct Case {
        int x1, y1;
        P points;
    };
    const std::vector<Case> cases = {
        {4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},
        {1, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}}},
        {-1, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {-1, 4}}},
        {-4, 1, {{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}, {-4, 1}}},
        {-4, -1, {{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}, {-4, -1}}},
        {-1, -4, {{0, 0}, {0, -1}, {0, -2}, {0, -3}, {-1, -4}}},
        {1, -4, {{0, 0}, {0, -1}, {0, -2}, {0, -3}, {1, -4}}},
        {4, -1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, -1}}},
        {4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, -3, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
        {0, 0, {{0, 0}}},
    };
    // All of these lines start at the origin; the longer ones below start at (3, 2), so that a
    // walk which ignored its start point would be noticed.
    for (const Case& c : cases) EXPECT_EQ(walk(0, 0, c.x1, c.y1), c.points) << c.x1 << "," << c.y1;
    // Longer lines always end on their end point.
    for (auto [x1, y1] : P{{17, 5}, {-5, 17}, {-17, -6}, {6, -17}, {100, 99}})
        EXPECT_EQ(walk(3, 2, x1, y1).back(), std::make_pair(x1, y1));
    // Without a callback the walk is refused with 0 instead of 1.
    EXPECT_EQ(WalkLine(0, 0, 1, 1, nullptr, nullptr), 0);
}

} // namespace

/*
 * Checks the orientation codes by what they do to a picture. A small image whose pixels all differ
 * goes through ApplyOrientation and is read back, so two ways of turning it count as equal only
 * when size and pixels agree. A code stands for a sequence of quarter turn, half turn and mirror,
 * and the record's display flags say which of these may run. ApplyOrientation takes over the image
 * it is given, so the helpers go on with the handle it returns and free that one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "orientation.h"
#include "win/memory.h"

namespace {

// The sides differ so that a quarter turn also shows in the size.
constexpr int kWidth = 3;
constexpr int kHeight = 2;
constexpr std::uint8_t kAllOperations =
    radio_info::kFlagQuarterTurn | radio_info::kFlagHalfTurn | radio_info::kFlagMirror;

// A 3 x 2 grey image whose six pixels all differ.
HGLOBAL distinct_image() {
    HGLOBAL dib = NewDib(kWidth, kHeight, 8);
    BYTE* bits = LockDibBits(dib);
    // Rows of a DIB are padded to four bytes, so the second row of three pixels starts at byte 4.
    // The values run from 10 to 15.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) bits[y * 4 + x] = static_cast<BYTE>(10 + y * kWidth + x);
    UnlockDib(dib);
    return dib;
}

// The size is compared along with the bytes, so a 3 x 2 and a 2 x 3 image with the same bytes are
// not equal.
struct Pixels {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> bytes;
    bool operator==(const Pixels&) const = default;
};

Pixels pixels_of(HGLOBAL dib) {
    Pixels p;
    WORD bpp = 0;
    GetDibSize(dib, &p.width, &p.height, &bpp);
    const BYTE* bits = LockDibBits(dib);
    // Rounds the width up to four bytes: both 3 and, after a quarter turn, 2 give 4. Only the
    // pixels are copied, as the padding carries no picture and could make equal images differ. One
    // byte per pixel is assumed.
    const LONG stride = (p.width + 3) & ~3;
    for (LONG y = 0; y < p.height; ++y)
        p.bytes.insert(p.bytes.end(), bits + y * stride, bits + y * stride + p.width);
    UnlockDib(dib);
    return p;
}

RadioInfo record_with_flags(std::uint8_t flags) {
    RadioInfo r{};
    r.display_flags = flags;
    return r;
}

// Each call starts from a fresh image, so results can be compared without one turn affecting the
// next.
Pixels oriented(int code, std::uint8_t flags) {
    HGLOBAL dib = ApplyOrientation(code, distinct_image(), record_with_flags(flags));
    Pixels p = pixels_of(dib);
    GlobalFree(dib);
    return p;
}

} // namespace

// Performs a code and then a single operation on the image, and compares that with the one code
// ComposeOrientation gives for both. Pixels are compared, not codes, because different sequences
// can end in the same picture.
TEST(Orientation, ComposingMatchesPerformingTheOperationAfterTheCode) {
    const RadioInfo all = record_with_flags(kAllOperations);
    for (int code = 0; code < orientation::kCodeCount; ++code) {
        for (int op = orientation::kQuarterTurn; op <= orientation::kMirror; ++op) {
            HGLOBAL dib = ApplyOrientation(code, distinct_image(), all);
            dib = ApplyOrientation(op, dib, all); // codes 1..3 are the single operations
            const Pixels stepwise = pixels_of(dib);
            GlobalFree(dib);
            EXPECT_EQ(stepwise, oriented(ComposeOrientation(code, op), kAllOperations))
                << "code " << code << " then operation " << op;
        }
    }
}

TEST(Orientation, FlagsOfACodeEnableExactlyItsOperations) {
    const Pixels original = oriented(0, 0);
    for (int code = 0; code < orientation::kCodeCount; ++code) {
        // Two unrelated bits are set beforehand to show that only the three operation bits are
        // rewritten.
        std::uint8_t flags = radio_info::kFlagNegative | radio_info::kFlagEqualised;
        SetOrientationFlags(code, &flags);
        EXPECT_EQ(flags & (radio_info::kFlagNegative | radio_info::kFlagEqualised),
                  radio_info::kFlagNegative | radio_info::kFlagEqualised);
        // Enabling only the code's operations turns the image as enabling all.
        EXPECT_EQ(oriented(code, flags), oriented(code, kAllOperations)) << "code " << code;
        // Without any enabling bit the image stays as it is.
        EXPECT_EQ(oriented(code, 0), original) << "code " << code;
    }
    // The three calls build on each other: 13 sets all three bits, 16 is out of range and leaves
    // them standing, and 0 is a valid code that clears them.
    std::uint8_t flags = 0;
    SetOrientationFlags(13, &flags);
    EXPECT_EQ(flags, kAllOperations);
    SetOrientationFlags(16, &flags);
    EXPECT_EQ(flags, kAllOperations);
    SetOrientationFlags(0, &flags);
    EXPECT_EQ(flags, 0);
}

TEST(Orientation, ADisabledOperationIsSkippedAndTheOthersStillRun) {
    // Code 10 is quarter, half, mirror; with the quarter turn disabled it is code 8.
    EXPECT_EQ(oriented(10, radio_info::kFlagHalfTurn | radio_info::kFlagMirror),
              oriented(8, kAllOperations));
}

TEST(Orientation, CodesFromSixteenChangeNothing) {
    for (int code : {16, 17, 255, -1}) {
        HGLOBAL dib = distinct_image();
        const Pixels before = pixels_of(dib);
        // The same handle comes back, so the image is still freed exactly once below.
        EXPECT_EQ(ApplyOrientation(code, dib, record_with_flags(kAllOperations)), dib);
        EXPECT_EQ(pixels_of(dib), before);
        GlobalFree(dib);
        std::uint8_t flags = radio_info::kFlagMirror;
        SetOrientationFlags(code, &flags);
        EXPECT_EQ(flags, radio_info::kFlagMirror);
    }
    // Code 4 followed by a quarter turn brings the picture back to its start, so 0 is the true
    // answer here. The other three give 0 because code 16 and operations 0 and 4 are out of range.
    EXPECT_EQ(ComposeOrientation(4, 1), 0);
    EXPECT_EQ(ComposeOrientation(16, 1), 0);
    EXPECT_EQ(ComposeOrientation(1, 0), 0);
    EXPECT_EQ(ComposeOrientation(1, 4), 0);
}

TEST(Orientation, CodeDerivedFromTheFlagsOfAFileWithoutOne) {
    constexpr std::uint8_t Q = radio_info::kFlagQuarterTurn;
    constexpr std::uint8_t H = radio_info::kFlagHalfTurn;
    constexpr std::uint8_t M = radio_info::kFlagMirror;
    struct Case {
        std::uint8_t flags;
        int code;
    };
    // Flags do not tell the order of the operations, so each combination has one fixed code. All
    // three give 13, although code 10 also uses all three. The negative flag plays no part: with
    // the half turn it still gives 2.
    const Case cases[] = {{0, 0},     {H, 2},          {M, 3},
                          {Q, 1},     {H | M, 8},      {H | Q, 5},
                          {M | Q, 7}, {Q | H | M, 13}, {radio_info::kFlagNegative | H, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(OrientationFromFlags(c.flags), c.code) << int(c.flags);
        // The derived code's own operations are the ones the flags enable.
        std::uint8_t flags = 0;
        SetOrientationFlags(c.code, &flags);
        EXPECT_EQ(flags, c.flags & kAllOperations);
    }
}

TEST(Orientation, QuarterTurnSwapsTheSizeAndFreesNothingTwice) {
    // Counted before the image exists. The same count after the final free shows that the turn
    // released the block it replaced.
    const std::size_t blocks = zw::global_block_count();
    HGLOBAL dib = ApplyOrientation(1, distinct_image(), record_with_flags(kAllOperations));
    EXPECT_EQ(GetDibWidth(dib), kHeight);
    EXPECT_EQ(GetDibHeight(dib), kWidth);
    GlobalFree(dib);
    EXPECT_EQ(zw::global_block_count(), blocks);
    // Codes 0, 2, 3, 8 and 9 are the ones without a quarter turn; each remaining code must report
    // one.
    for (int code = 0; code < orientation::kCodeCount; ++code)
        EXPECT_EQ(OrientationTurnsQuarter(code),
                  !(code == 0 || code == 2 || code == 3 || code == 8 || code == 9))
            << code;
}

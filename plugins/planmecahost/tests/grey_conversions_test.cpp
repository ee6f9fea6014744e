// The conversions of the host's images, as tables of small cases.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "didapi_host.h"
#include "grey_conversions.h"
#include "host_command.h"
#include "pano_preview.h"
#include "win/memory.h"

namespace {

using namespace planmecahost;

struct Grey16Case {
    const char* name;
    int width, height;
    std::vector<std::uint16_t> source;
    bool flip;
    std::vector<std::uint8_t> expected; // rows at the padded length, bottom row first
};

// The expected bytes fit 255 - v * 256 / 201, where 201 is high - low + 1: 0 gives 255, 100 gives
// 255 - 127 = 128 and 200 gives 255 - 254 = 1. An image of zeros is the exception and comes out as
// 0, not 255.
TEST(ConvertGrey16To8, Table) {
    const std::vector<Grey16Case> cases = {
        {"all zeros stay black", 2, 2, {0, 0, 0, 0}, false, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Under 100 values nothing is cut: low 0, high the maximum, inverted.
        {"width 3 keeps rows aligned", 3, 2, {0, 100, 200, 200, 100, 0}, false,
         {255, 128, 1, 0, 1, 128, 255, 0}},
        {"flip puts the first row on top", 3, 2, {0, 100, 200, 200, 100, 0}, true,
         {1, 128, 255, 0, 255, 128, 1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out(PaddedRow(c.width) * c.height, 0);
        ConvertGrey16To8(c.source, out, c.width, c.height, c.flip);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// Checks the ends of the grey scale alone: inverted, the values below the low cut become 255 and
// those above the high cut 0. A row of 200 needs no padding, so an index in the output is the same
// index in the source.
TEST(ConvertGrey16To8, ValuesPastTheCutsGoToTheEnds) {
    // 200 values: the cut is 2, so the two lowest and highest are past it.
    std::vector<std::uint16_t> source(200, 2000);
    source[0] = 0;
    source[1] = 1;
    source[2] = 4000;
    source[3] = 4095;
    for (int i = 4; i < 200; ++i) source[i] = static_cast<std::uint16_t>(1000 + i);
    // Filled with 7, which is neither end of the scale, so a checked byte left unwritten fails.
    std::vector<std::uint8_t> out(200, 7);
    ConvertGrey16To8(source, out, 200, 1, false);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
}

// Whole padded rows trade places, so with inversion the padding turns from 0 to 255 too. The
// middle of three rows has no partner and stays where it is, yet its 10 and 20 must still become
// 245 and 235.
TEST(FlipRows, OddHeightIsInvertedInEveryRowTheMiddleOneIncluded) {
    // Row length 2 padded to 4; three rows.
    std::vector<std::uint8_t> p = {1, 2, 0, 0, 10, 20, 0, 0, 100, 200, 0, 0};
    FlipRows(p, 2, 3, true);
    EXPECT_EQ(p, (std::vector<std::uint8_t>{155, 55, 255, 255, 245, 235, 255, 255, 254, 253, 255, 255}));
    std::vector<std::uint8_t> q = {1, 2, 0, 0, 10, 20, 0, 0, 100, 200, 0, 0};
    FlipRows(q, 2, 3, false);
    EXPECT_EQ(q, (std::vector<std::uint8_t>{100, 200, 0, 0, 10, 20, 0, 0, 1, 2, 0, 0}));
}

// The values 100 to 199 occur once each, so four of them fall below 104 and four above 195.
// Between the ends a value v becomes (v - 104) * 256 / 92, so 150 gives 46 * 256 / 92 = 128.
TEST(StretchHistogram8, SpreadsTheMiddleAndCutsFourPercent) {
    std::vector<std::uint8_t> p(100);
    for (int i = 0; i < 100; ++i) p[i] = static_cast<std::uint8_t>(100 + i);
    StretchHistogram8(p, 100, 1);
    // cut 4: low 104, high 195, range 92.
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[50], (150 - 104) * 256 / 92);
    EXPECT_EQ(p[95], (195 - 104) * 256 / 92) << "the high end itself";
    EXPECT_EQ(p[96], 255);
    EXPECT_EQ(p[99], 255);
    // With low and high both 9 the range high - low + 1 is 1, so nothing is divided by zero and
    // the value lands at 0.
    std::vector<std::uint8_t> flat(40, 9);
    StretchHistogram8(flat, 40, 1);
    EXPECT_EQ(flat[0], 0) << "one value: low and high meet";
}

// Pixel sizes are in micrometres, as 25 gives 1000000 / 25 = 40000 pixels per metre. A size of 0
// must give a resolution of 0 instead of a division by zero.
TEST(InitGreyDibHeader, PixelSizeZeroGivesNoResolution) {
    const auto h = InitGreyDibHeader(10, 20, 0, 25);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 40000);
    EXPECT_EQ(h.biClrUsed, 256u);
}

TEST(TurnDibClockwise, A500By400ImageBecomes400By500) {
    const int w = 500, hgt = 400;
    const std::size_t stride = PaddedRow(w);
    // The pixels start at 1064, after the 40 bytes of header and 256 palette entries of 4 bytes.
    // GHND zeroes the block, so the palette stays zero here.
    HGLOBAL dib = GlobalAlloc(GHND, 1064 + stride * hgt);
    auto* p = static_cast<std::uint8_t*>(GlobalLock(dib));
    const auto header = InitGreyDibHeader(w, hgt, 20, 20);
    std::memcpy(p, &header, sizeof header);
    for (int row = 0; row < hgt; ++row)
        for (int c = 0; c < w; ++c) p[1064 + row * stride + c] = static_cast<std::uint8_t>((row * 7 + c * 3) & 0xFF);
    GlobalUnlock(dib);
    HGLOBAL turned = TurnDibClockwise(dib);
    ASSERT_TRUE(turned);
    const auto* t = static_cast<const std::uint8_t*>(GlobalLock(turned));
    BITMAPINFOHEADER th;
    std::memcpy(&th, t, sizeof th);
    EXPECT_EQ(th.biWidth, 400);
    EXPECT_EQ(th.biHeight, 500);
    EXPECT_EQ(th.biXPelsPerMeter, header.biXPelsPerMeter);
    const std::size_t tstride = PaddedRow(hgt);
    // Rows are stored bottom first, so turned row k is source column w - 1 - k and turned column c
    // is source row c. At k = 0 and c = 0 that is column 499 of row 0: 1497 & 0xFF = 217.
    for (int k : {0, 1, 250, 499})
        for (int c : {0, 7, 399})
            ASSERT_EQ(t[1064 + k * tstride + c], static_cast<std::uint8_t>((c * 7 + (w - 1 - k) * 3) & 0xFF))
                << k << "," << c;
    GlobalUnlock(turned);
    GlobalFree(turned);
    GlobalFree(dib);
}

// Words 3 and 4 are scaled by 1000 and word 5 is taken as it is. The numbers lie low byte first
// without gaps, 66000 being 0x000101D0; the width 2880, 0x0B40, fills the two bytes from offset
// 22, and the rest must be zero.
TEST(ExposureBytes, FromAParameterBlock) {
    didapi::ParamBlock block{};
    block.words[3] = 66;
    block.words[4] = 8;
    block.words[5] = 16000;
    const auto e = ExposureBytes(block, 2880);
    const std::uint8_t expected[24] = {'M', ' ', 0xD0, 0x01, 0x01, 0x00,  // 66000
                                       0x40, 0x1F, 0x00, 0x00,            // 8000
                                       0x80, 0x3E, 0x00, 0x00,            // 16000
                                       1, 0, 0, 0, 1, 0, 0, 0, 0x40, 0x0B};
    EXPECT_EQ(0, std::memcmp(e.data(), expected, sizeof expected));
    for (std::size_t i = 24; i < e.size(); ++i) ASSERT_EQ(e[i], 0) << i;
}

// Command words are matched with case, the numbers are hexadecimal without a prefix (3c is 60),
// and missing ones read as 0. An unknown word leaves both numbers at 0 even when some follow it.
TEST(ParseHostCommand, Table) {
    struct Case {
        const char* text;
        CommandWord word;
        std::uint32_t first, second;
    };
    const Case cases[] = {
        {"", CommandWord::None, 0, 0},
        {"Hello 1 2", CommandWord::None, 0, 0},
        {"xrayopen 1 1", CommandWord::None, 0, 0},
        {"XrayOpen 1a2b 1", CommandWord::XrayOpen, 0x1a2b, 1},
        {"XrayOpen", CommandWord::XrayOpen, 0, 0},
        {"GetPanoExpoData 0 3c", CommandWord::GetPanoExpoData, 0, 60},
        {"  XrayClose  ", CommandWord::XrayClose, 0, 0},
        {"XrayStartAcqPano ffffffff", CommandWord::XrayStartAcqPano, 0xffffffff, 0},
        {"XrayAbort", CommandWord::XrayAbort, 0, 0},
    };
    for (const auto& c : cases) {
        const auto r = ParseHostCommand(c.text);
        EXPECT_EQ(r.word, c.word) << c.text;
        EXPECT_EQ(r.first, c.first) << c.text;
        EXPECT_EQ(r.second, c.second) << c.text;
    }
}

} // namespace

namespace {

using namespace planmecahost;

TEST(PreviewFor, A400WideAreaForA2400By1200Image) {
    const auto g = PreviewFor(400, 2400, 1200);
    EXPECT_EQ(g.width, 400);
    EXPECT_EQ(g.height, 200);
    EXPECT_EQ(g.step, 6);
    EXPECT_EQ(PreviewFor(400, 2400, 0).height, 1) << "at least one row";
}

// The second call leaves taken at 36 - 2 * 6 = 24, where the next strip starts, and the third at
// 54 - 1 * 6 = 48. A call that draws nothing must leave x and taken alone, or the columns gathered
// so far would be lost.
TEST(StripPlanner, ColumnsArriving3PreviewColumnsAtATimeAreDrawnOnce4Gathered) {
    StripPlanner planner(6, 400);
    struct Step {
        int columns;
        int drawn, first, x;
    };
    // 3 preview columns (18 image columns) arrive at each status call.
    const Step steps[] = {
        {18, 0, 0, 400},  // 3: wait
        {36, 4, 0, 396},  // 6: draw 4, keep 2
        {54, 4, 24, 392}, // 2 + 3 = 5: draw 4, keep 1
        {72, 4, 48, 388}, // 1 + 3 = 4: draw 4
        {90, 0, 0, 388},  // 3: wait
    };
    for (const auto& s : steps) {
        const Strip strip = planner.Next(s.columns);
        EXPECT_EQ(strip.preview_columns, s.drawn) << s.columns;
        if (s.drawn) EXPECT_EQ(strip.first_column, s.first) << s.columns;
        EXPECT_EQ(planner.x(), s.x) << s.columns;
    }
}

// The host's two-pass forms give the same bytes as the steps one after the
// other, on sizes with and without row padding, odd heights, flat and
// spread values.
TEST(FusedConversions, SameBytesAsTheStepsInTurn) {
    const struct {
        int width, height;
        int spread; // values drawn from [base, base + spread)
    } cases[] = {{1, 1, 1}, {3, 5, 4096}, {7, 3, 50}, {64, 33, 4096}, {250, 9, 3}, {5, 200, 1}};
    std::uint32_t noise = 99;
    // The fixed seed makes a failing case repeat. The comma expression advances the generator
    // first and then returns the shifted value, as the low bits of such a generator repeat after a
    // short period.
    auto next = [&] { return noise = noise * 1103515245u + 12345u, noise >> 8; };
    for (const auto& c : cases)
        for (bool flip : {false, true})
            for (bool equalize : {false, true}) {
                SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " flip " +
                             std::to_string(flip) + " equalize " + std::to_string(equalize));
                const std::size_t stride = PaddedRow(c.width), total = stride * c.height;
                std::vector<std::uint16_t> deep(std::size_t(c.width) * c.height);
                for (auto& v : deep) v = static_cast<std::uint16_t>(std::min<std::uint32_t>(4095, 100 + next() % c.spread));
                std::vector<std::uint8_t> steps(total, 0), fused(total, 0);
                ConvertGrey16To8(deep, steps, c.width, c.height, flip);
                // The stride is passed as the width, so the padding bytes count in the histogram;
                // the one-pass forms must count them too, or their cuts would differ.
                if (equalize) StretchHistogram8(steps, int(stride), c.height);
                ConvertGrey16To8Equalized(deep, fused, c.width, c.height, flip, equalize);
                EXPECT_EQ(fused, steps) << "12-bit";

                // The padding gets noise as well, not zeros, which shows whether both ways treat
                // it alike. The values stay within 20 to 219.
                std::vector<std::uint8_t> bytes(total);
                for (auto& b : bytes) b = static_cast<std::uint8_t>(20 + next() % std::min(c.spread, 200));
                steps = fused = bytes;
                FlipRows(steps, c.width, c.height, true);
                if (equalize) StretchHistogram8(steps, int(stride), c.height);
                FlipInvertStretch8(fused, c.width, c.height, equalize);
                EXPECT_EQ(fused, steps) << "8-bit";

                // The wide image's path: the same steps, then the turn.
                HGLOBAL dib = GlobalAlloc(GHND, 1064 + total);
                auto* p = static_cast<std::uint8_t*>(GlobalLock(dib));
                const auto header = InitGreyDibHeader(c.width, c.height, 20, 20);
                std::memcpy(p, &header, sizeof header);
                std::memcpy(p + 1064, steps.data(), total);
                GlobalUnlock(dib);
                HGLOBAL turned = TurnDibClockwise(dib);
                ASSERT_TRUE(turned);
                const std::size_t turned_size = PaddedRow(c.height) * c.width;
                std::vector<std::uint8_t> expected(turned_size);
                std::memcpy(expected.data(), static_cast<std::uint8_t*>(GlobalLock(turned)) + 1064, turned_size);
                GlobalUnlock(turned);
                GlobalFree(turned);
                // Filled with 0xAA so that a byte the turn skips, padding included, can be told
                // from the expected one.
                std::vector<std::uint8_t> in_one_pass(turned_size, 0xAA);
                FlipInvertStretchTurn8(bytes, in_one_pass, c.width, c.height, equalize);
                EXPECT_EQ(in_one_pass, expected) << "8-bit turned";

                // The block holds the pixels already converted for the turn above; the next call
                // does the conversion itself and needs the raw ones back.
                p = static_cast<std::uint8_t*>(GlobalLock(dib));
                std::memcpy(p + 1064, bytes.data(), total);
                GlobalUnlock(dib);
                turned = ConvertAndTurnDib8(dib, equalize);
                ASSERT_TRUE(turned);
                p = static_cast<std::uint8_t*>(GlobalLock(turned));
                BITMAPINFOHEADER th;
                std::memcpy(&th, p, sizeof th);
                EXPECT_EQ(th.biWidth, c.height);
                EXPECT_EQ(th.biHeight, c.width);
                EXPECT_EQ(0, std::memcmp(p + 1064, expected.data(), turned_size)) << "8-bit bitmap turned";
                GlobalUnlock(turned);
                GlobalFree(turned);
                p = static_cast<std::uint8_t*>(GlobalLock(dib));
                EXPECT_EQ(0, std::memcmp(p + 1064, bytes.data(), total)) << "the library's bitmap kept";
                GlobalUnlock(dib);
                GlobalFree(dib);
            }
}

} // namespace

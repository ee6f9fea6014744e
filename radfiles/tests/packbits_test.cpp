/*
 * Decodes short rows from memory and checks the bytes stored, the count returned and the place
 * where reading goes on. The table test starts each case with a new cursor through read_row, which
 * puts guard bytes behind the row. The last test keeps one cursor for two rows, since the cursor's
 * position is the only state that passes from one call to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "packbits.h"

namespace radfiles {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct RowResult {
    std::uint32_t count;
    Bytes row;
};

RowResult read_row(const Bytes& file, std::size_t n, std::uint16_t compression,
                   std::uint16_t photometric) {
    MemorySource source(file);
    SourceCursor cursor(source);
    RowResult r{0, Bytes(n + 4, 0x77)};
    // Only the first n bytes are offered to the reader, so the four 0x77 bytes behind them reveal
    // a write past the row.
    r.count = ReadPackBitsRow(cursor, std::span(r.row.data(), n), compression, photometric);
    return r;
}

TEST(PackBitsRow, TableOfRows) {
    struct Case {
        const char* name;
        Bytes file;
        std::size_t n;
        std::uint16_t compression;
        std::uint16_t photometric;
        // This is the number of bytes decoded, not stored: it exceeds n when a run crosses the
        // row's end and falls short when uncompressed data runs out.
        std::uint32_t count;
        Bytes row; // n bytes, then the 4 guard bytes
    };
    // A control byte is a signed number: 0xFE is -2 and repeats the next byte 3 times, while 0x01
    // copies the next 2 bytes. Photometric 0 inverts each value, so 0x41 becomes 0xFF - 0x41 =
    // 0xBE.
    const Case cases[] = {
        {"repeat run", {0xFE, 0x41}, 3, 32773, 1, 3, {0x41, 0x41, 0x41, 0x77, 0x77, 0x77, 0x77}},
        {"control 128 is skipped",
         {0x80, 0xFE, 0x41},
         3,
         32773,
         1,
         3,
         {0x41, 0x41, 0x41, 0x77, 0x77, 0x77, 0x77}},
        {"WhiteIsZero inverts",
         {0xFE, 0x41},
         3,
         32773,
         0,
         3,
         {0xBE, 0xBE, 0xBE, 0x77, 0x77, 0x77, 0x77}},
        {"literal then repeat",
         {0x01, 7, 8, 0xFF, 9},
         4,
         32773,
         1,
         4,
         {7, 8, 9, 9, 0x77, 0x77, 0x77, 0x77}},
        {"run past n counted whole, stored up to n",
         {0xFD, 5},
         2,
         32773,
         1,
         4,
         {5, 5, 0x77, 0x77, 0x77, 0x77}},
        {"past the end reads zeros", {0x02, 1}, 3, 32773, 1, 3, {1, 0, 0, 0x77, 0x77, 0x77, 0x77}},
        {"uncompressed", {1, 2, 3}, 3, 1, 1, 3, {1, 2, 3, 0x77, 0x77, 0x77, 0x77}},
        {"uncompressed WhiteIsZero",
         {0x00, 0x0F, 0xFF},
         3,
         1,
         0,
         3,
         {0xFF, 0xF0, 0x00, 0x77, 0x77, 0x77, 0x77}},
        {"uncompressed short file", {1, 2}, 3, 1, 1, 2, {1, 2, 0x77, 0x77, 0x77, 0x77, 0x77}},
        {"other compression reads nothing",
         {1, 2, 3},
         3,
         5,
         1,
         0,
         {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}},
    };
    for (const Case& c : cases) {
        RowResult r = read_row(c.file, c.n, c.compression, c.photometric);
        EXPECT_EQ(r.count, c.count) << c.name;
        EXPECT_EQ(r.row, c.row) << c.name;
    }
}

TEST(PackBitsRow, RowsFollowOneAnother) {
    const Bytes file = {0xFF, 1, 0x00, 2, 0xFE, 3};
    MemorySource source(file);
    SourceCursor cursor(source);
    Bytes row(2);
    // The first row must take exactly two bytes of the file. The second then decodes one literal
    // and a run of three, 4 in all, of which two fit.
    ASSERT_EQ(ReadPackBitsRow(cursor, row, 32773, 1), 2u);
    EXPECT_EQ(row, (Bytes{1, 1}));
    ASSERT_EQ(ReadPackBitsRow(cursor, row, 32773, 1), 4u) << "the second row's run of 3 passes n";
    EXPECT_EQ(row, (Bytes{2, 3}));
}

} // namespace
} // namespace radfiles

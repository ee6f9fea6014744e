// Key order: binary keys as little-endian unsigned integers, string keys as
// unsigned bytes, duplicates in insertion order.
#include "test_support.h"

namespace zwbtr::testing {
namespace {

class Ordering : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        ASSERT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), 0);
        ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    }
    void add(std::int32_t number, std::string_view name, std::string_view code = {}) {
        ASSERT_EQ(h.insert(patient(number, name, code)), 0) << number;
    }
    Handle h;
};

TEST_P(Ordering, BinaryKeysSortAsLittleEndianIntegersPast255And65535) {
    const std::vector<std::int32_t> numbers = {256,   1, 65536,      255, 0x01000000,
                                               65535, 2, 0x7FFFFFFF, 511, 257};
    for (std::int32_t n : numbers) add(n, "X", "c" + std::to_string(n % 99999));
    std::vector<std::int32_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walk_numbers(h, 0), sorted);
    std::vector<std::int32_t> reversed(sorted.rbegin(), sorted.rend());
    EXPECT_EQ(walk_numbers(h, 0, 6, true), reversed);

    struct Case {
        std::uint16_t operation;
        std::int32_t value;
        int status;
        std::int32_t found;
    };
    const Case cases[] = {
        {op::kGetGreaterOrEqual, 256, 0, 256},
        {op::kGetGreaterOrEqual, 258, 0, 511},
        {op::kGetGreater, 255, 0, 256},
        {op::kGetLessOrEqual, 65535, 0, 65535},
        {op::kGetLess, 65536, 0, 65535},
        {op::kGetLessOrEqual, 300, 0, 257},
        {op::kGetLessOrEqual, -1, 0, 0x7FFFFFFF}, // 0xFFFFFFFF: the last record
        {op::kGetGreaterOrEqual, 0, 0, 1},
        {op::kGetLess, 1, st::kEndOfFile, 0},
        {op::kGetGreater, 0x7FFFFFFF, st::kEndOfFile, 0},
        {op::kGetEqual, 65536, 0, 65536},
        {op::kGetEqual, 3, st::kKeyNotFound, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "operation " << c.operation << " on " << c.value);
        ASSERT_EQ(h.get(c.operation, 0, le32(c.value)), c.status);
        if (c.status == 0) EXPECT_EQ(number_of(h.data), c.found);
    }
    // The next free patient number comes from get last, key only.
    h.data[0] = 0xEE;
    ASSERT_EQ(h.get(op::kGetLast + op::kKeyOnly, 0), 0);
    EXPECT_EQ(number_of(h.key, 0), 0x7FFFFFFF);
    EXPECT_EQ(h.data[0], 0xEE) << "key only: the data buffer is untouched";
}

TEST_P(Ordering, DuplicatesKeepInsertionOrderAndMoveLastWhenTheirValueChanges) {
    add(5, "MARTIN");
    add(3, "DURAND");
    add(2, "MARTIN");
    add(9, "MARTIN");
    add(1, "ZOLA");
    EXPECT_EQ(walk_numbers(h, 1), (std::vector<std::int32_t>{3, 5, 2, 9, 1}));
    EXPECT_EQ(walk_numbers(h, 1, 6, true), (std::vector<std::int32_t>{1, 9, 2, 5, 3}));

    // Get equal on a duplicated value gives its first record, get less or
    // equal its last.
    ASSERT_EQ(h.get(op::kGetEqual, 1, padded("MARTIN", 20)), 0);
    EXPECT_EQ(number_of(h.data), 5);
    ASSERT_EQ(h.get(op::kGetLessOrEqual, 1, padded("MARTIN", 20)), 0);
    EXPECT_EQ(number_of(h.data), 9);

    // An update that keeps the name keeps the place...
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(5)), 0);
    Bytes r = h.record();
    r[33] = 'J'; // first name
    ASSERT_EQ(h.update(r), 0);
    EXPECT_EQ(walk_numbers(h, 1), (std::vector<std::int32_t>{3, 5, 2, 9, 1}));
    // ...one that leaves the name and comes back goes after the others.
    auto rename = [&](std::int32_t number, std::string_view name) {
        ASSERT_EQ(h.get(op::kGetEqual, 0, le32(number)), 0);
        Bytes rec = h.record();
        Bytes n = padded(name, 20);
        std::copy(n.begin(), n.end(), rec.begin() + 13);
        ASSERT_EQ(h.update(rec), 0);
    };
    rename(5, "AUTRE");
    rename(5, "MARTIN");
    EXPECT_EQ(walk_numbers(h, 1), (std::vector<std::int32_t>{3, 2, 9, 5, 1}));
}

TEST_P(Ordering, StringKeysCompareAsUnsignedBytesWithCase) {
    add(1, "abel");
    add(2, "Zorro");
    add(3, "\xC9tienne"); // E acute sorts after every ASCII letter
    add(4, "Abel");
    add(5, "zorro");
    EXPECT_EQ(walk_numbers(h, 1), (std::vector<std::int32_t>{4, 2, 1, 5, 3}));
    // The callers' first and last: all zero bytes and all 0xFF bytes.
    ASSERT_EQ(h.get(op::kGetGreaterOrEqual, 1, Bytes(20, 0)), 0);
    EXPECT_EQ(number_of(h.data), 4);
    ASSERT_EQ(h.get(op::kGetLessOrEqual, 1, Bytes(20, 0xFF)), 0);
    EXPECT_EQ(number_of(h.data), 3);
    // A prefix search: get greater or equal then next while it matches.
    ASSERT_EQ(h.get(op::kGetGreaterOrEqual, 1, padded("Z", 20, '\0')), 0);
    EXPECT_EQ(number_of(h.data), 2);
}

TEST_P(Ordering, EmptyFileAnswersEndOfFileOrNotFound) {
    struct Case {
        std::uint16_t operation;
        Bytes key;
        int status;
    };
    const Case cases[] = {
        {op::kGetGreaterOrEqual, Bytes(20, 0), st::kEndOfFile},
        {op::kGetLessOrEqual, Bytes(20, 0xFF), st::kEndOfFile},
        {op::kGetFirst, {}, st::kEndOfFile},
        {op::kGetLast + op::kKeyOnly, {}, st::kEndOfFile},
        {op::kGetEqual, padded("X", 20), st::kKeyNotFound},
        {op::kGetEqual + op::kKeyOnly, padded("X", 20), st::kKeyNotFound},
        {op::kStepFirst, {}, st::kEndOfFile},
        {op::kStepLast, {}, st::kEndOfFile},
        {op::kGetNext, {}, st::kInvalidPositioning}, // no record to go on from
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.get(c.operation, 1, c.key), c.status) << "operation " << c.operation;
    }
}

ZWBTR_ON_BOTH_BACKENDS(Ordering);

} // namespace
} // namespace zwbtr::testing

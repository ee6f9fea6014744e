/*
 * Checks the record block on its own, without folders or windows: what a new record contains, byte
 * by byte, how references to records are compared and read back, and when a panoramic exposure
 * counts as present. A reference is a list handle with an index. The comparison must reach the
 * records through it, while reading a reference merely returns the two values. Inputs that lead
 * nowhere, such as a null handle or an index out of range, have defined answers here, and callers
 * may rely on them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "radio_records.h"
#include "win/memory.h"

namespace {

// Makes a zeroed list whose records differ in file number alone. The caller frees it.
HGLOBAL list_of_numbers(std::initializer_list<int> numbers) {
    HGLOBAL list = GlobalAlloc(GHND, numbers.size() * radio_info::kSize);
    auto* records = static_cast<RadioInfo*>(GlobalLock(list));
    int i = 0;
    for (int n : numbers) records[i++].file_number = static_cast<std::int16_t>(n);
    GlobalUnlock(list);
    return list;
}

} // namespace

TEST(RadioRecords, NewRecordIsMarkedSignedAndOtherwiseZero) {
    HGLOBAL block = NewRadioInfo();
    ASSERT_TRUE(block);
    // An assertion, because the byte loop below reads kSize bytes and would run past a shorter
    // block.
    ASSERT_EQ(GlobalSize(block), radio_info::kSize);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    const auto* r = reinterpret_cast<const RadioInfo*>(bytes);
    EXPECT_EQ(bytes[31] | bytes[32] << 8, 0x1234);
    // Sixteen bytes are the fifteen letters and their terminating zero.
    EXPECT_EQ(std::memcmp(bytes + 115, "ZenlaNewExpData", 16), 0);
    EXPECT_EQ(bytes[131] | bytes[132] << 8, 124);
    EXPECT_TRUE(radio_info::has_signature(*r));
    for (std::size_t i = 0; i < radio_info::kSize; ++i) {
        const bool marked = (i >= 31 && i < 33) || (i >= 115 && i < 135);
        if (!marked) EXPECT_EQ(bytes[i], 0) << "byte " << i;
    }
    // The unary plus makes a plain value, since EXPECT_EQ would otherwise bind a reference to the
    // field itself.
    EXPECT_EQ(+r->turned_for_bitewings, 0);
    EXPECT_EQ(+r->slice_offset_mm[1], 0);
    EXPECT_EQ(+r->slice_cursor_px[0], 0);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST(RadioRecords, ReferencesCompareByFileNumber) {
    HGLOBAL list = list_of_numbers({7, 3, 7});
    HGLOBAL other = list_of_numbers({-2});
    struct Case {
        RadioRef a, b;
        int expected;
    };
    // The answer is the sign of the first number against the second: 7 against 3 gives 1, and two
    // different records numbered 7 give 0. The -2 shows that numbers compare as signed.
    const Case cases[] = {
        {{list.value, 0}, {list.value, 1}, 1},
        {{list.value, 1}, {list.value, 0}, -1},
        {{list.value, 0}, {list.value, 2}, 0},
        {{other.value, 0}, {list.value, 1}, -1},
        // A record that cannot be reached compares as equal.
        {{list.value, 3}, {list.value, 1}, 0},
        {{list.value, 0}, {list.value, -1}, 0},
        {{0, 0}, {list.value, 1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareRefsByNumber(c.a, c.b), c.expected)
            << c.a.list << ":" << c.a.index << " vs " << c.b.list << ":" << c.b.index;
    GlobalFree(list);
    GlobalFree(other);
}

TEST(RadioRecords, ListItemReferenceReadsBack) {
    HGLOBAL ref = GlobalAlloc(GHND, sizeof(RadioRef));
    *static_cast<RadioRef*>(GlobalLock(ref)) = RadioRef{0x1234, 5};
    GlobalUnlock(ref);
    HGLOBAL list;
    int index = -1;
    GetListItemRef(ref, &list, &index);
    EXPECT_EQ(list.value, 0x1234u);
    EXPECT_EQ(index, 5);
    GlobalFree(ref);
    // The list and index still hold 0x1234 and 5 here, so the null reference must overwrite both.
    GetListItemRef(nullptr, &list, &index);
    EXPECT_FALSE(list);
    EXPECT_EQ(index, 0);
}

TEST(RadioRecords, PanoramicExposureNeedsCurrentAndTime) {
    struct Case {
        std::uint16_t current;
        std::uint32_t time;
        bool expected;
    };
    for (const Case& c : {Case{80, 120, true}, Case{0, 120, false}, Case{80, 0, false}}) {
        RadioInfo r{};
        // The time starts at the odd offset 165, so both values are copied bytewise.
        std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 163, &c.current, 2);
        std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 165, &c.time, 4);
        EXPECT_EQ(HasPanoExposure(&r), c.expected) << c.current << " " << c.time;
    }
    EXPECT_FALSE(HasPanoExposure(nullptr));
}

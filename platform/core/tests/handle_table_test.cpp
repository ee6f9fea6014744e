/*
 * Fills a handle table to its limit and follows one slot through insert, erase and reuse. A value
 * must be refused once its slot has been erased, and by a table of another kind even while it is
 * live.
 */
#include <gtest/gtest.h>

#include <set>

#include "zw/handle_table.h"

namespace {

using zw::HandleKind;
using zw::HandleTable;

TEST(HandleTable, HandlesArePositiveBelowTopBitAndNeverZeroOrFFFF) {
    HandleTable<int> table(HandleKind::Misc);
    std::set<std::uint32_t> seen;
    // The break on 0 is the expected exit; the two bounds merely stop a table that keeps accepting
    // entries.
    for (int i = 0; i < 70000 && seen.size() < 65536; ++i) {
        std::uint32_t h = table.insert(std::make_unique<int>(i));
        if (h == 0) break;
        EXPECT_LT(h, 0x80000000u);
        EXPECT_NE(h, 0xFFFFu);
        EXPECT_TRUE(seen.insert(h).second);
    }
    EXPECT_EQ(table.insert(std::make_unique<int>(0)), 0u) << "a full table refuses";
}

TEST(HandleTable, StaleAndForeignHandlesAreRefused) {
    HandleTable<int> memory(HandleKind::GlobalMemory);
    HandleTable<int> gdi(HandleKind::Gdi);
    std::uint32_t a = memory.insert(std::make_unique<int>(7));
    ASSERT_NE(memory.find(a), nullptr);
    EXPECT_EQ(*memory.find(a), 7);
    EXPECT_EQ(gdi.find(a), nullptr) << "another table's kind";
    EXPECT_NE(memory.erase(a), nullptr);
    EXPECT_EQ(memory.find(a), nullptr) << "stale after erase";
    EXPECT_EQ(memory.erase(a), nullptr) << "double free refused";
    std::uint32_t b = memory.insert(std::make_unique<int>(8));
    // The slot bits match while the whole value differs, so the old handle can be told apart from
    // its successor.
    EXPECT_EQ(b & zw::kHandleSlotMask, a & zw::kHandleSlotMask) << "slot reused";
    EXPECT_NE(b, a) << "with a new generation";
    EXPECT_EQ(memory.find(a), nullptr);
    EXPECT_EQ(memory.find(0), nullptr);
    EXPECT_EQ(memory.find(0xFFFF), nullptr);
}

}  // namespace

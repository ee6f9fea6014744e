/*
 * Checks the Windows-style global and local memory calls: handles, lock counts, resizing,
 * discarding and error codes. The fixture compares the number of live blocks before and after each
 * test, so a test has to free even the blocks it made only to provoke an error. Locks are checked
 * through GlobalFlags and addresses through GlobalHandle, which ties what a handle reports to the
 * memory it gives out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "win/errors.h"
#include "win/memory.h"

namespace {

// Every test must give back what it took.
class GlobalMemory : public ::testing::Test {
  protected:
    void SetUp() override { before_ = zw::global_block_count(); }
    void TearDown() override { EXPECT_EQ(zw::global_block_count(), before_) << "leaked blocks"; }
    std::size_t before_ = 0;
};

// Returns true for a length of 0, as no byte then differs.
bool all_bytes(const void* p, std::size_t n, unsigned char v) {
    auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != v) return false;
    return true;
}

TEST_F(GlobalMemory, AllocationFlagsGiveExactSizeZeroFillAndLockBehaviour) {
    struct Case {
        UINT flags;
        bool zeroed;
        bool counts_locks;
    };
    // Fixed blocks, with or without zero fill, do not count locks; moveable ones do. GMEM_DDESHARE
    // changes neither property.
    const Case cases[] = {
        {GMEM_FIXED, false, false},
        {GPTR, true, false},
        {GMEM_MOVEABLE, false, true},
        {GHND, true, true},
        {GMEM_MOVEABLE | GMEM_DDESHARE, false, true},
        {GHND | GMEM_DDESHARE, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        HGLOBAL h = GlobalAlloc(c.flags, 1000);
        ASSERT_TRUE(h);
        EXPECT_LT(h.value, 0x80000000u);
        EXPECT_EQ(GlobalSize(h), 1000u) << "the size asked for, not a rounded one";
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        // The contents are checked only where zero fill was requested; otherwise nothing is
        // promised about them.
        if (c.zeroed) EXPECT_TRUE(all_bytes(p, 1000, 0));
        std::memset(p, 0xAB, 1000);
        EXPECT_EQ(GlobalLock(h), p) << "a second lock gives the same bytes";
        // Two locks are held here, so a moveable block reports 2 and a fixed one 0.
        EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, c.counts_locks ? 2u : 0u);
        EXPECT_EQ(GlobalHandle(p), h);
        GlobalUnlock(h);
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), HGLOBAL(nullptr));
    }
}

TEST_F(GlobalMemory, TestsCanMakeTheNextAllocationsFail) {
    // The next two allocations fail whatever their flags, and the third succeeds.
    zw::fail_next_global_allocs(2);
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GHND, 16), HGLOBAL());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 16), HGLOBAL());
    HGLOBAL h = GlobalAlloc(GHND, 16);
    EXPECT_NE(h, HGLOBAL());
    GlobalFree(h);
    zw::fail_next_global_allocs(5);
    // A new count replaces the old one, so 0 cancels the five failures still outstanding.
    zw::fail_next_global_allocs(0);
    h = GlobalAlloc(GHND, 16);
    EXPECT_NE(h, HGLOBAL());
    GlobalFree(h);
}

TEST_F(GlobalMemory, UnlockReportsTheRemainingLocksAsDocumented) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(GlobalLock(h), nullptr);
    ASSERT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFlags(h), 2u);
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    // GlobalUnlock returns FALSE both when the last lock goes and when there was none, and only
    // the last error tells them apart. The 1234 proves that the call itself sets NO_ERROR.
    SetLastError(1234);
    EXPECT_FALSE(GlobalUnlock(h)) << "now unlocked";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    GlobalFree(h);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_NE(GlobalLock(fixed), nullptr);
    EXPECT_EQ(GlobalFlags(fixed), 0u) << "fixed blocks always have a lock count of zero";
    EXPECT_TRUE(GlobalUnlock(fixed)) << "fixed blocks unlock with TRUE";
    GlobalFree(fixed);
}

TEST_F(GlobalMemory, StaleForeignAndNullHandlesAreRefusedWithInvalidHandle) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_EQ(GlobalFree(h), HGLOBAL(nullptr));
    HGLOBAL reused = GlobalAlloc(GHND, 16);  // likely the same slot, new generation
    // The first entry is a handle already freed. Even if its slot now holds the new block, the old
    // value must not reach it.
    const HGLOBAL bad[] = {h, HGLOBAL(0xFFFFu), HGLOBAL(0x10010000u) /* another table's kind */,
                           HGLOBAL(0x7FFFFFFFu)};
    for (HGLOBAL b : bad) {
        SCOPED_TRACE(b.value);
        SetLastError(0);
        EXPECT_EQ(GlobalLock(b), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GlobalSize(b), 0u);
        EXPECT_EQ(GlobalFlags(b), static_cast<UINT>(GMEM_INVALID_HANDLE));
        EXPECT_FALSE(GlobalUnlock(b));
        EXPECT_EQ(GlobalReAlloc(b, 32, GMEM_MOVEABLE), HGLOBAL(nullptr));
        // Reset again because the calls above have already left an error behind.
        SetLastError(0);
        EXPECT_EQ(GlobalFree(b), b) << "failure returns the handle";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    EXPECT_EQ(GlobalSize(reused), 16u) << "the live block is untouched";
    EXPECT_EQ(GlobalFree(nullptr), HGLOBAL(nullptr));
    GlobalFree(reused);
}

// The handle must stay the same at every size, so holders of it need not be told about a resize.
// Nothing is written past the first 10 bytes, so each round can expect zeros from there to the
// end.
TEST_F(GlobalMemory, ReAllocKeepsTheHandleAndContentsAndZeroFillsGrowth) {
    HGLOBAL h = GlobalAlloc(GHND, 10);
    std::memcpy(GlobalLock(h), "0123456789", 10);
    GlobalUnlock(h);
    for (SIZE_T size : {20u, 5000u, 100000u}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
        EXPECT_EQ(GlobalSize(h), size);
        auto* p = static_cast<char*>(GlobalLock(h));
        EXPECT_EQ(std::memcmp(p, "0123456789", 10), 0);
        EXPECT_TRUE(all_bytes(p + 10, size - 10, 0));
        GlobalUnlock(h);
    }
    EXPECT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE), h) << "shrinking";
    EXPECT_EQ(GlobalSize(h), 4u);
    // Without GMEM_ZEROINIT, shrinking to 4 must still keep the bytes that remain.
    EXPECT_EQ(std::memcmp(GlobalLock(h), "0123", 4), 0);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(GlobalMemory, LockedOrFixedBlocksGrowOnlyInPlaceUnlessAllowedToMove) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
    // This lock is held through the resizes below, which is what forbids a move unless
    // GMEM_MOVEABLE is passed.
    auto* p = static_cast<char*>(GlobalLock(h));
    std::memset(p, 'x', 100);

    EXPECT_EQ(GlobalReAlloc(h, 101, 0), h) << "a small growth fits in place";
    EXPECT_EQ(GlobalLock(h), p) << "and the locked bytes did not move";
    // Drops only the lock taken by the comparison above, leaving the count at 1.
    GlobalUnlock(h);

    SetLastError(0);
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), HGLOBAL(nullptr)) << "a locked block cannot move";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GlobalSize(h), 101u) << "the failed call leaves the block as it was";
    EXPECT_EQ(GlobalFlags(h), 1u);

    // With GMEM_MOVEABLE the block may move in spite of the lock, so a pointer obtained earlier
    // can differ from the current address.
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE), h) << "allowed to move";
    EXPECT_EQ(GlobalFlags(h), 1u) << "the lock count survives the move";
    // This must come before the two unlocks below, since the old bytes are kept only while the
    // block is locked.
    EXPECT_EQ(p[0], 'x') << "the old bytes stay readable while the block is locked";
    // Locking again gives the new address and raises the count to 2, hence the two unlocks.
    auto* q = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(q[99], 'x');
    EXPECT_EQ(GlobalHandle(q), h);
    EXPECT_EQ(GlobalHandle(p), HGLOBAL(nullptr)) << "the old address is no longer the block";
    GlobalUnlock(h);
    GlobalUnlock(h);
    GlobalFree(h);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 64);
    EXPECT_EQ(GlobalReAlloc(fixed, 1 << 16, 0), HGLOBAL(nullptr)) << "fixed: in place only";
    // The flag here permits this one move, and the handle stays the same although the block is
    // fixed.
    EXPECT_EQ(GlobalReAlloc(fixed, 1 << 16, GMEM_MOVEABLE), fixed);
    EXPECT_EQ(GlobalSize(fixed), 1u << 16);
    GlobalFree(fixed);
}

TEST_F(GlobalMemory, ModifyChangesAttributesOnly) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 32);
    // GMEM_MODIFY turns the fixed block into a moveable one, and 999 is not taken as a new size.
    EXPECT_EQ(GlobalReAlloc(h, 999, GMEM_MODIFY | GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 32u) << "the size argument is ignored";
    GlobalLock(h);
    EXPECT_EQ(GlobalFlags(h), 1u) << "now moveable: locks count";
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_MOVEABLE | GMEM_DISCARDABLE), h);
    // The discardable attribute shows up in the flags next to a lock count of 0.
    EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DISCARDABLE));
    GlobalFree(h);
}

TEST_F(GlobalMemory, ZeroSizedMoveableBlocksAreDiscardedAndCanBeRevived) {
    // A moveable request for 0 bytes yields a valid handle with no memory behind it, so locking
    // returns null until a resize supplies some.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(h);
    EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DISCARDED));
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 12, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalFlags(h), 0u);
    void* p = GlobalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_bytes(p, 12, 0));
    GlobalUnlock(h);
    // The block has to be unlocked first, which is why the unlock comes before this.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h) << "discarding an unlocked block";
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, static_cast<UINT>(GMEM_DISCARDED));
    // p is used purely as an address to look up; its memory is no longer there to read.
    EXPECT_EQ(GlobalHandle(p), HGLOBAL(nullptr));
    GlobalFree(h);
}

TEST_F(GlobalMemory, FreeingLockedBlocksAndPointerFreesOfLocalBuffers) {
    HGLOBAL h = GlobalAlloc(GHND, 8);
    GlobalLock(h);
    // Freed with the lock still held, so no unlock may follow.
    EXPECT_EQ(GlobalFree(h), HGLOBAL(nullptr)) << "a locked block is freed too";

    HLOCAL l = LocalAlloc(LPTR, 40);
    void* p = LocalLock(l);
    EXPECT_EQ(LocalHandle(p), l);
    EXPECT_EQ(LocalFree(p), HLOCAL(nullptr)) << "freed through its pointer";
    // Freeing by pointer makes the handle stale as well, so its size reads as 0.
    EXPECT_EQ(LocalSize(l), 0u);
    int not_a_block = 0;
    // An address that belongs to no block is refused, and the result is then not null.
    EXPECT_NE(LocalFree(static_cast<void*>(&not_a_block)), HLOCAL(nullptr));
}

TEST_F(GlobalMemory, OversizedRequestsFailCleanly) {
    SetLastError(0);
    // 2 GiB is already too large a request, and it fails with an error code like any other
    // shortage.
    EXPECT_EQ(GlobalAlloc(GHND, SIZE_T(0x80000000u)), HGLOBAL(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    HGLOBAL h = GlobalAlloc(GHND, 4);
    // The shift is done in SIZE_T because 1 << 40 would overflow an int. The failed resize leaves
    // the block at its 4 bytes.
    EXPECT_EQ(GlobalReAlloc(h, SIZE_T(1) << 40, GMEM_MOVEABLE), HGLOBAL(nullptr));
    EXPECT_EQ(GlobalSize(h), 4u);
    GlobalFree(h);
}

TEST_F(GlobalMemory, BlocksPassBetweenThreads) {
    HGLOBAL h = GlobalAlloc(GHND, 4);
    // Joined at once, so the threads take turns and the block needs no further synchronisation.
    // The 4 bytes copied include the null that the string comparison needs.
    std::thread([&] {
        std::memcpy(GlobalLock(h), "abc", 4);
        GlobalUnlock(h);
    }).join();
    EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "abc");
    GlobalUnlock(h);
    HGLOBAL freed_by_other = nullptr;
    std::thread([&] { freed_by_other = GlobalFree(h); }).join();
    EXPECT_EQ(freed_by_other, HGLOBAL(nullptr));
}

}  // namespace

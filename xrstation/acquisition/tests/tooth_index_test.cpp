/*
 * Checks how radiograph and still records are added to and removed from the lists of a workstation
 * context, and how the panoramic strip is built from them. Every test works on a context of its
 * own, where a tooth's list has the slot quadrant * 8 + tooth and records without a valid tooth
 * share one further list. Two hooks replaced by spies note which records moved and which windows
 * were to be closed. At the end the fixture frees the lists and compares the number of global
 * blocks with that at the start, so a block left behind fails the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tooth_index.h"
#include "win/memory.h"
#include "workstation_context_layout.h"

namespace {

// The spies below fill these, and SetUp empties them so that each test sees only its own calls.
std::vector<std::pair<int, int>> g_moves;
std::vector<HGLOBAL> g_moved_lists;
std::vector<HWND> g_closed;

void spy_reindex(HGLOBAL list, int from, int to) {
    g_moved_lists.push_back(list);
    g_moves.emplace_back(from, to);
}
void spy_close(HWND window) {
    g_closed.push_back(window);
}

class ToothIndex : public ::testing::Test {
  protected:
    void SetUp() override {
        // The count is taken before the test allocates anything, as the base for the comparison in
        // TearDown.
        blocks_ = zw::global_block_count();
        g_moves.clear();
        g_moved_lists.clear();
        g_closed.clear();
        SetToothIndexHooks({spy_reindex, spy_close});
    }
    void TearDown() override {
        // The spies are taken out again so that later code in the same process does not call them.
        SetToothIndexHooks({});
        WorkstationContext& c = *context;
        // The current still's list and the last added list are not released here, because they
        // only repeat a handle held in one of these slots and would be freed twice.
        for (int i = 0; i < 32; ++i) {
            release(c.xrayLists[i]);
            release(c.stillLists[i]);
        }
        release(c.xrayUntoothedList);
        release(c.stillUntoothedList);
        release(c.panoramicStrip);
        EXPECT_EQ(zw::global_block_count(), blocks_) << "blocks left behind";
    }
    static void release(HGLOBAL h) {
        if (h) GlobalFree(h);
    }

    // A record of the given file number, added to the tooth's radiographs.
    HGLOBAL add_xray(int quadrant, int tooth, int number, bool panoramic = false,
                     bool archived = false) {
        HGLOBAL record = NewRadioInfo();
        auto* r = static_cast<RadioInfo*>(GlobalLock(record));
        r->file_number = static_cast<std::int16_t>(number);
        r->panoramic = panoramic;
        r->archived = archived;
        GlobalUnlock(record);
        // The list takes a copy of the record, so the record's own block can be freed at once. The
        // list returned belongs to the context.
        HGLOBAL list = AddToToothIndex(*context, quadrant, tooth, record);
        GlobalFree(record);
        return list;
    }

    // Count must not exceed the records in the list, because the loop reads that many without a
    // check.
    static std::vector<int> numbers(HGLOBAL list, int count) {
        std::vector<int> out;
        const auto* r = static_cast<const RadioInfo*>(GlobalLock(list));
        for (int i = 0; i < count; ++i) out.push_back(r[i].file_number);
        if (r) GlobalUnlock(list);
        return out;
    }

    std::unique_ptr<WorkstationContext> context = std::make_unique<WorkstationContext>();
    std::size_t blocks_ = 0;
};

} // namespace

TEST_F(ToothIndex, RecordsGoToTheirToothOrToTheListWithoutTooth) {
    struct Case {
        int quadrant, tooth;
        bool toothed;
    };
    // Valid quadrants run from 0 to 3 and teeth from 0 to 7, so (3, 7) is the last slot, 3 * 8 + 7
    // = 31. The pair (1, 8) would give 16, the slot of (2, 0), so both numbers must be checked
    // before the slot is worked out.
    const Case cases[] = {{0, 0, true},  {3, 7, true},  {2, 5, true},  {-1, 3, false},
                          {4, 0, false}, {1, 8, false}, {1, 9, false}, {0, -1, false}};
    int untoothed = 0;
    for (const Case& c : cases) {
        const HGLOBAL list = add_xray(c.quadrant, c.tooth, 40 + c.tooth);
        ASSERT_TRUE(list);
        const WorkstationContext& ctx = *context;
        if (c.toothed) {
            const int i = c.quadrant * 8 + c.tooth;
            EXPECT_EQ(HGLOBAL(ctx.xrayLists[i]), list);
            // The unary plus turns the field into a plain value, so that the comparison does not
            // bind a reference to the field itself.
            EXPECT_EQ(+ctx.xrayCounts[i], 1);
        } else {
            EXPECT_EQ(HGLOBAL(ctx.xrayUntoothedList), list) << c.quadrant << "," << c.tooth;
            EXPECT_EQ(+ctx.xrayUntoothedCount, ++untoothed);
        }
        EXPECT_EQ(HGLOBAL(ctx.lastAddedList), list);
        // Each valid tooth occurs once, so its record has index 0, while the list without tooth
        // grows from index 0 to 4.
        EXPECT_EQ(+ctx.lastAddedIndex, c.toothed ? 0 : untoothed - 1);
        EXPECT_EQ(numbers(list, c.toothed ? 1 : untoothed).back(), 40 + c.tooth);
    }
}

TEST_F(ToothIndex, RecordCopiedAndStillsLeaveTheLastAddedAlone) {
    add_xray(1, 2, 11);
    add_xray(1, 2, 12);
    // Quadrant 1, tooth 2 is slot 1 * 8 + 2 = 10, for radiographs and stills alike.
    const HGLOBAL xrays = context->xrayLists[10];
    EXPECT_EQ(numbers(xrays, 2), (std::vector<int>{11, 12}));
    EXPECT_EQ(+context->lastAddedIndex, 1);

    const HGLOBAL stills = AddToImageIndex(*context, 1, 2, nullptr); // a null record adds zeros
    ASSERT_TRUE(stills);
    EXPECT_NE(stills, xrays);
    EXPECT_EQ(HGLOBAL(context->stillLists[10]), stills);
    EXPECT_EQ(+context->stillCounts[10], 1);
    EXPECT_EQ(numbers(stills, 1), (std::vector<int>{0}));
    // Adding a still must not change what was last added, which stays the second radiograph, at
    // index 1.
    EXPECT_EQ(HGLOBAL(context->lastAddedList), xrays);
    EXPECT_EQ(+context->lastAddedIndex, 1);
}

TEST_F(ToothIndex, RemovingFromTheMiddleMovesTheFollowingRecordsAndTellsThePanes) {
    for (int n : {1, 2, 3, 4}) add_xray(0, 4, n);
    context->toothXrayWindows[0][4] = HWND(77);
    const HGLOBAL list = context->xrayLists[4];

    EXPECT_EQ(RemoveFromToothIndex(*context, 0, 4, 1), 1);
    EXPECT_EQ(+context->xrayCounts[4], 3);
    EXPECT_EQ(numbers(context->xrayLists[4], 3), (std::vector<int>{1, 3, 4}));
    // The moves are reported from the lowest index up. Reported the other way, a pane moved from 3
    // to 2 would then be taken for the record going from 2 to 1.
    EXPECT_EQ(g_moves, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}}));
    EXPECT_EQ(g_moved_lists, (std::vector<HGLOBAL>{list, list}));
    // The tooth's window is to be closed once, even though three records remain.
    EXPECT_EQ(g_closed, (std::vector<HWND>{HWND(77)}));
}

TEST_F(ToothIndex, RemovingTheLastMovesNothing) {
    for (int n : {1, 2, 3}) add_xray(-1, -1, n);
    EXPECT_EQ(RemoveFromToothIndex(*context, -1, -1, 2), 1);
    EXPECT_EQ(+context->xrayUntoothedCount, 2);
    EXPECT_EQ(numbers(context->xrayUntoothedList, 2), (std::vector<int>{1, 2}));
    EXPECT_TRUE(g_moves.empty());
}

TEST_F(ToothIndex, RemovingOutOfRangeChangesNothing) {
    for (int n : {1, 2, 3}) add_xray(2, 2, n);
    context->toothXrayWindows[2][2] = HWND(9);
    const HGLOBAL list = context->xrayLists[18];
    // Tried are a negative index, the count itself, which is the first index past the end, and one
    // far beyond. The block's size must stay the same too.
    for (int n : {-1, 3, 1000}) {
        EXPECT_EQ(RemoveFromToothIndex(*context, 2, 2, n), 0) << n;
        EXPECT_EQ(HGLOBAL(context->xrayLists[18]), list);
        EXPECT_EQ(+context->xrayCounts[18], 3);
        EXPECT_EQ(numbers(list, 3), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(GlobalSize(list), 3 * radio_info::kSize);
    }
    EXPECT_TRUE(g_moves.empty());
    EXPECT_TRUE(g_closed.empty());
    // An empty list has nothing to remove.
    EXPECT_EQ(RemoveFromToothIndex(*context, 2, 3, 0), 0);
}

TEST_F(ToothIndex, AListOfOneIsFreedWhateverTheIndex) {
    // With a single record the index is not looked at, so 5 and -3 return 1 as well. The refusal
    // of wrong indexes checked above applies to longer lists. Each round leaves slot 3 * 8 + 1 =
    // 25 empty for the next.
    for (int n : {0, 5, -3}) {
        add_xray(3, 1, 9);
        EXPECT_EQ(RemoveFromToothIndex(*context, 3, 1, n), 1) << n;
        EXPECT_FALSE(context->xrayLists[25]);
        EXPECT_EQ(+context->xrayCounts[25], 0);
    }
}

TEST_F(ToothIndex, RemovingAStillKeepsTheCurrentStillOnItsRecord) {
    for (int i = 0; i < 4; ++i) AddToImageIndex(*context, 0, 0, nullptr);
    context->toothVideoWindows[0][0] = HWND(5);
    context->currentStillList = context->stillLists[0];
    context->currentStillIndex = 3;

    // The current still is at index 3. Removing index 1 moves its record down to 2, and the
    // current index must follow.
    EXPECT_EQ(RemoveFromImageIndex(*context, 0, 0, 1), 1);
    EXPECT_EQ(+context->currentStillIndex, 2);
    EXPECT_EQ(RemoveFromImageIndex(*context, 0, 0, 2), 1); // the current one itself
    EXPECT_EQ(+context->currentStillIndex, 2);
    EXPECT_EQ(RemoveFromImageIndex(*context, 0, 0, 7), 0);
    EXPECT_EQ(+context->stillCounts[0], 2);
    EXPECT_TRUE(g_moves.empty()); // stills are not shown in panes
    // Two removals succeeded, so there are two closings. The refused one, with index 7, adds none.
    EXPECT_EQ(g_closed.size(), 2u);

    // Another list's removal leaves the current index alone.
    AddToImageIndex(*context, 1, 1, nullptr);
    AddToImageIndex(*context, 1, 1, nullptr);
    // The removed index 0 lies below the current index 2, which would drop to 1 if the lists were
    // not compared.
    EXPECT_EQ(RemoveFromImageIndex(*context, 1, 1, 0), 1);
    EXPECT_EQ(+context->currentStillIndex, 2);
}

TEST_F(ToothIndex, PanoramicStripIsSortedByNumberAndLeavesArchivedOut) {
    // The five records lie in three lists. Number 14 is not panoramic and 20 is archived, which
    // leaves 30, 12 and 5 to be sorted.
    add_xray(-1, -1, 30, true);
    add_xray(0, 1, 12, true);
    add_xray(0, 1, 14, false);
    add_xray(3, 7, 5, true);
    add_xray(3, 7, 20, true, /*archived=*/true);

    EXPECT_EQ(RebuildPanoStrip(*context), 1);
    ASSERT_EQ(+context->panoramicStripCount, 3);
    // The strip holds references of list and index and no copies of records. Reading index + 1
    // records and taking the last one gives the record referred to.
    const auto* refs = static_cast<const RadioRef*>(GlobalLock(context->panoramicStrip));
    std::vector<int> strip;
    for (int i = 0; i < 3; ++i)
        strip.push_back(numbers(HGLOBAL(refs[i].list), refs[i].index + 1).back());
    GlobalUnlock(context->panoramicStrip);
    EXPECT_EQ(strip, (std::vector<int>{5, 12, 30}));

    // A record that is not panoramic stays out; a new one takes its place by number.
    EXPECT_EQ(AddToPanoStrip(*context, context->xrayLists[1], 1), 0);
    add_xray(2, 0, 13, true);
    // Number 13 belongs between 12 and 30, so it becomes entry 2 of the strip. Its tooth (2, 0)
    // has slot 16, which is checked below.
    EXPECT_EQ(AddToPanoStrip(*context, context->lastAddedList, context->lastAddedIndex), 1);
    ASSERT_EQ(+context->panoramicStripCount, 4);
    const auto* grown = static_cast<const RadioRef*>(GlobalLock(context->panoramicStrip));
    EXPECT_EQ(+grown[2].list, +context->xrayLists[16].value);
    GlobalUnlock(context->panoramicStrip);

    // Rebuilding starts afresh rather than adding twice.
    EXPECT_EQ(RebuildPanoStrip(*context), 1);
    EXPECT_EQ(+context->panoramicStripCount, 4);
}

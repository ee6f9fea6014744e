/*
 * Checks the Status window's slot rules as plain calculations, without creating a window. Slots
 * carry ids from 101 and live in arrays at index id - 101, while teeth are numbered by quadrant
 * and position and turned into an index from 0 to 31. The geometry tests feed table rectangles
 * through scaling and the 12-slot arrangement; the others cover filling slots from teeth or stored
 * numbers, turning images, moving the selection and print order. Results that find nothing are -1
 * throughout.
 */
#include "status_slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Turns the table's position and size into edges, as RECT needs. The table's entry 20, the list,
// is not a slot and stays out.
std::array<RECT, kStatusSlots> default_rects() {
    std::array<RECT, kStatusSlots> rects{};
    for (int i = 0; i < kStatusSlots; ++i) {
        const auto& e = DefaultStatusTable()[std::size_t(i)];
        rects[std::size_t(i)] = {e.x, e.y, e.x + e.width, e.y + e.height};
    }
    return rects;
}

TEST(StatusGeometry, ScalesBothTablesToTheClient) {
    // Twice the base client: every rectangle doubles, list included.
    for (const StatusTable* table : {&DefaultStatusTable(), &AlternateStatusTable()}) {
        for (const auto& e : *table) {
            const RECT px{e.x, e.y, e.x + e.width, e.y + e.height};
            const RECT r = ScaleStatusRect(px, {644, 520}, {322, 260});
            EXPECT_EQ(r.left, 2 * e.x);
            EXPECT_EQ(r.top, 2 * e.y);
            EXPECT_EQ(r.right - r.left, 2 * e.width);
            EXPECT_EQ(r.bottom - r.top, 2 * e.height);
        }
    }
    // Unequal scales, integer arithmetic; a zero base leaves the rectangle.
    const RECT r = ScaleStatusRect({10, 20, 45, 70}, {483, 130}, {322, 260});
    // The scales are 483/322 = 1.5 across and 130/260 = 0.5 down. The width 35 gives 52.5, cut to
    // 52; the height 50 gives 25.
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 15 + 52);
    EXPECT_EQ(r.bottom, 10 + 25);
    // Dividing by a zero base is impossible, so the rectangle has to come back as it was.
    const RECT same = ScaleStatusRect({1, 2, 3, 4}, {100, 100}, {0, 0});
    EXPECT_EQ(same.right, 3);
}

TEST(StatusGeometry, TablesHoldTheListAndLandscapeSlots) {
    const auto& alt = AlternateStatusTable();
    EXPECT_EQ(alt[20].x, 127);
    EXPECT_EQ(alt[20].height, 84);
    EXPECT_EQ(DefaultStatusTable()[20].width, 92);
    // The alternate premolar and molar groups are landscape.
    for (int i : {1, 2, 7, 8, 11, 12, 17, 18}) EXPECT_GT(alt[std::size_t(i)].width, alt[std::size_t(i)].height);
}

TEST(StatusGeometry, TwelveSlotArrangementAndBack) {
    const auto base = default_rects();
    const auto twelve = ArrangeTwelveSlots(base, true);
    // Slot 102 is 35 x 50: 52 x 43 for the enlarged slots.
    for (int id : {101, 106, 108, 111, 116, 118}) {
        const RECT& r = twelve.rects[std::size_t(id - 101)];
        EXPECT_EQ(r.left, base[std::size_t(id - 101)].left) << id;
        EXPECT_EQ(r.top, base[std::size_t(id - 101)].top) << id;
        EXPECT_EQ(r.right - r.left, 52) << id;
        EXPECT_EQ(r.bottom - r.top, 43) << id;
    }
    // These six keep their right edge instead, so the added width goes to the left: the left edge
    // becomes right - 52.
    for (int id : {103, 105, 110, 113, 115, 120}) {
        const RECT& r = twelve.rects[std::size_t(id - 101)];
        EXPECT_EQ(r.right, base[std::size_t(id - 101)].right) << id;
        EXPECT_EQ(r.top, base[std::size_t(id - 101)].top) << id;
        EXPECT_EQ(r.right - r.left, 52) << id;
    }
    int hidden = 0;
    for (int i = 0; i < kStatusSlots; ++i) {
        // The arrangement's flags must agree with HiddenInTwelveSlots slot by slot; the total of 8
        // leaves twelve visible.
        EXPECT_EQ(twelve.hidden[std::size_t(i)], HiddenInTwelveSlots(101 + i));
        hidden += twelve.hidden[std::size_t(i)];
    }
    EXPECT_EQ(hidden, 8);
    EXPECT_TRUE(twelve.hidden[1]);  // 102
    EXPECT_FALSE(twelve.hidden[0]); // 101

    // Starts from the arranged rectangles, not the base ones, so the original sizes must be
    // recoverable from the arrangement itself.
    const auto back = ArrangeTwelveSlots(twelve.rects, false);
    for (int i = 0; i < kStatusSlots; ++i) {
        EXPECT_FALSE(back.hidden[std::size_t(i)]);
        EXPECT_EQ(back.rects[std::size_t(i)].left, base[std::size_t(i)].left) << i;
        EXPECT_EQ(back.rects[std::size_t(i)].right, base[std::size_t(i)].right) << i;
        EXPECT_EQ(back.rects[std::size_t(i)].bottom, base[std::size_t(i)].bottom) << i;
    }
}

std::array<std::uint16_t, 32> counts_for(std::initializer_list<int> fdi) {
    std::array<std::uint16_t, 32> counts{};
    // The tens digit is the quadrant (1 to 4), the units digit the tooth (1 to 8): 16 gives 0 * 8
    // + 5 = 5, and 48 gives 3 * 8 + 7 = 31. Other digits would fall on a wrong entry or outside
    // the array.
    for (int t : fdi) counts[std::size_t((t / 10 - 1) * 8 + t % 10 - 1)] = 2;
    return counts;
}

int key(int fdi) {
    return (fdi / 10 - 1) * 8 + fdi % 10 - 1;
}

TEST(StatusRestore, TeethFillTheirSlots) {
    // Teeth 16 and 15 both fill slot 103: the later tooth in quadrant and
    // tooth order (16) wins.
    auto plan = PlanSlotsFromTeeth(kStatusTwenty, counts_for({16, 15}));
    // The plan holds a tooth index per slot: tooth 16 is index 5, stored at 2 for slot 103. Tooth
    // 15, index 4, is displaced and goes nowhere else, as the loop below confirms.
    EXPECT_EQ(plan[2], key(16));
    for (int i = 0; i < kStatusSlots; ++i)
        if (i != 2) EXPECT_EQ(plan[std::size_t(i)], -1) << i;

    // Two teeth of one slot elsewhere: 25 and 26 -> slot 108 takes 26.
    plan = PlanSlotsFromTeeth(kStatusTwenty, counts_for({25, 26, 38, 48}));
    EXPECT_EQ(plan[7], key(26));
    EXPECT_EQ(plan[19], key(38));
    EXPECT_EQ(plan[10], key(48));

    // The alternate table: 14 is listed by 103 first (before 104); 16 by 102.
    plan = PlanSlotsFromTeeth(kStatusAlternate, counts_for({14, 16, 34}));
    // A tooth listed by several slots fills just the first of them, so 104 and 118 stay empty
    // here.
    EXPECT_EQ(plan[1], key(16));
    EXPECT_EQ(plan[2], key(14));
    EXPECT_EQ(plan[3], -1);
    EXPECT_EQ(plan[16], key(34)); // 117 lists 33, 34 before 118
    EXPECT_EQ(plan[17], -1);
    // Variant 1 uses the default table.
    EXPECT_EQ(PlanSlotsFromTeeth(kStatusTwelve, counts_for({16}))[2], key(16));
}

TEST(StatusRestore, AssignmentsMatchOnTheLow12Bits) {
    std::array<std::int16_t, kStatusSlots> assignments{};
    // 0x1005 masked with 0xFFF is 5, which stands at position 2 of the numbers. The result is a
    // position in that list, not a file number.
    assignments[0] = 0x1005;  // high bits ignored
    assignments[4] = 7;
    assignments[9] = 99;      // not in the list
    const std::vector<int> numbers{0, 7, 5, 7};
    const auto found = MatchSlotAssignments(assignments, numbers);
    EXPECT_EQ(found[0], 2);
    EXPECT_EQ(found[4], 1); // the first item that matches
    EXPECT_EQ(found[9], -1);
    // An assignment of 0 means an empty slot, so it must not pick up the item at position 0
    // although the numbers are equal.
    EXPECT_EQ(found[1], -1); // 0 never matches the item of file number 0
    EXPECT_FALSE(SameStatusNumber(0, 0));
}

TEST(StatusAcquisition, SlotTurnsByJawSideAndSettings) {
    struct Case {
        int slot;
        bool arcsup, arcinf, left, right;
        SlotTurn want;
    } cases[] = {
        {101, true, false, false, false, {true, true}},   {105, false, true, false, false, {false, true}},
        {106, true, false, false, false, {true, false}},  {110, false, false, true, false, {false, true}},
        {111, false, true, false, true, {true, true}},    {115, true, false, false, false, {false, false}},
        {113, false, false, true, false, {false, false}}, {116, false, true, false, false, {true, true}},
        {120, false, false, false, false, {false, true}}, {100, true, true, true, true, {false, false}},
    };
    // The half turn depends on the slot's jaw: arcsup turns 101 and 106 but not 115, arcinf turns
    // 111 and 116 but not 105. The mirror can apply with every setting off, as for 120. Slot 100
    // is outside the range and gets neither, even with all settings on.
    for (const Case& c : cases) {
        const SlotTurn t = StatusSlotTurn(c.slot, c.arcsup, c.arcinf, c.left, c.right);
        EXPECT_EQ(t.halfTurn, c.want.halfTurn) << c.slot;
        EXPECT_EQ(t.mirror, c.want.mirror) << c.slot;
    }
}

TEST(StatusAcquisition, SelectionMovesOnIncludingHiddenSlots) {
    // The last slot wraps to the first, and 0, no slot selected, also leads to 101.
    EXPECT_EQ(NextStatusSlot(120), 101);
    EXPECT_EQ(NextStatusSlot(101), 102); // hidden in the 12-slot variant, kept
    EXPECT_EQ(NextStatusSlot(0), 101);
}

TEST(StatusPrinting, PrintOrder) {
    std::vector<int> twelve;
    for (int id = 101; id <= 120; ++id)
        if (StatusPrintIndex(id, true) >= 0) twelve.push_back(id);
    EXPECT_EQ(twelve, (std::vector<int>{101, 103, 105, 106, 108, 110, 111, 113, 115, 116, 118, 120}));
    // Print positions must run from 0 to 11 without gaps: 103 is at 1 here, since hidden 102 takes
    // no cell. With all slots shown the index is id - 101 at the end of the range, and an id past
    // it gives -1.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(StatusPrintIndex(twelve[std::size_t(i)], true), i);
    EXPECT_EQ(StatusPrintIndex(120, false), 19);
    EXPECT_EQ(StatusPrintIndex(121, false), -1);
}

} // namespace

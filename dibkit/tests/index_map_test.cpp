/*
 * Checks the maps that tell, for each target position along an axis, which source position to
 * read. build_index_map takes the target length from the size of the map and the source length as
 * an argument. Short maps are compared with written-out lists, long ones with the closed formulas
 * for stretching and shrinking.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dibkit/index_map.h"

namespace {

std::vector<std::int32_t> map_of(std::int64_t source, std::int64_t target) {
    // The -1 fill is no valid index, so an entry left unwritten shows up in the comparison.
    std::vector<std::int32_t> map(static_cast<std::size_t>(target), -1);
    dibkit::build_index_map(map, source);
    return map;
}

TEST(IndexMap, GivesTheDocumentedMaps) {
    struct Case {
        int source, target;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {3, 6, {0, 0, 1, 1, 2, 2}},
        {5, 7, {0, 1, 1, 2, 3, 3, 4}},
        {6, 3, {0, 2, 4}},
        {5, 2, {0, 2}},
        {1, 5, {0, 0, 0, 0, 0}},
        {4, 4, {0, 1, 2, 3}},
        {9, 1, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map_of(c.source, c.target), c.expected) << c.source << " -> " << c.target;
}

// Both functions take the smaller length first. For ShrinkIndexMap that is the target (6 to 3),
// for StretchIndexMap the source (5 to 7), and in both the array must hold as many entries as the
// target.
TEST(IndexMap, ProceduralNamesTakeTheirOwnArgumentOrder) {
    std::vector<LONG> shrink(3), stretch(7);
    ShrinkIndexMap(shrink.data(), 3, 6);
    StretchIndexMap(stretch.data(), 5, 7);
    EXPECT_EQ(shrink, (std::vector<LONG>{0, 2, 4}));
    EXPECT_EQ(stretch, (std::vector<LONG>{0, 1, 1, 2, 3, 3, 4}));
}

// Bresenham from (0, 0) to (b, a) steps the shorter axis at step k to
// floor((2ak + b) / 2b); a shrink keeps the first step reaching each t, that
// is ceil(b (2t - 1) / 2a). Axes far beyond 8,192 pixels and 16-bit
// arithmetic must follow these exactly.
TEST(IndexMap, LongAxesFollowTheLineExactly) {
    // Lengths just above 8,192 and 65,536 appear both as source and as target, and the equal pair
    // goes through the stretch formula.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {3, 100000},   {8193, 40000},  {65537, 70000}, {100000, 3},
        {40000, 8193}, {70000, 65537}, {12345, 12345},
    };
    for (const auto& [source, target] : cases) {
        const auto map = map_of(source, target);
        ASSERT_EQ(map.front(), 0);
        if (target >= source) {
            ASSERT_EQ(map.back(), source - 1) << source << " -> " << target;
            // 64-bit values are needed: for 65537 to 70000, 2ak passes nine thousand million.
            const std::int64_t a = source - 1, b = target - 1;
            for (std::int64_t k = 0; k < target; ++k)
                ASSERT_EQ(map[k], (2 * a * k + b) / (2 * b))
                    << source << " -> " << target << " at " << k;
        } else {
            // Adding 2a - 1 before dividing rounds up. For 6 to 3, a = 2 and b = 5: t = 1 gives (5
            // + 3) / 4 = 2 and t = 2 gives (15 + 3) / 4 = 4. The loop starts at 1 because entry 0
            // is fixed at 0 and checked above.
            const std::int64_t a = target - 1, b = source - 1;
            for (std::int64_t t = 1; t < target; ++t)
                ASSERT_EQ(map[t], (b * (2 * t - 1) + 2 * a - 1) / (2 * a))
                    << source << " -> " << target << " at " << t;
        }
    }
}

} // namespace

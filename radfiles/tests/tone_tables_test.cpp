/*
 * Checks the tone curves in two steps: FindToneTable turns a gamma in hundredths into a table
 * number, and ToneTable gives that table's 256 output values. Fixed reference rows pin single
 * values, and a sweep over the tables checks their shape.
 */
#include <gtest/gtest.h>

#include "tone_tables.h"

namespace radfiles {
namespace {

TEST(ToneTables, GammaChoosesTable) {
    // Gammas 1 to 100 use table gamma - 1. Above 100 neighbours can share a table, as 102 and 103
    // do. Zero, negative values and 800 upwards fall back to table 99, which changes nothing.
    const struct {
        int gamma, table;
    } cases[] = {
        {100, 99},  {99, 98},   {0, 99},    {-5, 99},   {800, 99},  {1000, 99},
        {1, 0},     {2, 1},     {103, 101}, {102, 101}, {101, 100}, {169, 124},
        {172, 124}, {797, 191}, {798, 192}, {799, 192},
    };
    for (auto c : cases) EXPECT_EQ(FindToneTable(c.gamma), c.table) << "gamma " << c.gamma;
}

TEST(ToneTables, ReferenceRowsAndShape) {
    const int inputs[10] = {0, 16, 32, 64, 96, 128, 160, 192, 224, 255};
    // Table 49, for gamma 50, follows x * x / 255 rounded up: 64 gives 16.06, listed as 17.
    const struct {
        int table;
        int out[10];
    } rows[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 255}},
        {24, {0, 1, 1, 2, 6, 17, 40, 82, 152, 255}},
        {49, {0, 2, 5, 17, 37, 65, 101, 145, 197, 255}},
        {74, {0, 7, 17, 41, 70, 102, 137, 175, 215, 255}},
        {96, {0, 15, 31, 62, 94, 126, 158, 191, 224, 255}},
        {99, {0, 16, 32, 64, 96, 128, 160, 192, 224, 255}},
        {124, {0, 50, 75, 113, 143, 170, 194, 216, 237, 255}},
        {149, {0, 109, 135, 167, 189, 207, 221, 234, 246, 255}},
        {174, {0, 157, 178, 200, 215, 226, 235, 243, 250, 255}},
        {191, {0, 180, 196, 214, 226, 234, 241, 246, 251, 255}},
        {192, {0, 181, 197, 215, 226, 234, 241, 247, 251, 255}},
    };
    for (const auto& r : rows)
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(ToneTable(r.table)[inputs[k]], r.out[k])
                << "table " << r.table << " input " << inputs[k];

    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(ToneTable(98)[x], x);
        EXPECT_EQ(ToneTable(99)[x], x);
        if (x < 203) EXPECT_EQ(ToneTable(0)[x], 0) << "gamma 1 turns inputs below 203 black";
    }
    for (int t = 0; t < kToneTableCount; ++t) {
        EXPECT_EQ(ToneTable(t)[0], 0);
        EXPECT_EQ(ToneTable(t)[255], 255);
        for (int x = 1; x < 256; ++x) {
            ASSERT_GE(ToneTable(t)[x], ToneTable(t)[x - 1])
                << "table " << t << " decreases at " << x;
            // Equality must be allowed, since tables 98 and 99 are identical.
            if (t > 0)
                ASSERT_GE(ToneTable(t)[x], ToneTable(t - 1)[x])
                    << "table " << t << " below its predecessor";
        }
    }
}

} // namespace
} // namespace radfiles

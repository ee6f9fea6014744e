// The chart demonstration, headless: clicks at known points name the tooth,
// face or root found, and the window, schematic or realistic, matches its
// checked-in picture (ZW_REGENERATE_EXPECTED=1 writes new ones).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "zw/picture_test.h"

namespace {

std::string run_and_read_result(std::vector<std::string> args) {
    const auto result = zw::test::picture_dump_path("chartdemo-result.txt");
    args.insert(args.begin(), CHARTDEMO_PROGRAM);
    args.push_back("--result");
    args.push_back(result.string());
    if (zw::test::run_program(args) != 0) return "failed";
    std::ifstream in(result);
    std::string text;
    std::getline(in, text);
    std::remove(result.string().c_str());
    return text;
}

// Client (x, y) is chart unit (x - 1, y - 1) on the demo's 589 x 321 client.
TEST(ChartDemo, ClicksNameTheToothFaceOrRootUnderThem) {
    struct Case {
        int x, y;
        const char* found;
    };
    const Case cases[] = {
        {459, 192, "36/16/0"},   // biting face of 36 (occlusal view)
        {275, 43, "11/0/128"},   // root of 11
        {275, 95, "11/8/0"},     // outer face of 11 (side view)
        {300, 166, "0/0/0"},     // the gap between the jaws
        {275, 158, "0/0/0"},     // the lowest units of 11 belong to no tooth
        {120, 300, "46/0/0"},    // below the roots of the missing 46
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_and_read_result({"--click", std::to_string(c.x), std::to_string(c.y)}), c.found)
            << c.x << ", " << c.y;
}

TEST(ChartDemo, HeadlessChartMatchesTheExpectedPictures) {
    const std::string dir = CHARTDEMO_EXPECTED_DIR;
    auto dump = zw::test::picture_dump_path("chartdemo");
    ASSERT_EQ(zw::test::run_program({CHARTDEMO_PROGRAM, "--test-font", "--dump", dump.string()}), 0);
    EXPECT_TRUE(zw::test::picture_matches(dump, dir + "/chartdemo.png"));
    // A click selects the tooth (its cell drawn selected) and names it.
    dump = zw::test::picture_dump_path("chartdemo-selected");
    ASSERT_EQ(zw::test::run_program(
                  {CHARTDEMO_PROGRAM, "--test-font", "--click", "459", "192", "--dump", dump.string()}),
              0);
    EXPECT_TRUE(zw::test::picture_matches(dump, dir + "/chartdemo_selected.png"));
}

// The realistic switch: the teeth as pictures in the gums; the tooth a
// click selects is shown in the gums and outlined in green.
TEST(ChartDemo, RealisticChartMatchesTheExpectedPicture) {
    const std::string dir = CHARTDEMO_EXPECTED_DIR;
    const auto dump = zw::test::picture_dump_path("chartdemo-realistic");
    ASSERT_EQ(zw::test::run_program({CHARTDEMO_PROGRAM, "--test-font", "--realistic", "--click", "459", "192",
                                     "--dump", dump.string()}),
              0);
    EXPECT_TRUE(zw::test::picture_matches(dump, dir + "/chartdemo_realistic.png"));
}

}  // namespace

// Pictures of the schematic mouth chart under the test font at 32 and 8
// bits per pixel: plain; with a pressed tooth's green outline, a deciduous
// tooth and, in radiography mode, the counts of radiographs and stills
// over teeth of both jaws.
#include <filesystem>

#include "chart_fixture.h"
#include "chart_state.h"
#include "mouth_chart.h"
#include "win/user.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

class ChartPictures : public ChartFixture {
  protected:
    static std::filesystem::path expected(const std::string& name) {
        return std::filesystem::path(XRCHART_TEST_DIR) / "expected" / name;
    }
    void repaint_at(int bits) {
        zw::test::set_screen(1024, 768, bits);
        DeleteChartBackBuffers();
        InvalidateRect(chart_, nullptr, TRUE);
        zw::test::paint_all();
    }
};

TEST_F(ChartPictures, SchematicChartPlainAndMarkedWithCounts) {
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        const std::string depth = std::to_string(bits);
        AcquisitionModeOn = 0;
        ClearToothMarks(chart_);
        ClearToothDeciduous(0, 3);
        repaint_at(bits);
        EXPECT_TRUE(zw::test::window_matches(chart_, expected("chart_plain_" + depth + ".png")));
    }
    // Counts: two radiographs on 13, one on 26, twelve on 36 with a still,
    // one still alone on 44.
    for (int i = 0; i < 2; ++i) add(0, 2, {.tooth = "13"});
    add(1, 5, {.tooth = "26"});
    for (int i = 0; i < 12; ++i) add(2, 5, {.tooth = "36"});
    add(2, 5, {.tooth = "36"}, true);
    add(3, 3, {.tooth = "44"}, true);
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        AcquisitionModeOn = 1;
        SetToothMark(chart_, 1, 1, 1);
        SetToothDeciduous(0, 3);
        repaint_at(bits);
        EXPECT_TRUE(zw::test::window_matches(
            chart_, expected("chart_marked_counts_" + std::to_string(bits) + ".png")));
    }
}

} // namespace

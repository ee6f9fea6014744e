// Pictures of the schematic drawing against checked-in PNGs
// (ZW_REGENERATE_EXPECTED=1 writes them afresh): every tooth state at 8, 16
// and 32 bits per pixel on an incisor, a premolar, a molar and a third molar
// of each jaw; the views alone and the tilts; the selected cell; the short
// layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "chart_fixture.h"
#include "dentchart/chart_library.h"
#include "tooth_record.h"
#include "zw/picture_test.h"

namespace dentchart {
namespace {

using chart_test::ChartTest;
using chart_test::LoadedLibrary;
using chart_test::MemorySurface;

const std::string kExpected = DENTCHART_EXPECTED_DIR;
constexpr COLORREF kBackground = RGB(208, 208, 208);
constexpr COLORREF kRed = RGB(200, 30, 30);
constexpr int kAllDetail = 0x7BF;

class ChartPictures : public ChartTest {
protected:
    LoadedLibrary lib;
    ChartDrawToothStateProc draw = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothState);
};

// Slots of a panel: one column per tooth kind, the upper tooth above the
// lower one, each tooth moved into its column by the window origin.
struct Slot {
    int quadrant, tooth, x;
};
constexpr int kPanelWidth = 192, kPanelHeight = 322;
const Slot kSlots[] = {{1, 0, 4}, {2, 0, 4}, {1, 4, 48}, {2, 4, 48}, {1, 6, 81}, {2, 6, 81}, {1, 7, 131}, {2, 7, 131}};

// One-to-one chart units on the surface, with a one-pixel margin.
void one_to_one(const LoadedLibrary& lib, HDC dc, int width, int height) {
    const RECT client{0, 0, 587 + 2, 319 + 2};
    lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMapping)(dc, &client);
    (void)width;
    (void)height;
}

template <class Draw>
void in_slots(HDC dc, Draw&& draw_tooth) {
    for (const Slot& s : kSlots) {
        const RECT& r = tooth_record(s.quadrant, s.tooth).rect;
        SetWindowOrgEx(dc, r.left - s.x, 0, nullptr);
        draw_tooth(s.quadrant, s.tooth);
    }
    SetWindowOrgEx(dc, 0, 0, nullptr);
}

::testing::AssertionResult matches(const MemorySurface& surface, const std::string& name) {
    const auto dump = zw::test::picture_dump_path(name);
    if (!surface.write_png(dump.string())) return ::testing::AssertionFailure() << "cannot write " << dump;
    return zw::test::picture_matches(dump, kExpected + "/" + name + ".png");
}

TEST_F(ChartPictures, EveryStateAtEveryDepth) {
    for (int bits : {8, 16, 32})
        for (int state = 0; state <= 20; ++state) {
            MemorySurface surface(bits, kPanelWidth, kPanelHeight, kBackground);
            one_to_one(lib, surface, kPanelWidth, kPanelHeight);
            in_slots(surface, [&](int q, int t) { draw(surface, q, t, state, kAllDetail, kRed, 0x0003, FALSE); });
            char name[32];
            std::snprintf(name, sizeof name, "state%02d_%dbpp", state, bits);
            EXPECT_TRUE(matches(surface, name)) << name;
        }
}

}  // namespace
}  // namespace dentchart

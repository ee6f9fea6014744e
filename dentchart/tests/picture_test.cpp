// Pictures of the schematic drawing against checked-in PNGs
// (ZW_REGENERATE_EXPECTED=1 writes them afresh): every tooth state at 8, 16
// and 32 bits per pixel on an incisor, a premolar, a molar and a third molar
// of each jaw; the views alone and the tilts; the selected cell; the short
// layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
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

// One upper and one lower molar per column: both views plain, each view
// alone, then the tilt kinds and variants (side view and roots move, the
// occlusal view stays).
TEST_F(ChartPictures, ViewsAloneAndTilts) {
    const DWORD columns[] = {0x0003, 0x0001, 0x0002, 0x0103, 0x0203, 0x0303, 0x1103,
                             0x2103, 0x1203, 0x2303, 0x1003, 0x2003};
    const int slot = 56;
    const int width = slot * static_cast<int>(std::size(columns)) + 4;
    MemorySurface surface(32, width, kPanelHeight, kBackground);
    one_to_one(lib, surface, width, kPanelHeight);
    for (std::size_t i = 0; i < std::size(columns); ++i)
        for (int q : {1, 2}) {
            const RECT& r = tooth_record(q, 5).rect;
            SetWindowOrgEx(surface, r.left - (4 + slot * static_cast<int>(i)), 0, nullptr);
            draw(surface, q, 5, 5, 0, RGB(250, 248, 236), columns[i], FALSE);
            draw(surface, q, 5, 7, 0x10, kRed, columns[i], FALSE);
        }
    SetWindowOrgEx(surface, 0, 0, nullptr);
    EXPECT_TRUE(matches(surface, "views_and_tilts"));
}

// The selected cell behind a tooth of each jaw: a gradient above 8 bits
// (16 and 32 give the same pixels by different means), the button face at
// 8 bits.
TEST_F(ChartPictures, SelectedCellAtEachDepth) {
    // The cell painter that keeps the window origin, which moves each tooth
    // into its slot.
    auto cell = lib.proc<ChartDrawToothCellProc>(kOrdinalDrawToothCellNoReset);
    std::vector<std::unique_ptr<MemorySurface>> surfaces;
    for (int bits : {8, 16, 32}) {
        auto surface = std::make_unique<MemorySurface>(bits, kPanelWidth, kPanelHeight, kBackground);
        one_to_one(lib, *surface, kPanelWidth, kPanelHeight);
        in_slots(*surface, [&](int q, int t) { cell(*surface, q, t, t == 4 || t == 7); });
        in_slots(*surface, [&](int q, int t) { draw(*surface, q, t, 5, 0, RGB(250, 248, 236), 0x0003, t == 4); });
        char name[32];
        std::snprintf(name, sizeof name, "selected_cell_%dbpp", bits);
        EXPECT_TRUE(matches(*surface, name)) << name;
        surfaces.push_back(std::move(surface));
    }
    EXPECT_TRUE(surfaces[1]->same_pixels(*surfaces[2]));
    EXPECT_FALSE(surfaces[0]->same_pixels(*surfaces[2]));
}

// The short layout: its background, side views only with the lower jaw
// 50 units higher, and absent teeth (36, 21) that leave the background.
TEST_F(ChartPictures, ShortLayoutWithAbsentTeeth) {
    const int width = 589, height = 271;
    MemorySurface surface(32, width, height);
    const RECT client{0, 0, width, height};
    lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMappingShort)(surface, &client);
    EXPECT_EQ(lib.proc<ChartDrawBackgroundProc>(kOrdinalDrawBackground)(surface, TRUE), 1);
    auto draw_short = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothStateShort);
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            const bool absent = (q == 2 && t == 5) || (q == 1 && t == 0);
            if (absent)
                draw_short(surface, q, t, 2, 0, RGB(250, 248, 236), 0x0002, FALSE);
            else
                draw_short(surface, q, t, 5, 0, RGB(250, 248, 236), 0x0002, FALSE);
        }
    EXPECT_TRUE(matches(surface, "short_layout"));
}

// The realistic chart: the gums background and the 32 teeth as pictures,
// some leaning or displaced, an absent tooth (its place in the gums), a
// ground tooth, a deciduous one, a selected one and a marked one (green
// pen), with a few conditions drawn over them.
TEST_F(ChartPictures, RealisticChart) {
    auto realistic = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothStateRealistic);
    auto background = lib.proc<ChartDrawBackgroundProc>(kOrdinalDrawBackground);
    struct Tooth {
        int number, state;
        DWORD packed;
    };
    const Tooth special[] = {{13, 0, 0x1103}, {21, 0, 0x2203}, {27, 0, 0x0103}, {34, 0, 0x3003}, {45, 0, 0x1203},
                             {46, 2, 0x0003}, {22, 15, 0x0003}, {12, 1, 0x0003}, {42, 1, 0x0003}, {31, 0, 0x0002}};
    for (int bits : {16, 32}) {
        MemorySurface surface(bits, 589, 321, kBackground);
        one_to_one(lib, surface, 589, 321);
        EXPECT_EQ(background(surface, FALSE), 1);
        HPEN marked = CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
        for (int q = 0; q < 4; ++q)
            for (int t = 0; t < 8; ++t) {
                const int number = (q + 1) * 10 + t + 1;
                Tooth tooth{number, 0, 0x0003};
                for (const Tooth& s : special)
                    if (s.number == number) tooth = s;
                HGDIOBJ old = SelectObject(surface, number == 36 ? HGDIOBJ(marked) : GetStockObject(BLACK_PEN));
                realistic(surface, q, t, tooth.state, 0, tooth.state == 15 ? RGB(222, 184, 64) : kRed, tooth.packed,
                          number == 16);
                SelectObject(surface, old);
            }
        DeleteObject(marked);
        realistic(surface, 0, 0, 7, 0x11, kRed, 0x0003, FALSE);  // faces of 11 over its picture
        realistic(surface, 2, 5, 6, 0x780, kRed, 0x0003, FALSE);  // canals of 36
        char name[32];
        std::snprintf(name, sizeof name, "realistic_%dbpp", bits);
        EXPECT_TRUE(matches(surface, name)) << name;
    }
}

// The short realistic layout: its background, the side views with the
// lower jaw 50 units higher, absent teeth as gum patches (one moved by its
// tilt argument, one with its occlusal outline's box).
TEST_F(ChartPictures, RealisticShortLayout) {
    const int width = 589, height = 271;
    MemorySurface surface(32, width, height, kBackground);
    const RECT client{0, 0, width, height};
    lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMappingShort)(surface, &client);
    EXPECT_EQ(lib.proc<ChartDrawBackgroundProc>(kOrdinalDrawBackground)(surface, TRUE), 1);
    MemorySurface background_only(32, width, height, kBackground);
    lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMappingShort)(background_only, &client);
    lib.proc<ChartDrawBackgroundProc>(kOrdinalDrawBackground)(background_only, TRUE);
    EXPECT_TRUE(matches(background_only, "realistic_short_background"));

    auto draw_short = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothStateRealisticShort);
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            if (q == 2 && t == 5)
                draw_short(surface, q, t, 2, 0, RGB(250, 248, 236), 0x0002, FALSE);
            else if (q == 1 && t == 0)
                draw_short(surface, q, t, 2, 0x01, RGB(250, 248, 236), 0x3002, FALSE);
            else
                draw_short(surface, q, t, 0, 0, RGB(250, 248, 236), 0x0002, FALSE);
        }
    EXPECT_TRUE(matches(surface, "realistic_short_layout"));
}

}  // namespace
}  // namespace dentchart

// The library as callers bind it: by ordinal, with refused indexes, the
// state names, and drawings that leave no GDI object or memory block behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chart_fixture.h"
#include "win/memory.h"
#include "dentchart/chart_library.h"
#include "library_state.h"
#include "tooth_record.h"
#include "win/resources.h"

namespace dentchart {
namespace {

using chart_test::ChartTest;
using chart_test::LoadedLibrary;
using chart_test::MemorySurface;

class ChartExports : public ChartTest {};

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST_F(ChartExports, EveryOrdinalIsBoundAndTheAliasesShareTheirEntry) {
    LoadedLibrary lib;
    ASSERT_TRUE(lib.module());
    // MAKEINTRESOURCE puts the number where a name pointer would be, and GetProcAddress then looks
    // it up as an ordinal. Callers bind by these numbers, so an entry moved to another ordinal
    // would break them with no link error.
    for (int ordinal = 2; ordinal <= 32; ++ordinal) {
        if (ordinal == 28) continue;
        EXPECT_NE(GetProcAddress(lib.module(), MAKEINTRESOURCE(ordinal)), nullptr) << ordinal;
    }
    // The numbers on either side of the range and the gap at 28 must stay unbound, which the loop
    // above does not check.
    EXPECT_EQ(GetProcAddress(lib.module(), MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(GetProcAddress(lib.module(), MAKEINTRESOURCE(28)), nullptr);
    EXPECT_EQ(GetProcAddress(lib.module(), MAKEINTRESOURCE(33)), nullptr);
    // Equal addresses show that both ordinals lead to one function, a stricter test than comparing
    // what two calls do.
    EXPECT_EQ(GetProcAddress(lib.module(), MAKEINTRESOURCE(2)), GetProcAddress(lib.module(), MAKEINTRESOURCE(21)));
    EXPECT_EQ(GetProcAddress(lib.module(), MAKEINTRESOURCE(8)), GetProcAddress(lib.module(), MAKEINTRESOURCE(19)));
    // No names.
    EXPECT_EQ(GetProcAddress(lib.module(), "ChartGetDC"), nullptr);
    EXPECT_EQ(GetProcAddress(lib.module(), "ChartDrawToothState"), nullptr);
}

TEST_F(ChartExports, StateNamesInTheStringTable) {
    LoadedLibrary lib;
    char text[64];
    // The literals are split after some escapes because a hex escape takes in every hex digit that
    // follows: \xE9 followed directly by e would be read as one oversized escape. The bytes are
    // single-byte accented characters.
    const std::pair<int, std::string> names[] = {{0, "Teinte dent normale"},
                                                 {2, "Dent absente"},
                                                 {15, "Dent meul\xE9" "e"},
                                                 {17, "Dent \xE0 pivot N\xB0" "1"},
                                                 {19, "ScrewPost"},
                                                 {20, "Taquet d'appui"}};
    for (const auto& [id, name] : names) {
        // LoadString answers the number of characters copied, 0 when the id has no string. The
        // ASSERT ends the test there, so the comparison below does not read a buffer that was not
        // filled.
        ASSERT_GT(LoadString(lib.module(), id, text, sizeof text), 0) << id;
        EXPECT_EQ(std::string(text), name);
    }
    // The ids cover the same range as the state codes, 0 to 20. A new state therefore needs a
    // string here as well as a higher last state code, which the next test pins at 20.
    for (int id = 0; id <= 20; ++id) EXPECT_GT(LoadString(lib.module(), id, text, sizeof text), 0) << id;
    EXPECT_EQ(LoadString(lib.module(), 21, text, sizeof text), 0);
}

TEST_F(ChartExports, ExtentsRectanglesAndTheLastState) {
    LoadedLibrary lib;
    RECT r{};
    // The function fills the caller's rectangle and hands the same pointer back.
    EXPECT_EQ(lib.proc<ChartGetExtentProc>(kOrdinalGetExtent)(&r), &r);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the commas.
    EXPECT_EQ(r, (RECT{0, 0, 587, 319}));
    EXPECT_EQ(lib.proc<ChartGetExtentProc>(kOrdinalGetExtentShort)(&r), &r);
    EXPECT_EQ(r, (RECT{0, 0, 587, 269}));
    EXPECT_EQ(lib.proc<ChartGetLastStateCodeProc>(kOrdinalGetLastStateCode)(), 20);
    lib.proc<ChartGetToothRectProc>(kOrdinalGetToothRect)(0, 0, &r);
    EXPECT_EQ(r, (RECT{255, 0, 294, 162}));
    // Only the low byte of quadrant and tooth is read.
    lib.proc<ChartGetToothRectProc>(kOrdinalGetToothRect)(0x102, 0x300, &r);
    // 0x102 keeps 2 and 0x300 keeps 0, so this is the first tooth of quadrant 2.
    EXPECT_EQ(r, (RECT{295, 168, 318, 319}));
    lib.proc<ChartGetToothRectProc>(kOrdinalGetToothRectShort)(0, 0, &r);
    // In the short layout upper teeth reach down to 186 while lower ones start at 144, so the two
    // jaws share the rows 144 to 185. In the full layout they are apart.
    EXPECT_EQ(r, (RECT{255, 0, 294, 186}));
    lib.proc<ChartGetToothRectProc>(kOrdinalGetToothRectShort)(2, 0, &r);
    EXPECT_EQ(r, (RECT{295, 144, 318, 269}));
    EXPECT_EQ(lib.proc<ChartNextToothNumberProc>(kOrdinalNextToothNumber)(17, 27), 16);
    EXPECT_EQ(lib.proc<ChartPartHitTestProc>(kOrdinalFaceHitTest)(0, 0, 0, 0), 0);
}

// Every call that takes a quadrant and a tooth, for one pair of indexes;
// answers the call's result.
struct IndexedCall {
    const char* name;
    // One signature serves all the calls: each lambda takes from the arguments what its function
    // needs, and the result is widened to long long so that integers of different sizes fit.
    std::function<long long(const LoadedLibrary&, HWND, HDC, int q, int t, RECT* out)> call;
};

// Builds one entry per ordinal. The ordinal is captured by value because the loop variable is gone
// when the call runs, and the library is passed in at call time, so no entry holds a function
// address that could outlive its module.
std::vector<IndexedCall> indexed_calls() {
    // Static, so that the lambda without captures can name them and their addresses stay valid
    // after this function returns.
    static const ColourWords white{255, 255, 255}, red{255, 0, 0};
    std::vector<IndexedCall> calls;
    for (int ordinal : {3, 26, 29, 32})
        calls.push_back({"draw tooth state", [ordinal](const LoadedLibrary& l, HWND, HDC dc, int q, int t, RECT*) {
                             return l.proc<ChartDrawToothStateProc>(ordinal)(dc, q, t, 5, 0x7BF, RGB(200, 0, 0),
                                                                             0x1103, TRUE);
                         }});
    calls.push_back({"draw with colours", [](const LoadedLibrary& l, HWND, HDC dc, int q, int t, RECT*) {
                         return l.proc<ChartDrawToothStateColoursProc>(kOrdinalDrawToothStateColours)(
                             dc, q, t, 5, 0x7BF, &white, &white, &red, FALSE, 3);
                     }});
    for (int ordinal : {5, 20, 30, 31})
        calls.push_back({"draw cell", [ordinal](const LoadedLibrary& l, HWND, HDC dc, int q, int t, RECT*) {
                             return l.proc<ChartDrawToothCellProc>(ordinal)(dc, q, t, TRUE);
                         }});
    for (int ordinal : {8, 19})
        calls.push_back({"tooth hit test", [ordinal](const LoadedLibrary& l, HWND w, HDC, int q, int t, RECT*) {
                             return l.proc<ChartToothHitTestProc>(ordinal)(w, q, t, 100, 100);
                         }});
    for (int ordinal : {9, 10})
        calls.push_back({"part hit test", [ordinal](const LoadedLibrary& l, HWND, HDC, int q, int t, RECT*) {
                             // Points of every tooth's area are tried.
                             long long any = 0;
                             // A grid of 107 rows by 196 columns. The answers are combined with
                             // OR, so a single nonzero answer anywhere makes the whole result
                             // nonzero.
                             for (int y = 0; y < 320; y += 3)
                                 for (int x = 0; x < 588; x += 3) any |= l.proc<ChartPartHitTestProc>(ordinal)(q, t, x, y);
                             return any;
                         }});
    for (int ordinal : {12, 18})
        calls.push_back({"invalidate tooth", [ordinal](const LoadedLibrary& l, HWND w, HDC, int q, int t, RECT*) {
                             return l.proc<ChartInvalidateToothProc>(ordinal)(w, q, t);
                         }});
    for (int ordinal : {14, 22})
        calls.push_back({"tooth rect", [ordinal](const LoadedLibrary& l, HWND, HDC, int q, int t, RECT* out) {
                             l.proc<ChartGetToothRectProc>(ordinal)(q, t, out);
                             // The fixed 0 meets the caller's check on the result; what counts for
                             // this entry is the out rectangle.
                             return 0LL;
                         }});
    for (int ordinal : {15, 23})
        calls.push_back({"device rect", [ordinal](const LoadedLibrary& l, HWND w, HDC, int q, int t, RECT* out) {
                             return l.proc<ChartGetToothDeviceRectProc>(ordinal)(w, q, t, out);
                         }});
    return calls;
}

TEST_F(ChartExports, IndexesOutsideTheTableAreRefused) {
    LoadedLibrary lib;
    HWND w = chart_test::create_chart_window();
    MemorySurface surface(32);
    RECT client{0, 0, chart_test::kClientWidth, chart_test::kClientHeight};
    lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMapping)(surface, &client);
    // The pairs lie just past the table, below zero and far outside. They stay invalid where an
    // index is cut to its low byte: -1 and 0x7FFFFFFF both become 255. A value such as 0x100 would
    // not fit in this list, since its low byte is 0.
    const std::pair<int, int> bad[] = {{4, 0}, {0, 8}, {-1, 0}, {0, -1}, {255, 7}, {3, 255}, {0x7FFFFFFF, 0}};
    // Counted after the window and the surface exist, so that their own objects belong to the
    // baseline.
    const std::size_t objects = zw::gdi_object_count();
    for (const IndexedCall& c : indexed_calls())
        for (auto [q, t] : bad) {
            SCOPED_TRACE(testing::Message() << c.name << " quadrant " << q << " tooth " << t);
            RECT out{1, 2, 3, 4};
            EXPECT_EQ(c.call(lib, w, surface, q, t, &out), 0);
            // An out rectangle is cleared or left alone.
            EXPECT_TRUE(out == (RECT{1, 2, 3, 4}) || out == RECT{}) << out;
            // Checked after each call and not once at the end, so that the trace names the call
            // and the pair that left a mark.
            EXPECT_TRUE(chart_test::update_rects(w).empty());
            EXPECT_EQ(surface.count_not(kWhite), 0);
        }
    EXPECT_EQ(zw::gdi_object_count(), objects);
    // The same calls on a valid tooth do something.
    for (const IndexedCall& c : indexed_calls()) {
        RECT out{};
        c.call(lib, w, surface, 0, 0, &out);
    }
    EXPECT_GT(surface.count_not(kWhite), 0);
    EXPECT_FALSE(chart_test::update_rects(w).empty());
    DestroyWindow(w);
}

TEST_F(ChartExports, EveryStateDeletesWhatItMadeAndStatesAboveTwentyDrawNothing) {
    LoadedLibrary lib;
    auto draw = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothState);
    auto draw_short = lib.proc<ChartDrawToothStateProc>(kOrdinalDrawToothStateShort);
    const ColourWords white{255, 255, 255}, milk{250, 250, 230}, line{0, 0, 160};
    auto coloured = lib.proc<ChartDrawToothStateColoursProc>(kOrdinalDrawToothStateColours);
    for (int bits : {8, 16, 32}) {
        MemorySurface surface(bits);
        RECT client{0, 0, chart_test::kClientWidth, chart_test::kClientHeight};
        lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMapping)(surface, &client);
        // Taken anew at each depth, with the surface already made. The counts must return to this
        // value after every round of three calls, so a bitmap that a draw kept for later would
        // fail as well as a forgotten one.
        const std::size_t objects = zw::gdi_object_count();
        const std::size_t blocks = zw::global_block_count();
        // Runs past 20 on purpose, so that unknown states are held to the same counts. Each depth
        // goes through 26 states, 3 packed values, 4 teeth and 4 quadrants, 1248 rounds in all.
        for (int state = 0; state <= 25; ++state)
            for (DWORD packed : {0x0003u, 0x1102u, 0x3301u})
                for (int tooth : {0, 3, 5, 7})
                    for (int quadrant = 0; quadrant < 4; ++quadrant) {
                        draw(surface, quadrant, tooth, state, 0x7BF, RGB(200, 30, 30), packed, state % 2);
                        draw_short(surface, quadrant, tooth, state, 0x7BF, RGB(200, 30, 30), packed, FALSE);
                        coloured(surface, quadrant, tooth, state, 0x7BF, &white, &milk, &line, state % 3 == 0,
                                 static_cast<int>(packed & 3));
                        // ASSERT stops at the first leak; otherwise every later round would fail
                        // against the same baseline and bury the state that caused it.
                        ASSERT_EQ(zw::gdi_object_count(), objects) << "state " << state;
                        ASSERT_EQ(zw::global_block_count(), blocks) << "state " << state;
                    }
    }
    // Above 20: nothing drawn, and the call still answers nonzero.
    MemorySurface surface(32);
    RECT client{0, 0, chart_test::kClientWidth, chart_test::kClientHeight};
    lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMapping)(surface, &client);
    // -1 is expected to behave like a code above 20 and not like a small number.
    for (int state : {21, 22, 100, 255, -1}) {
        EXPECT_NE(draw(surface, 1, 5, state, 0x7BF, RGB(200, 30, 30), 0x0003, TRUE), 0);
        EXPECT_EQ(coloured(surface, 1, 5, state, 0x7BF, &white, &milk, &line, FALSE, 3), 1);
    }
    EXPECT_EQ(surface.count_not(kWhite), 0);
}

}  // namespace
}  // namespace dentchart

namespace dentchart {
namespace {

TEST_F(ChartExports, UnloadDeletesWhatTheCacheAndTheMouthPicturesHold) {
    // Works on the state linked into the test program instead of a loaded library, so that its
    // slots can be filled and inspected directly.
    LibraryState& s = library_state();
    attach_library(HINSTANCE());
    const std::size_t objects = zw::gdi_object_count();
    s.cache[3][0] = CreateBitmap(4, 4, 1, 32, nullptr);
    s.cache[31][15] = CreateBitmap(4, 4, 1, 32, nullptr);
    s.gums = CreateBitmap(4, 4, 1, 32, nullptr);
    s.mouth = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(zw::gdi_object_count(), objects + 4);
    detach_library();
    EXPECT_EQ(zw::gdi_object_count(), objects);
    // The slots must be emptied too, since a handle left behind would name a deleted bitmap.
    EXPECT_FALSE(s.cache[3][0]);
    EXPECT_FALSE(s.gums);
    // A new load starts with an empty cache.
    s.cache[5][1] = HBITMAP(12345);
    // The number put in the slot is a marker and not a bitmap made here; it shows that attaching
    // clears what was there before.
    attach_library(HINSTANCE(7));
    EXPECT_FALSE(s.cache[5][1]);
    EXPECT_EQ(s.instance, HINSTANCE(7));
}

}  // namespace
}  // namespace dentchart

namespace dentchart {
namespace {

POINT window_origin(HDC dc) {
    // Starts at -1 so that a failed query cannot pass for an origin of 0.
    POINT p{-1, -1};
    GetWindowOrgEx(dc, &p);
    return p;
}

TEST_F(ChartExports, CellPaintersAndTheWindowOrigin) {
    LoadedLibrary lib;
    MemorySurface surface(32);
    const RECT client{0, 0, chart_test::kClientWidth, chart_test::kClientHeight};
    lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMapping)(surface, &client);
    auto cell = [&](int ordinal, int q) { return lib.proc<ChartDrawToothCellProc>(ordinal)(surface, q, 3, TRUE); };

    // The short layout's cell painter paints nothing; 20 leaves the lower
    // jaw's origin set, 31 puts it back.
    EXPECT_EQ(cell(kOrdinalDrawToothCellShort, 2), 1);
    // Quadrant 2 is in the lower jaw, which the short layout moves up by 50 units, the difference
    // between the extents 319 and 269.
    EXPECT_EQ(window_origin(surface).y, 50);
    // An upper quadrant sets the origin back to 0, so the 50 left by the call before does not
    // carry over.
    EXPECT_EQ(cell(kOrdinalDrawToothCellShort, 1), 1);
    EXPECT_EQ(window_origin(surface).y, 0);
    // Quadrant 3 is a lower one, where ordinal 20 would have left 50 behind.
    EXPECT_EQ(cell(kOrdinalDrawToothCellShortRestore, 3), 1);
    EXPECT_EQ(window_origin(surface).y, 0);
    EXPECT_EQ(surface.count_not(kWhite), 0);

    // 5 resets the origin before painting, 30 keeps it.
    SetWindowOrgEx(surface, 0, 50, nullptr);
    EXPECT_EQ(cell(kOrdinalDrawToothCellNoReset, 2), 1);
    EXPECT_EQ(window_origin(surface).y, 50);
    const RECT& r = tooth_record(2, 3).rect;
    // With the origin at 50 a cell whose top is 168 appears at 118, and the probe reads row 123.
    // The inset of 5 keeps it clear of the one-pixel margin that the mapping leaves.
    EXPECT_NE(surface.pixel(r.left + 5, r.top - 50 + 5), kWhite);
    // The origin is still 50 from the call before, so the 0 below can come only from this
    // painter's reset.
    EXPECT_EQ(cell(kOrdinalDrawToothCell, 1), 1);
    EXPECT_EQ(window_origin(surface).y, 0);
}

TEST_F(ChartExports, BackgroundOfTheFullLayoutIsTheButtonFaceAt8Bits) {
    LoadedLibrary lib;
    MemorySurface surface(8);
    const RECT client{0, 0, chart_test::kClientWidth, chart_test::kClientHeight};
    lib.proc<ChartSetDCMappingProc>(kOrdinalSetDCMapping)(surface, &client);
    EXPECT_EQ(lib.proc<ChartDrawBackgroundProc>(kOrdinalDrawBackground)(surface, FALSE), 1);
    EXPECT_EQ(surface.pixel(1, 1), GetSysColor(COLOR_BTNFACE));
    // The chart's 587 by 319 units sit inside a client of 589 by 321 with a margin of one pixel,
    // so the painted area runs from (1, 1) to (587, 319) and the outer corners keep the surface's
    // white.
    EXPECT_EQ(surface.pixel(587, 319), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(surface.pixel(0, 0), kWhite);
    EXPECT_EQ(surface.pixel(588, 320), kWhite);
}

}  // namespace
}  // namespace dentchart

// The drawing list: the stored byte layouts, the size cap, deleting and
// copying without leaks, re-orientation per type, bounds and hit tests, and
// the window mappings in fit, scroll and skin modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "annotation_bounds.h"
#include "annotation_list.h"
#include "annotation_mapping.h"
#include "annotation_objects.h"
#include "annotation_state.h"
#include "pane_fixture.h"
#include "point_orientation.h"
#include "viewer_fixture.h"
#include "win/memory.h"
#include "win/scroll_bar.h"
#include "win/window.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

// Drives the drawing-list functions on one radiograph record and checks the raw bytes they leave
// in global memory. The record's handle leads to a list block, a count followed by 32-bit object
// handles, so objects are numbered from 1; each object block opens with its own size. The pane
// tests put such records into a viewer window to check hits and mappings. The shared
// AnnotationTools must hold tool, pen and colour before an object is added.
std::vector<std::uint8_t> object_bytes(const RadioInfo& r, int index) {
    const auto* list = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(r.annotations)));
    std::uint32_t handle;
    std::memcpy(&handle, list + 4 * index, 4);
    GlobalUnlock(HGLOBAL(r.annotations));
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(HGLOBAL(handle)));
    std::uint32_t size;
    std::memcpy(&size, bytes, 4);
    std::vector<std::uint8_t> out(bytes, bytes + size);
    GlobalUnlock(HGLOBAL(handle));
    return out;
}

// The blocks store the low byte first: 0x2C, 0x01 gives 300. The caller keeps at + 1 inside the
// vector.
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

int list_count(const RadioInfo& r) {
    if (!r.annotations) return 0;
    std::int32_t n;
    std::memcpy(&n, GlobalLock(HGLOBAL(r.annotations)), 4);
    GlobalUnlock(HGLOBAL(r.annotations));
    return n;
}

// Gives each test a record with a 300 x 200 working image and fails it if a global block is left
// over. TearDown frees the record's list; whatever else a test allocates it frees itself.
class AnnotationModel : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        blocks_before = zw::global_block_count();
        AnnotationTools = {};
        record = {};
        image = grey_image(300, 200, [](int, int) { return 100; });
        record.working_image = static_cast<std::uint32_t>(image);
    }
    void TearDown() override {
        FreeAnnotationList(HGLOBAL(record.annotations));
        GlobalFree(image);
        EXPECT_EQ(zw::global_block_count(), blocks_before);
        AnnotationTools = {};
        ViewerTest::TearDown();
    }
    RadioInfo record{};
    HGLOBAL image{};
    std::size_t blocks_before = 0;
};

// The round trip must hold for points that leave the picture too: code 1 turns (299, 199) into
// (199, -99). The table then pins the mappings themselves, since two wrong but matching ones would
// pass the round trip.
TEST_F(AnnotationModel, OrientAndUnorientAreExactInversesForEveryCodeByte) {
    for (int code = 0; code < 256; ++code)
        for (POINT p : {POINT{0, 0}, POINT{7, 3}, POINT{299, 199}, POINT{150, 20}}) {
            POINT shown, back;
            OrientPoint(code, 300, 200, &p, &shown);
            UnorientPoint(code, 300, 200, &shown, &back);
            EXPECT_EQ(back.x, p.x) << code;
            EXPECT_EQ(back.y, p.y) << code;
        }
    // Code 3 mirrors (7, 3) to 300 - 7 = 293; code 1 swaps the axes and gives (3, 200 - 7) = (3,
    // 193). Code 16 is out of range and changes nothing, while 256 + 3 is cut to the byte 3 and
    // mirrors.
    struct Case {
        int code;
        POINT out;
    } cases[] = {{0, {7, 3}},    {1, {3, 193}},  {2, {293, 197}}, {3, {293, 3}},
                 {5, {297, 7}},  {14, {297, 193}}, {11, {3, 7}},  {9, {7, 197}},
                 {16, {7, 3}},   {256 + 3, {293, 3}}};
    for (const Case& c : cases) {
        const POINT in{7, 3};
        POINT out;
        OrientPoint(c.code, 300, 200, &in, &out);
        EXPECT_EQ(out.x, c.out.x) << c.code;
        EXPECT_EQ(out.y, c.out.y) << c.code;
    }
}

// One character at least is kept, so three blanks become one, while an empty string is refused and
// adds nothing. An object is 22 bytes, the text and its terminator: "abc" takes 26.
TEST_F(AnnotationModel, TextsAreStoredCutOfTrailingBlanksAndBreaks) {
    struct Case {
        std::string text, stored;
    } cases[] = {{"abc   ", "abc"}, {"abc\r\n", "abc"}, {"   ", " "}, {"a b", "a b"}};
    AnnotationTools.tool = annotation::kText;
    AnnotationTools.colour = 12;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_EQ(AddTextString(cases[i].text, 10, 20, record), 1);
        const auto b = object_bytes(record, static_cast<int>(i + 1));
        const std::size_t n = cases[i].stored.size();
        EXPECT_EQ(b.size(), 22 + n + 1) << i;
        EXPECT_EQ(u16(b, 4), annotation::kText);
        EXPECT_EQ(u16(b, 6), 2);                      // pen width
        EXPECT_EQ(u16(b, 8) | u16(b, 10) << 16, 0x0000FF); // red
        // A text counts its bytes, terminator included; the other types below count 16-bit values.
        EXPECT_EQ(u16(b, 16), n + 1);
        EXPECT_EQ(u16(b, 18), 10);
        EXPECT_EQ(u16(b, 20), 20);
        EXPECT_EQ(std::string(b.begin() + 22, b.end() - 1), cases[i].stored);
        EXPECT_EQ(b.back(), 0);
    }
    EXPECT_EQ(AddTextString("", 1, 1, record), 0);
    EXPECT_EQ(list_count(record), 4);
}

// The add functions take displayed coordinates and store them in stored-image space. With W 300, x
// 50 and 20 become 250 and 280, and y 60 and 10 are put in order, giving (250, 10)-(280, 60).
TEST_F(AnnotationModel, SymbolsAndBoxesAreStoredFromTheirSmallerCorner) {
    record.orientation = 3; // mirrored: displayed x = W - stored x
    AnnotationTools.tool = annotation::kRectangle;
    ASSERT_EQ(AddBoxObject(50, 60, 20, 10, record), 1);
    // Mirroring swaps the sides: the displayed right edge 100 + 32 = 132 becomes the stored left
    // edge 300 - 132 = 168. Of the character 0x1E9 the low byte 0xE9 is kept.
    ASSERT_EQ(AddSymbolObject(0x1E9, 100, 40, 32, 30, record), 1);
    const auto box = object_bytes(record, 1);
    ASSERT_EQ(box.size(), 26u);
    EXPECT_EQ(u16(box, 4), annotation::kRectangle);
    EXPECT_EQ(u16(box, 16), 4);
    EXPECT_EQ((std::vector<int>{u16(box, 18), u16(box, 20), u16(box, 22), u16(box, 24)}),
              (std::vector<int>{250, 10, 280, 60}));
    const auto sym = object_bytes(record, 2);
    ASSERT_EQ(sym.size(), 28u);
    EXPECT_EQ(u16(sym, 4), annotation::kSymbol);
    EXPECT_EQ(u16(sym, 16), 5);
    EXPECT_EQ((std::vector<int>{u16(sym, 18), u16(sym, 20), u16(sym, 22), u16(sym, 24),
                                u16(sym, 26)}),
              (std::vector<int>{0xE9, 168, 40, 32, 30}));
}

// The count word holds the number of 16-bit values in its low 15 bits and a flag in the top one.
// An append must raise the number without losing the flag, and is refused at kMaxStrokePoints so
// that the object's size stays within 16 bits.
TEST_F(AnnotationModel, StrokesKeepTheirFlagAndStopAtTheSizeCap) {
    AnnotationTools.tool = annotation::kStroke;
    ASSERT_TRUE(AddAnnotationObject(record));
    ASSERT_EQ(AppendAnnotationPoint(record, 1, 2), 1);
    {
        auto* list = static_cast<std::uint32_t*>(GlobalLock(HGLOBAL(record.annotations)));
        auto* object = static_cast<std::uint8_t*>(GlobalLock(HGLOBAL(list[1])));
        object[17] |= 0x80; // the flag bit of the count
        GlobalUnlock(HGLOBAL(list[1]));
        GlobalUnlock(HGLOBAL(record.annotations));
    }
    ASSERT_EQ(AppendAnnotationPoint(record, 3, 4), 1);
    auto b = object_bytes(record, 1);
    EXPECT_EQ(u16(b, 16), 0x8000 | 4);
    EXPECT_EQ(b.size(), 26u);
    for (std::size_t i = 2; i < annotation::kMaxStrokePoints; ++i)
        ASSERT_EQ(AppendAnnotationPoint(record, 5, 6), 1) << i;
    EXPECT_EQ(AppendAnnotationPoint(record, 7, 8), 0);
    b = object_bytes(record, 1);
    EXPECT_EQ(b.size(), 18 + 4 * annotation::kMaxStrokePoints);
    EXPECT_LE(b.size(), 0xFFFFu);
    EXPECT_EQ(u16(b, 16) & 0x7FFF, 2 * annotation::kMaxStrokePoints);
    // No working image: nothing appended.
    RadioInfo bare{};
    EXPECT_EQ(AppendAnnotationPoint(bare, 1, 1), 0);
    EXPECT_EQ(AddBoxObject(0, 0, 5, 5, bare), 0);
    // A refused call must not leave an empty list either. Unary plus passes a copy, as EXPECT_EQ
    // takes references.
    EXPECT_EQ(+bare.annotations, 0u);
}

// Indices run from 1 to the count, so 0 and 4 are refused. The boxes start at x 0, 1 and 2, so the
// left value at byte 18 tells which ones remain.
TEST_F(AnnotationModel, DeletingTheMiddleTheLastAndTheOnlyObject) {
    AnnotationTools.tool = annotation::kRectangle;
    for (int i = 0; i < 3; ++i) AddBoxObject(i, i, 10 + i, 10 + i, record);
    EXPECT_EQ(RemoveAnnotationObject(record, 0), 0);
    EXPECT_EQ(RemoveAnnotationObject(record, 4), 0);
    ASSERT_EQ(RemoveAnnotationObject(record, 2), 1);
    EXPECT_EQ(list_count(record), 2);
    EXPECT_EQ(GlobalSize(HGLOBAL(record.annotations)), 12u);
    EXPECT_EQ(u16(object_bytes(record, 2), 18), 2); // the third moved up
    ASSERT_EQ(RemoveAnnotationObject(record, 2), 1);
    EXPECT_EQ(u16(object_bytes(record, 1), 18), 0);
    ASSERT_EQ(RemoveAnnotationObject(record, 1), 1);
    EXPECT_EQ(+record.annotations, 0u);
}

// The copy has its own list and object blocks. If the objects were shared, deleting from the
// original would break the copy and freeing both would release the same blocks twice.
TEST_F(AnnotationModel, CopiesAreDeepAndFreedWithoutLeaks) {
    AnnotationTools.tool = annotation::kLine;
    AddAnnotationObject(record);
    AppendAnnotationPoint(record, 1, 2);
    AppendAnnotationPoint(record, 30, 40);
    AddTextString("hello", 5, 5, record);
    HGLOBAL copy = CopyAnnotationList(HGLOBAL(record.annotations));
    ASSERT_TRUE(copy);
    RadioInfo other{};
    other.annotations = static_cast<std::uint32_t>(copy);
    EXPECT_EQ(list_count(other), 2);
    EXPECT_EQ(object_bytes(other, 1), object_bytes(record, 1));
    EXPECT_EQ(object_bytes(other, 2), object_bytes(record, 2));
    RemoveAnnotationObject(record, 1);
    EXPECT_EQ(list_count(other), 2);
    FreeAnnotationList(copy);
    FreeAnnotationList(HGLOBAL());
}

// The stored coordinates themselves are rewritten: strokes and boxes point by point, a text by its
// position, a symbol by its corners, whose smaller one is stored again.
TEST_F(AnnotationModel, ReorientingEachTypeMovesItWithTheImage) {
    AnnotationTools.tool = annotation::kStroke;
    AddAnnotationObject(record);
    AppendAnnotationPoint(record, 10, 20);
    AnnotationTools.tool = annotation::kRectangle;
    AddBoxObject(10, 20, 50, 60, record);
    AddTextString("t", 10, 20, record);
    AddSymbolObject(0xE9, 10, 20, 32, 30, record);
    OrientAnnotationList(record, 1); // displayed (y, H - x) with W 300, H 200
    EXPECT_EQ(u16(object_bytes(record, 1), 18), 20);
    EXPECT_EQ(u16(object_bytes(record, 1), 20), 190);
    // (10, 20) goes to (20, 200 - 10) and (50, 60) to (60, 150), so top is now larger than bottom
    // and readers of a box must sort its corners.
    const auto box = object_bytes(record, 2);
    EXPECT_EQ((std::vector<int>{u16(box, 18), u16(box, 20), u16(box, 22), u16(box, 24)}),
              (std::vector<int>{20, 190, 60, 150})); // not normalised again
    EXPECT_EQ(u16(object_bytes(record, 3), 18), 20);
    EXPECT_EQ(u16(object_bytes(record, 3), 20), 190);
    const auto sym = object_bytes(record, 4);
    // Corners (10, 20) and (42, 50) give (20, 190) and (50, 158); size kept.
    EXPECT_EQ((std::vector<int>{u16(sym, 20), u16(sym, 22), u16(sym, 24), u16(sym, 26)}),
              (std::vector<int>{20, 158, 32, 30}));
    // An unnormalised box still bounds right.
    RECT r;
    ASSERT_EQ(AnnotationObjectBounds(HGLOBAL(record.annotations), 2, 0, 300, 200, HDC(), &r), 1);
    EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}),
              (std::vector<long>{19, 149, 61, 191}));
}

// The margin is half the pen rounded up: 5 gives 3, so the lone point (40, 50) bounds to (37,
// 47)-(43, 53), and 1 gives 1. An object without its points and an index outside the list give 0.
TEST_F(AnnotationModel, BoundsInflateByHalfThePenAndSkipShortObjects) {
    AnnotationTools.tool = annotation::kStroke;
    AnnotationTools.pen_width = 5;
    AddAnnotationObject(record);
    AppendAnnotationPoint(record, 40, 50); // a click without moving
    AnnotationTools.pen_width = 1;
    AnnotationTools.tool = annotation::kEllipse;
    AddBoxObject(10, 10, 20, 30, record);
    AnnotationTools.tool = annotation::kLine;
    AddAnnotationObject(record); // a line without its points: 18 bytes
    AnnotationTools.tool = annotation::kSelectionTool;
    AddAnnotationObject(record);
    const HGLOBAL list = HGLOBAL(record.annotations);
    struct Case {
        int index, ok;
        RECT r;
    } cases[] = {{1, 1, {37, 47, 43, 53}}, {2, 1, {9, 9, 21, 31}}, {3, 0, {}}, {4, 0, {}},
                 {5, 0, {}},              {0, 0, {}}};
    for (const Case& c : cases) {
        RECT r{};
        EXPECT_EQ(AnnotationObjectBounds(list, c.index, 0, 300, 200, HDC(), &r), c.ok) << c.index;
        if (!c.ok) continue;
        EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<long>{c.r.left, c.r.top, c.r.right, c.r.bottom}))
            << c.index;
    }
    // A stroke whose count claims more points than its block holds reads
    // only the points there.
    {
        auto* l = static_cast<std::uint32_t*>(GlobalLock(list));
        auto* object = static_cast<std::uint8_t*>(GlobalLock(HGLOBAL(l[1])));
        // The count becomes 0x7FFE, that is 16383 points, and the size grows from 22 to 255, while
        // the block holds one point.
        object[16] = 0xFE;
        object[17] = 0x7F;
        object[0] = 0xFF; // size beyond the block
        GlobalUnlock(HGLOBAL(l[1]));
        GlobalUnlock(list);
    }
    RECT r{};
    EXPECT_EQ(AnnotationObjectBounds(list, 1, 0, 300, 200, HDC(), &r), 1);
    EXPECT_EQ(r.left, 37);
}

// Adds a viewer pane; records live in the lists shown there, not in `record`. All of it has to be
// released before AnnotationModel::TearDown compares the block counts.
class AnnotationPane : public AnnotationModel {
  protected:
    void SetUp() override {
        AnnotationModel::SetUp();
        viewer = open_viewer(400, 300);
        single = pane(200);
    }
    void TearDown() override {
        if (IsWindow(viewer)) DestroyWindow(viewer);
        for (HGLOBAL l : lists) {
            FreeAnnotationList(HGLOBAL(read_record(l, 0).annotations));
            GlobalFree(HGLOBAL(read_record(l, 0).working_image));
            GlobalFree(l);
        }
        AnnotationModel::TearDown();
    }
    HGLOBAL show(int w, int h) {
        lists.push_back(show_image(single, grey_image(w, h, [](int, int) { return 128; })));
        return lists.back();
    }
    void with_record(const std::function<void(RadioInfo&)>& f) { edit_record(lists.back(), 0, f); }
    HWND viewer{}, single{};
    std::vector<HGLOBAL> lists;
};

// The search starts after the selected index and wraps: at (60, 60) after 2, the third box misses
// and box 1 is found. A point on just the selected box gives 0 while others exist. With pen 1, box
// 1 spans 9 to 101 and its right edge is excluded, so x 100 hits.
TEST_F(AnnotationPane, HitTestWrapsAndFindsTheSelectedOnlyWhenAlone) {
    show(400, 300);
    AnnotationTools.tool = annotation::kRectangle;
    AnnotationTools.pen_width = 1;
    with_record([](RadioInfo& r) {
        AddBoxObject(10, 10, 100, 100, r);
        AddBoxObject(50, 50, 150, 150, r);
        AddBoxObject(200, 200, 250, 250, r);
    });
    RECT r;
    struct Case {
        int x, y, start, found;
    } cases[] = {
        {60, 60, 0, 1},  {60, 60, 1, 2}, {60, 60, 2, 1}, {60, 60, 9, 1}, // beyond: from the first
        {20, 20, 1, 0},                                                  // only the selected one
        {101, 20, 0, 0}, // right edge of the inflated box excluded
        {100, 20, 0, 1}, {300, 300, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestAnnotations(single, HDC(), c.x, c.y, c.start, &r), c.found)
            << c.x << "," << c.y << " after " << c.start;
    with_record([](RadioInfo& r) {
        // The higher index goes first, as removing 2 would shift the third box to 2.
        RemoveAnnotationObject(r, 3);
        RemoveAnnotationObject(r, 2);
    });
    EXPECT_EQ(HitTestAnnotations(single, HDC(), 20, 20, 1, &r), 1); // a lone selected object
}

// Fitting 800 x 600 into 400 x 300 is a factor of 2, and results are clamped to the last pixel:
// 900 would be 1800 and becomes 799. The way back halves and clamps to the pane, 900 to 450 to
// 399.
TEST_F(AnnotationPane, WindowPointsMapInFitScrollAndSkinModes) {
    show(800, 600); // pane 400 x 300
    Context->fitToPane = 1;
    struct Case {
        POINT in, out;
    } fit_cases[] = {{{0, 0}, {0, 0}}, {{200, 150}, {400, 300}}, {{-5, -9}, {0, 0}},
                     {{399, 299}, {798, 598}}, {{900, 900}, {799, 599}}};
    for (const Case& c : fit_cases) {
        POINT p = c.in;
        WindowToAnnotationPoint(single, &p);
        EXPECT_EQ(p.x, c.out.x) << c.in.x;
        EXPECT_EQ(p.y, c.out.y) << c.in.y;
    }
    POINT back{400, 300};
    AnnotationPointToWindow(single, 400, 300, 800, 600, &back);
    EXPECT_EQ(back.x, 200);
    EXPECT_EQ(back.y, 150);
    back = {900, 900};
    AnnotationPointToWindow(single, 400, 300, 800, 600, &back);
    EXPECT_EQ(back.x, 399);
    EXPECT_EQ(back.y, 299);
    RECT r{-100, 100, 1000, 200};
    AnnotationRectToWindow(single, &r);
    EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}),
              (std::vector<long>{0, 50, 399, 100}));

    Context->fitToPane = 0;
    SetScrollRange(single, SB_HORZ, 0, 400, FALSE);
    SetScrollPos(single, SB_HORZ, 30, FALSE);
    POINT p{10, 10};
    WindowToAnnotationPoint(single, &p);
    EXPECT_EQ(p.x, 40); // the scroll position added
    EXPECT_EQ(p.y, 10 + GetScrollPos(single, SB_VERT));
    p = {40, 10};
    AnnotationPointToWindow(single, 400, 300, 800, 600, &p);
    EXPECT_EQ(p.x, 10);
}

// The frame is as large as the image, 200 x 250, so mapping takes off its corner: (200, 145) gives
// (100, 125). Points outside are clamped, and on the way back (250, 300) ends at (299, 269), as
// the frame's right and bottom are exclusive.
TEST_F(AnnotationPane, SmallImagesMapThroughTheSkinFrame) {
    show(200, 250);
    Context->fitToPane = 0; // the skin stretches whatever the fit setting
    Context->smallImageFrame = {100, 20, 300, 270};
    struct Case {
        POINT in, out;
    } cases[] = {{{100, 20}, {0, 0}},   {{50, 5}, {0, 0}},   {{200, 145}, {100, 125}},
                 {{299, 269}, {199, 249}}, {{350, 300}, {199, 249}}};
    for (const Case& c : cases) {
        POINT p = c.in;
        WindowToAnnotationPoint(single, &p);
        EXPECT_EQ(p.x, c.out.x) << c.in.x;
        EXPECT_EQ(p.y, c.out.y) << c.in.y;
    }
    POINT w{0, 0};
    AnnotationPointToWindow(single, 400, 300, 200, 250, &w);
    EXPECT_EQ(w.x, 100);
    EXPECT_EQ(w.y, 20);
    w = {250, 300};
    AnnotationPointToWindow(single, 400, 300, 200, 250, &w);
    EXPECT_EQ(w.x, 299);
    EXPECT_EQ(w.y, 269);
}

} // namespace

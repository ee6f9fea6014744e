// The chart's state and its mouse selection on a headless chart window
// driven by injected input: clicks, dragged ranges, releases outside every
// tooth, deciduous teeth, the right button, radiography mode; the tooth
// bytes' setters at their bounds, the element lists and the back buffer.
#include <array>
#include <cstring>

#include "chart_fixture.h"
#include "chart_state.h"
#include "language_code.h"
#include "mouth_chart.h"
#include "program_state.h"
#include "radio_lists.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/test_input.h"

namespace {

using Button = zw::test::Button;

// The teeth whose mark is set, as FDI numbers in index order.
std::vector<int> marked() {
    std::vector<int> teeth;
    // Eight teeth per quadrant: index 2 gives (0 + 1) * 10 + 2 + 1 = 13, index 21 gives 36. Since
    // the order is by index, a drag from 13 to 22 reads 11, 12, 13, 21, 22 and not in the order of
    // the walk.
    for (int i = 0; i < kChartTeeth; ++i)
        if (ChartMarks[i]) teeth.push_back((i / 8 + 1) * 10 + i % 8 + 1);
    return teeth;
}

// Minus one for both means that no tooth is selected, the state after ResetChartState.
bool selected(int quadrant, int tooth) {
    return SelectedTooth.quadrant == quadrant && SelectedTooth.tooth == tooth;
}

class ChartSelection : public ChartFixture {
  protected:
    // Presses at the middle of the tooth's rectangle in screen coordinates. The button stays down
    // until up(), so a test can look at the state in between.
    void down(int q, int t, Button b = Button::Left) {
        POINT p = tooth_point(q, t);
        zw::test::mouse_down(p.x, p.y, b);
    }
    void move(int q, int t) {
        POINT p = tooth_point(q, t);
        zw::test::mouse_move(p.x, p.y);
    }
    void up(int q, int t, Button b = Button::Left) {
        POINT p = tooth_point(q, t);
        zw::test::mouse_up(p.x, p.y, b);
    }
    // Green pixels of the chart inside the tooth's rectangle.
    int green_pixels(int q, int t) {
        // Painting first brings the window up to date with the marks; otherwise the count would
        // describe the picture from before the last input.
        zw::test::paint_all();
        RECT r = tooth_rect(q, t);
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (zw::test::window_pixel(chart_, x, y) == RGB(0, 255, 0)) ++count;
        return count;
    }
};

TEST_F(ChartSelection, ClickOnThirteenSelectsItOutlinedGreenOnlyWhileDown) {
    EXPECT_EQ(green_pixels(0, 2), 0);
    down(0, 2);
    EXPECT_TRUE(selected(0, 2));
    EXPECT_EQ(marked(), std::vector<int>{13});
    // The chart holds the mouse capture while the button is down, so it also receives a release
    // outside its own area.
    EXPECT_EQ(zw::test::capture(), chart_);
    EXPECT_GT(green_pixels(0, 2), 20);
    up(0, 2);
    EXPECT_TRUE(selected(0, 2));
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(green_pixels(0, 2), 0);
    EXPECT_EQ(zw::test::capture(), HWND());
    // The anchor outlives the release, unlike the mark and the capture.
    EXPECT_EQ(ChartAnchor.quadrant, 0);
    EXPECT_EQ(ChartAnchor.tooth, 2);
    EXPECT_EQ(item_text(mouth_, kSelectionRangeItem), " 13 ");
    EXPECT_EQ(item_text(mouth_, kSelectedToothItem), " 13 ");
}

TEST_F(ChartSelection, DragFromThirteenToTwentyTwoMarksTheArchBetween) {
    // Straight from 13 to 22: the walk along the arch marks 12, 11 and 21 too.
    down(0, 2);
    // A single mouse move with none in between, so the teeth passed over have to be filled in by
    // the chart.
    move(1, 1);
    EXPECT_EQ(marked(), (std::vector<int>{11, 12, 13, 21, 22}));
    EXPECT_TRUE(selected(0, 2)) << "the start stays selected while dragging";
    EXPECT_EQ(item_text(mouth_, kSelectionRangeItem), " 13 - 22 ");
    // The number is split back into indexes: 22 gives quadrant 22 / 10 - 1 = 1 and tooth 22 % 10 -
    // 1 = 1.
    for (int fdi : {11, 12, 13, 21, 22})
        EXPECT_GT(green_pixels(fdi / 10 - 1, fdi % 10 - 1), 0) << fdi;
    // Tooth 23, the next one after the end of the range, stays without an outline.
    EXPECT_EQ(green_pixels(1, 2), 0);
    up(1, 1);
    // The release moves the selection from the first tooth of the drag to the last one.
    EXPECT_TRUE(selected(1, 1));
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(item_text(mouth_, kSelectionRangeItem), " 22 ");
    // US English: the Universal numbers side by side (13 is 6, 22 is 10).
    std::strcpy(LanguageCode, "ENU");
    down(0, 2);
    move(1, 1);
    EXPECT_EQ(item_text(mouth_, kSelectionRangeItem), "610");
    EXPECT_EQ(item_text(mouth_, kSelectedToothItem), "6");
    up(1, 1);
}

TEST_F(ChartSelection, DraggedRangeShrinksWhenTheMouseComesBack) {
    // 13 to 22 step by step, then back to 11: 21 and 22 lose their marks.
    down(0, 2);
    // Teeth 12, 11, 21 and 22 in turn, each reached by its own mouse move.
    for (auto [q, t] : {std::pair{0, 1}, {0, 0}, {1, 0}, {1, 1}}) move(q, t);
    EXPECT_EQ(marked(), (std::vector<int>{11, 12, 13, 21, 22}));
    move(0, 0);
    EXPECT_EQ(marked(), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(item_text(mouth_, kSelectionRangeItem), " 13 - 11 ");
    EXPECT_EQ(green_pixels(1, 1), 0);
    up(0, 0);
    EXPECT_TRUE(selected(0, 0));
}

TEST_F(ChartSelection, ReleaseOutsideEveryToothKeepsTheToothOfTheButtonDown) {
    down(0, 2);
    // A client point near the corner that hits no tooth. The selection then falls back on the
    // tooth where the button went down.
    POINT outside{5, 5};
    ClientToScreen(chart_, &outside);
    zw::test::mouse_move(outside.x, outside.y);
    zw::test::mouse_up(outside.x, outside.y);
    EXPECT_TRUE(selected(0, 2));
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(item_text(mouth_, kSelectionRangeItem), " 13 ");
}

TEST_F(ChartSelection, DeciduousFiftyFourIsNamedAndPaintedAsMilkTooth) {
    // A strong magenta makes the milk tooth's pixels countable apart from the rest of the chart.
    ChartSettings.milkColour = RGB(255, 0, 255);
    // Deciduous numbers lie 40 above the permanent ones: quadrant 0, tooth 3 is 14 and becomes 54.
    SetToothDeciduous(0, 3);
    InvalidateRect(chart_, nullptr, TRUE);
    zw::test::click(tooth_point(0, 3).x, tooth_point(0, 3).y);
    EXPECT_EQ(item_text(mouth_, kSelectionRangeItem), " 54 ");
    // The neighbour, 15, serves as the control: the colour must not spread to a permanent tooth.
    RECT milk = tooth_rect(0, 3), permanent = tooth_rect(0, 4);
    int milk_pixels = 0, in_permanent = 0;
    for (int y = milk.top; y < milk.bottom; ++y)
        for (int x = milk.left; x < milk.right; ++x)
            milk_pixels += zw::test::window_pixel(chart_, x, y) == RGB(255, 0, 255);
    for (int y = permanent.top; y < permanent.bottom; ++y)
        for (int x = permanent.left; x < permanent.right; ++x)
            in_permanent += zw::test::window_pixel(chart_, x, y) == RGB(255, 0, 255);
    EXPECT_GT(milk_pixels, 50);
    EXPECT_EQ(in_permanent, 0);

    // The US English interface names it by its Universal letter (55 is A, 54 B).
    std::strcpy(LanguageCode, "ENU");
    // Writes the text anew from the selection that is still in place; no second click is needed
    // after the language change.
    ShowSelectedToothText(mouth_, kSelectionRangeItem);
    EXPECT_EQ(item_text(mouth_, kSelectionRangeItem), "B");
}

TEST_F(ChartSelection, RightButtonSelectsOutsideRadiographyModeAndOpensStillsInIt) {
    down(1, 3, Button::Right);
    EXPECT_TRUE(selected(1, 3));
    EXPECT_EQ(marked(), std::vector<int>{24});
    up(1, 3, Button::Right);
    EXPECT_TRUE(marked().empty());
    EXPECT_FALSE(IsWindow(Context->toothVideoWindows[1][3]));

    // In radiography mode the right button opens the tooth's still window,
    // the left one its radiograph window; no drag marks a range there.
    AcquisitionModeOn = 1;
    // From here on AcquisitionModeOn is 1, and a click opens a window for the tooth while still
    // selecting it.
    zw::test::click(tooth_point(2, 4).x, tooth_point(2, 4).y, Button::Right);
    HWND still = Context->toothVideoWindows[2][4];
    EXPECT_TRUE(IsWindow(still));
    EXPECT_TRUE(selected(2, 4));
    zw::test::click(tooth_point(0, 0).x, tooth_point(0, 0).y);
    HWND xray = Context->toothXrayWindows[0][0];
    EXPECT_TRUE(IsWindow(xray));
    EXPECT_FALSE(IsWindow(still)) << "without Ctrl the other tooth windows close";
    EXPECT_EQ(GetParent(xray), chart_);
    // The same drag that marked five teeth outside this mode now leaves only the first one marked.
    down(0, 2);
    move(1, 1);
    EXPECT_EQ(marked(), std::vector<int>{13});
    up(1, 1);
}

TEST_F(ChartSelection, ToothBytesKeepTheirFlagAndIgnoreIndexesOutOfRange) {
    SetToothSelected(2, 5, 1);
    SetToothDeciduous(2, 5);
    // Index 2 * 8 + 5 = 21. The top bit holds the selection flag and the lower bits the deciduous
    // offset, so the byte is 0x80 + 40 = 0xA8. Setting or clearing one part must leave the other
    // alone.
    EXPECT_EQ(ChartToothBytes[21], 0x80 | 40);
    EXPECT_EQ(ToothDeciduousOffset(2, 5), 40);
    EXPECT_EQ(IsToothSelected(2, 5), 1);
    ClearToothDeciduous(2, 5);
    EXPECT_EQ(ChartToothBytes[21], 0x80);
    EXPECT_EQ(ToothDeciduousOffset(2, 5), 0);

    std::array<std::uint8_t, kChartTeeth> before;
    std::memcpy(before.data(), ChartToothBytes, sizeof ChartToothBytes);
    struct Out {
        int quadrant, tooth;
    };
    // Quadrant and tooth have to be checked separately. 0, 8 and 3, -1 would compute to indexes 8
    // and 23, which lie inside the array but belong to other teeth; 4, 0 and 0, 32 give 32, one
    // past the end.
    for (Out o : {Out{4, 0}, Out{-1, 3}, Out{0, 8}, Out{3, -1}, Out{7, 7}, Out{0, 32}}) {
        SCOPED_TRACE(testing::Message() << o.quadrant << "," << o.tooth);
        SetToothDeciduous(o.quadrant, o.tooth);
        ClearToothDeciduous(o.quadrant, o.tooth);
        EXPECT_EQ(SetToothSelected(o.quadrant, o.tooth, 1), 0);
        EXPECT_EQ(IsToothSelected(o.quadrant, o.tooth), 0);
        EXPECT_EQ(ToothDeciduousOffset(o.quadrant, o.tooth), 0);
        // The whole array is compared, so a write to a wrong tooth would show as well.
        EXPECT_EQ(std::memcmp(before.data(), ChartToothBytes, sizeof ChartToothBytes), 0);
    }
}

TEST_F(ChartSelection, ElementListsHoldOnePlainElementPerToothUntilReleased) {
    for (const ChartElementList& list : ChartElements) {
        ASSERT_EQ(list.count, 1);
        const auto* e = static_cast<const ChartElement*>(GlobalLock(list.block));
        ASSERT_TRUE(e);
        // Packed fields are read by value.
        const int state = e->state, detail = e->detail, hidden = e->hidden;
        EXPECT_EQ(state, 0);
        EXPECT_EQ(detail, 0);
        EXPECT_EQ(hidden, 0);
        GlobalUnlock(list.block);
    }
    EXPECT_TRUE(selected(-1, -1));
    // TearDown calls this again, so it has to accept lists that are already empty.
    ReleaseChartLists();
    for (const ChartElementList& list : ChartElements) {
        EXPECT_FALSE(list.block);
        EXPECT_EQ(list.count, 0);
    }
    // A chart without lists paints its backdrop and no tooth.
    InvalidateRect(chart_, nullptr, TRUE);
    zw::test::paint_all();
    POINT c = tooth_point(0, 0);
    // tooth_point answers in screen coordinates, while window_pixel wants client ones.
    ScreenToClient(chart_, &c);
    EXPECT_NE(zw::test::window_pixel(chart_, c.x, c.y), ChartSettings.toothColour);
}

TEST_F(ChartSelection, ResizingRebuildsTheBackBufferAtTheNewSize) {
    EXPECT_EQ(ChartBackBufferSize().cx, 589);
    EXPECT_EQ(ChartBackBufferSize().cy, 321);
    // With SWP_NOMOVE the position 0, 0 is ignored and just the size changes. The resize only
    // drops the buffer; the next paint builds it at the new size.
    SetWindowPos(chart_, HWND(), 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ChartBackBufferSize().cx, 0) << "deleted by the resize";
    zw::test::paint_all();
    EXPECT_EQ(ChartBackBufferSize().cx, 400);
    EXPECT_EQ(ChartBackBufferSize().cy, 250);
    // The smaller chart still hits its teeth where the mapping puts them.
    zw::test::click(tooth_point(3, 7).x, tooth_point(3, 7).y);
    EXPECT_TRUE(selected(3, 7));
}

} // namespace

// Proportional layout of a dialog's children and the aspect rule.
#include <gtest/gtest.h>

#include <vector>

#include "child_layout.h"
#include "win/messages.h"
#include "win/window.h"
#include "zw/module.h"

namespace {

// One row is a current size, a proposed size (cx, cy) and the size ApplyAspectRule must turn it
// into. The vertical flag says which axis leads when both have moved.
struct AspectCase {
    const char* name;
    int b, c, width, height;
    bool vertical;
    int cx, cy;             // proposed
    int want_cx, want_cy;   // corrected
};

// With vertical set, the height leads: 500 x 450 becomes 600 x 450, since 450 * 400 / 300 = 600.
// When the height equals the current one, a changed width leads instead, so 800 x 300 becomes 800
// x 600. Without vertical the roles swap: 200 x 500 becomes 200 x 150. A zero in either of the
// first two numbers leaves the proposal as it is.
TEST(AspectRule, CorrectsTheProposedSize) {
    const std::vector<AspectCase> cases{
        {"bottom edge: width follows", 400, 300, 400, 300, true, 400, 600, 800, 600},
        {"top corner: width follows the height", 400, 300, 400, 300, true, 500, 450, 600, 450},
        {"vertical, height unchanged, width moved", 400, 300, 400, 300, true, 800, 300, 800, 600},
        {"vertical, nothing moved", 400, 300, 400, 300, true, 400, 300, 400, 300},
        {"right edge: height follows", 400, 300, 400, 300, false, 800, 300, 800, 600},
        {"left edge and height: height follows the width", 400, 300, 400, 300, false, 200, 500,
         200, 150},
        {"width unchanged, height moved", 400, 300, 400, 300, false, 400, 600, 800, 600},
        {"nothing moved", 400, 300, 400, 300, false, 400, 300, 400, 300},
        {"no base width", 0, 300, 400, 300, false, 800, 300, 800, 300},
        {"no base height", 400, 0, 400, 300, true, 400, 600, 400, 600},
    };
    for (const AspectCase& c : cases) {
        // The rule corrects both values in place, so each row works on copies and the const table
        // stays as written.
        int cx = c.cx, cy = c.cy;
        ApplyAspectRule(c.b, c.c, c.width, c.height, c.vertical, cx, cy);
        EXPECT_EQ(cx, c.want_cx) << c.name;
        EXPECT_EQ(cy, c.want_cy) << c.name;
    }
}

// Does no layout of its own, so a resize alone moves no child and the tests decide when
// ApplyChildLayout runs.
LRESULT plain(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

class ChildLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::attach_linked_modules();
        WNDCLASS wc{};
        wc.lpfnWndProc = plain;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "ChildLayoutTest";
        // The class is not unregistered afterwards, so a later test in the same process finds the
        // name taken; the result is not checked and CreateWindow uses the class already there.
        RegisterClass(&wc);
        // A popup without a border has a client area as large as the window, so 800 x 600 scales
        // the children by exactly two.
        dialog_ = CreateWindow("ChildLayoutTest", "", WS_POPUP, 0, 0, 400, 300, HWND(), HMENU(),
                               wc.hInstance, nullptr);
        for (RECT r : {RECT{10, 20, 110, 70}, RECT{200, 0, 400, 300}, RECT{0, 150, 40, 290}})
            children_.push_back(CreateWindow("ChildLayoutTest", "", WS_CHILD, r.left, r.top,
                                             r.right - r.left, r.bottom - r.top, dialog_, HMENU(),
                                             wc.hInstance, nullptr));
    }
    void TearDown() override {
        // Freed while the handle still names a window. This also runs when nothing was recorded
        // for dialog_. DestroyWindow then takes the children with it.
        FreeChildLayout(dialog_);
        DestroyWindow(dialog_);
    }
    RECT where(HWND child) const {
        RECT r{};
        GetWindowRect(child, &r);
        // A RECT is passed as its two corner points, which turns screen coordinates into the
        // dialog's client coordinates.
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    void size_to(int w, int h) { SetWindowPos(dialog_, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOMOVE); }
    std::vector<HWND> order() const {
        std::vector<HWND> out;
        // Walks the siblings from the top of the z-order down.
        for (HWND c = GetWindow(dialog_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
        return out;
    }

    HWND dialog_{};
    std::vector<HWND> children_;
};

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ChildLayoutTest, ChildrenFollowTheWindowWithoutDrift) {
    std::vector<RECT> recorded;
    for (HWND c : children_) recorded.push_back(where(c));
    ASSERT_EQ(RecordChildLayout(dialog_), 1);
    const HWND later = CreateWindow("ChildLayoutTest", "", WS_CHILD, 5, 5, 10, 10, dialog_, HMENU(),
                                    GetModuleHandle(nullptr), nullptr);
    // Taken after the late child exists, so the comparison covers it too.
    const auto z_order = order();

    size_to(800, 600);
    ApplyChildLayout(dialog_);
    EXPECT_TRUE(same(where(children_[0]), RECT{20, 40, 220, 140}));
    EXPECT_TRUE(same(where(children_[1]), RECT{400, 0, 800, 600}));
    EXPECT_TRUE(same(where(later), RECT{5, 5, 15, 15})) << "made after recording: stays put";
    EXPECT_EQ(order(), z_order);

    // Sizes run from 123 x 77 to 271 x 121, where the scaled edges need rounding. Positions
    // computed from the previous ones would gather those errors; coming back exactly at 400 x 300
    // shows that the recorded rectangles are the source each time.
    for (int i = 0; i < 5; ++i) {
        size_to(123 + i * 37, 77 + i * 11);
        ApplyChildLayout(dialog_);
        size_to(400, 300);
        ApplyChildLayout(dialog_);
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        EXPECT_TRUE(same(where(children_[i]), recorded[i])) << "child " << i;
}

TEST_F(ChildLayoutTest, CallersRewriteARecordedRectangle) {
    RecordChildLayout(dialog_);
    RECT r{};
    ASSERT_EQ(GetRecordedChildRect(dialog_, children_[0], &r), 1);
    EXPECT_TRUE(same(r, RECT{10, 20, 110, 70}));
    // The new rectangle counts as a place in the recorded 400 x 300 window, so at double size 50,
    // 50, 60, 60 becomes 100, 100, 120, 120.
    ASSERT_EQ(SetRecordedChildRect(dialog_, children_[0], RECT{50, 50, 60, 60}), 1);
    size_to(800, 600);
    ApplyChildLayout(dialog_);
    EXPECT_TRUE(same(where(children_[0]), RECT{100, 100, 120, 120}));
    // The dialog is not one of its own children, so the lookup fails with 0.
    EXPECT_EQ(GetRecordedChildRect(dialog_, dialog_, &r), 0);
}

TEST_F(ChildLayoutTest, LayoutAspectKeepsTheRecordedProportion) {
    WINDOWPOS none{dialog_, nullptr, 0, 0, 800, 300, 0};
    KeepLayoutAspect(dialog_, &none);
    EXPECT_EQ(none.cy, 300) << "nothing without a recorded layout";

    RecordChildLayout(dialog_);
    // The hit code is noted before the position change and decides the leading axis: here the
    // height, 600 * 400 / 300 = 800, and below the width, 600 * 300 / 400 = 450.
    NoteSizingHitTest(15); // bottom edge
    WINDOWPOS bottom{dialog_, nullptr, 0, 0, 400, 600, 0};
    KeepLayoutAspect(dialog_, &bottom);
    EXPECT_EQ(bottom.cx, 800);
    NoteSizingHitTest(11); // right edge
    WINDOWPOS right{dialog_, nullptr, 0, 0, 600, 300, 0};
    KeepLayoutAspect(dialog_, &right);
    EXPECT_EQ(right.cy, 450);
}

TEST_F(ChildLayoutTest, ADialogWithoutChildrenHasNoBlock) {
    const HWND empty = CreateWindow("ChildLayoutTest", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(),
                                    GetModuleHandle(nullptr), nullptr);
    // Recording and applying both report success for a childless window, though no rectangle can
    // be read back, so callers need no special case.
    EXPECT_EQ(RecordChildLayout(empty), 1);
    RECT r{};
    EXPECT_EQ(GetRecordedWindowRect(empty, &r), 0);
    EXPECT_EQ(ApplyChildLayout(empty), 1);
    DestroyWindow(empty);
}

} // namespace

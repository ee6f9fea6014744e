// The viewer's layout on its template with a client area of fixed size:
// panes per display mode, caption rows, scroll ranges, the aspect kept while
// sizing, and the placements remembered per mode and shape.
#include <string>
#include <vector>

#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "settings_store.h"
#include "tooth_history.h"
#include "viewer_fixture.h"
#include "viewer_layout.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

constexpr int kClientWidth = 600;
constexpr int kClientHeight = 400;

// A control's place in the viewer's client coordinates, compared member by member.
struct Box {
    int x, y, w, h;
    bool operator==(const Box&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as numbers
// instead of raw bytes.
void PrintTo(const Box& b, std::ostream* os) {
    *os << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

// Gives each test a 32-bit screen and a viewer with a 600 x 400 client area, so that expected
// boxes can be worked out from c, the height of one caption strip.
class ViewerLayout : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        viewer = open_viewer(400, 300);
        RECT window{}, client{};
        GetWindowRect(viewer, &window);
        GetClientRect(viewer, &client);
        // SetWindowPos takes the outer size, so what the frame and caption bar add (window less
        // client) goes on top of the wanted client size.
        SetWindowPos(viewer, HWND(), 0, 0,
                     kClientWidth + (window.right - window.left) - client.right,
                     kClientHeight + (window.bottom - window.top) - client.bottom,
                     SWP_NOZORDER | SWP_NOMOVE);
        c = CaptionStripHeight(viewer);
        saved_fit = Context->fitToPane;
        Context->fitToPane = 1;
    }
    // Context may be null when the start failed. The viewer is destroyed before the lists and
    // images its panes show are freed, and the layout globals are reset because they outlive the
    // test.
    void TearDown() override {
        if (Context) {
            Context->displayMode = 0;
            Context->fitToPane = saved_fit;
            Context->comparisonEquivalentSize = 0;
            if (IsWindow(Context->viewerWindow)) DestroyWindow(Context->viewerWindow);
        }
        PanoramicComparison = 0;
        HorzBarNeeded = VertBarNeeded = 0;
        UserSizingHeight = 0;
        for (HGLOBAL list : lists) GlobalFree(list);
        for (HGLOBAL image : images) GlobalFree(image);
        ViewerTest::TearDown();
    }
    // Puts a plain grey image into a pane and marks its first record as panoramic on request.
    // Blocks from earlier calls stay in the vectors until TearDown, so a test may call this
    // repeatedly for one pane.
    void show(int id, int width, int height, bool panoramic = false) {
        images.push_back(grey_image(width, height, [](int, int) { return 100; }));
        lists.push_back(show_image(pane(id), images.back()));
        if (panoramic) edit_record(lists.back(), 0, [](RadioInfo& r) { r.panoramic = 1; });
    }
    // The size comes from the window rectangle, so a pane's scroll bars count as part of its box.
    Box box(int id) const {
        RECT r{};
        GetWindowRect(GetDlgItem(viewer, id), &r);
        POINT p{r.left, r.top};
        ScreenToClient(viewer, &p);
        return {p.x, p.y, r.right - r.left, r.bottom - r.top};
    }
    HWND viewer{};
    int c = 0;
    int saved_fit = 0;
    std::vector<HGLOBAL> lists, images;
};

TEST_F(ViewerLayout, PanesPerModeAndShare) {
    ASSERT_GT(c, 0);
    // Height left for panes under one caption strip; rows2 is what two strips leave.
    const int row = kClientHeight - c;
    const int rows2 = kClientHeight - 2 * c;

    // Single pane in fit mode fills the client below its caption row.
    show(200, 1600, 1200);
    LayoutPanes(viewer, 0);
    EXPECT_EQ(box(200), (Box{0, c, kClientWidth, row}));

    // Comparison, equal shares: each half wide, then kept to its aspect.
    Context->displayMode = 1;
    show(190, 800, 600);
    show(191, 400, 600);
    Context->comparisonEquivalentSize = 1;
    LayoutPanes(viewer, 1);
    // 800 x 600 at 300 wide needs 225 rows, so the width decides. The second image would need 450
    // rows at that width, more than there are, so its height is held to row and its width follows.
    // The right pane starts at 301, one pixel past the left half.
    EXPECT_EQ(box(190), (Box{0, c, 300, 225}));
    EXPECT_EQ(box(191), (Box{301, c, 400 * row / 600, row}));

    // Proportional shares: 800 of 1,200 image pixels get two thirds.
    Context->comparisonEquivalentSize = 0;
    LayoutPanes(viewer, 1);
    // 600 * 800 / (800 + 400) = 400 for the left pane and 200 for the right; both aspects then
    // give 300 rows.
    EXPECT_EQ(box(190), (Box{0, c, 400, 300}));
    EXPECT_EQ(box(191), (Box{401, c, 200, 300}));

    // Two panoramics: stacked, each half of the height left by two rows.
    show(190, 2000, 1000, true);
    show(191, 2000, 1000, true);
    PanoramicComparison = 1;
    LayoutPanes(viewer, 1);
    const int half = rows2 / 2;
    EXPECT_EQ(box(190), (Box{0, c, 2000 * half / 1000, half}));
    // The lower pane starts one pixel below the upper. rows2 is even here, so both are equally
    // high: a strip of 20 would leave 360 rows, 180 for each pane and a width of 360.
    EXPECT_EQ(box(191), (Box{0, c + half + 1, 2000 * (rows2 - half) / 1000, rows2 - half}));

    // Bitewings: quarters, the lower row's captions below it.
    PanoramicComparison = 0;
    Context->displayMode = 2;
    show(801, 640, 480);
    LayoutPanes(viewer, 2);
    // Each half of the client holds a pane and a strip. The upper panes run from c to 200 and the
    // lower ones from 200 to 400 - c. Panes 802 to 804 have no image and still get their quarter,
    // and 801 isn't narrowed to its image's aspect.
    const int qh = kClientHeight / 2 - c;
    EXPECT_EQ(box(801), (Box{0, c, 300, qh}));
    EXPECT_EQ(box(802), (Box{300, c, 300, qh}));
    EXPECT_EQ(box(803), (Box{0, 200, 300, qh}));
    EXPECT_EQ(box(804), (Box{300, 200, 300, qh}));
}

// Without fit mode the pane takes the image's own size when that fits, and the space below the
// strip when bars are needed.
TEST_F(ViewerLayout, SinglePaneInScrollModeShrinksToItsImageAndBars) {
    Context->fitToPane = 0;
    const int bar_w = GetSystemMetrics(SM_CXVSCROLL), bar_h = GetSystemMetrics(SM_CYHSCROLL);
    const struct {
        const char* what;
        int width, height;
        bool bars;
        Box expected;
    } cases[] = {
        {"smaller than the client, no bars", 500, 300, false, {0, 0, 500, 300}},
        {"larger, both bars", 1600, 1200, true, {0, 0, kClientWidth, kClientHeight}},
        // 384 x 480 within the client, then less one bar each way.
        {"small image", 200, 200, false, {0, 0, 384 - bar_w, kClientHeight - bar_h}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        show(200, k.width, k.height);
        HWND single = pane(200);
        // The cases share one pane, so the ranges are set again for each: a maximum of 500 makes a
        // bar count, and 0 clears what the case before left.
        SetScrollRange(single, SB_HORZ, 0, k.bars ? 500 : 0, FALSE);
        SetScrollRange(single, SB_VERT, 0, k.bars ? 500 : 0, FALSE);
        HorzBarNeeded = VertBarNeeded = k.bars;
        LayoutPanes(viewer, 0);
        Box expected = k.expected;
        expected.y = c;
        // These two cases reach the bottom of the client, so the strip comes off their height. The
        // 500 x 300 image ends above it and keeps its 300 rows.
        if (k.bars || k.width == 200) expected.h -= c;
        EXPECT_EQ(box(200), expected);
    }
    // A needed bar whose range maximum is 1 does not count and is reset.
    HWND single = pane(200);
    SetScrollRange(single, SB_HORZ, 0, 1, FALSE);
    HorzBarNeeded = 1;
    VertBarNeeded = 0;
    show(200, 500, 300);
    LayoutPanes(viewer, 0);
    EXPECT_EQ(box(200), (Box{0, c, 500, 300}));
    // Starting at -1 shows that the 0 expected below was really read from the bar.
    int low = -1, high = -1;
    GetScrollRange(single, SB_HORZ, &low, &high);
    EXPECT_EQ(high, 0);
}

TEST_F(ViewerLayout, ScrollRangesFollowTheImageAtRealSizeOnly) {
    show(200, 1600, 1200);
    LayoutPanes(viewer, 0);
    SetViewerScrollRanges(viewer);
    EXPECT_EQ(GetScrollSpan(pane(200), SB_HORZ), 0);
    EXPECT_EQ(HorzBarNeeded, 0);
    Context->fitToPane = 0;
    // The client size is read before the ranges are set, because bars that appear would shrink it.
    // The expected span is the part of the image that doesn't fit: a client 600 wide leaves 1600 -
    // 600 = 1000.
    RECT client{};
    GetClientRect(pane(200), &client);
    SetViewerScrollRanges(viewer);
    EXPECT_EQ(GetScrollSpan(pane(200), SB_HORZ), 1600 - client.right);
    EXPECT_EQ(GetScrollSpan(pane(200), SB_VERT), 1200 - client.bottom);
    EXPECT_EQ(HorzBarNeeded, 1);
    EXPECT_EQ(VertBarNeeded, 1);
}

// Captions are placed after the panes and checked against the panes' real boxes, so LayoutPanes
// has to run first whenever the mode or the images change.
TEST_F(ViewerLayout, CaptionRowsAboveAndBelowTheirPanes) {
    // Bitewings: 801 and 802 above, 803 and 804 below.
    Context->displayMode = 2;
    show(801, 640, 480);
    LayoutPanes(viewer, 2);
    LayoutPaneCaptions(viewer, 2);
    const Box p801 = box(801), p802 = box(802), p803 = box(803), p804 = box(804);
    // The upper left strip is one chain without gaps: 106 starts at the pane's left edge, 103
    // follows it, 105 ends at the pane's right edge, and 104 fills what lies between.
    EXPECT_EQ(box(106).x, p801.x);
    EXPECT_EQ(box(106).y, p801.y - c);
    EXPECT_EQ(box(103).x, p801.x + box(106).w);
    EXPECT_EQ(box(105).x + box(105).w, p801.x + p801.w);
    EXPECT_EQ(box(104).x, box(103).x + box(103).w);
    EXPECT_EQ(box(104).x + box(104).w, box(105).x);
    EXPECT_EQ(box(286).y, p802.y - c);
    EXPECT_EQ(box(285).x + box(285).w, p802.x + p802.w);
    EXPECT_EQ(box(107).y, p803.y + p803.h);
    EXPECT_EQ(box(108).x, p803.x);
    EXPECT_EQ(box(111).y, p804.y + p804.h);
    EXPECT_EQ(box(114).x + box(114).w, p804.x + p804.w);

    // A panoramic comparison puts the second row below the lower pane.
    Context->displayMode = 1;
    PanoramicComparison = 1;
    show(190, 2000, 1000, true);
    show(191, 2000, 1000, true);
    LayoutPanes(viewer, 1);
    LayoutPaneCaptions(viewer, 1);
    EXPECT_EQ(box(106).y, box(190).y - c);
    EXPECT_EQ(box(280).y, box(191).y + box(191).h);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(viewer, 899)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(viewer, 906)));

    // Single fit mode: the slice box and the reprocessing button sit, from
    // the right, before the file name; the texts end before them.
    Context->displayMode = 0;
    PanoramicComparison = 0;
    show(200, 1600, 1200);
    LayoutPanes(viewer, 0);
    LayoutPaneCaptions(viewer, 0);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(viewer, 899)));
    // Read from the right: 105, then 906, then 899. Here 104 ends at 899 instead of at 105, as it
    // did in the bitewing strip.
    EXPECT_EQ(box(906).x + box(906).w, box(105).x);
    EXPECT_EQ(box(899).x + box(899).w, box(906).x);
    EXPECT_EQ(box(104).x + box(104).w, box(899).x);
    EXPECT_EQ(box(899).y, box(200).y - c);
}

TEST_F(ViewerLayout, SizingKeepsTheImagesAspect) {
    show(200, 800, 400);
    // What the window adds to the panes: its frame and caption bar, and the
    // caption strip. The pane keeps the image's 2:1 on whatever is left.
    RECT now{}, client{};
    GetWindowRect(viewer, &now);
    GetClientRect(viewer, &client);
    const int bw = (now.right - now.left) - client.right;
    const int bh = c + (now.bottom - now.top) - client.bottom;
    // The height added must differ from the width added, or a mix-up of bw and bh could pass
    // unseen.
    ASSERT_GT(bh - c, bw) << "the template's caption bar counts";
    // The current outer size: a case that passes w0 or h0 leaves that side unchanged, which helps
    // decide whether width or height leads.
    const int w0 = now.right - now.left, h0 = now.bottom - now.top;
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const struct {
        const char* what;
        int mode, sizing_height, image_w, image_h;
        int cx, cy;
        int ex, ey;
    } cases[] = {
        {"right edge: the width leads", 0, 0, 800, 400, 600, h0, 600, (600 - bw) / 2 + bh},
        {"bottom edge: the height leads", 0, 1, 800, 400, w0, 300, (300 - bh) * 2 + bw, 300},
        {"top press, only the width changed", 0, 1, 800, 400, 500, h0, 500, (500 - bw) / 2 + bh},
        {"no press, only the height changed", 0, 0, 800, 400, w0, 250, (250 - bh) * 2 + bw, 250},
        {"small image capped", 0, 0, 200, 200, 900, h0, bw + 384, bh + 480},
        {"wider than the screen", 0, 0, 800, 400, sw + 300, h0, sw, (sw - bw) / 2 + bh},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        show(200, k.image_w, k.image_h);
        UserSizingHeight = k.sizing_height;
        WINDOWPOS pos{};
        pos.cx = k.cx;
        pos.cy = k.cy;
        // The last argument goes with the pointer's type: 1 with a WINDOWPOS, 0 with the RECT
        // further down.
        LimitViewerSize(viewer, &pos, 1);
        EXPECT_EQ(pos.cx, k.ex);
        EXPECT_EQ(pos.cy, k.ey);
    }
    // A sizing rectangle keeps its left and top.
    show(200, 800, 400);
    UserSizingHeight = 0;
    RECT r{10, 20, 10 + 600, 20 + h0};
    LimitViewerSize(viewer, &r, 0);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 10 + 600);
    EXPECT_EQ(r.bottom, 20 + (600 - bw) / 2 + bh);
    // Scroll mode in single mode leaves the size alone.
    Context->fitToPane = 0;
    WINDOWPOS pos{};
    pos.cx = 600;
    // A height that doesn't suit the image's 2:1 at this width, so any correction would show.
    pos.cy = 123;
    LimitViewerSize(viewer, &pos, 1);
    EXPECT_EQ(pos.cy, 123);
}

// Single mode has a section for each pair of shape and panoramic flag, comparison tells panoramic
// pairs apart, and both bitewing cases share one section.
TEST_F(ViewerLayout, PlacementsAreRememberedPerModeAndShape) {
    const struct {
        int mode, landscape, panoramic;
        const char* section;
    } cases[] = {
        {0, 0, 0, "Radios"},  {0, 1, 0, "RadiosH"},     {0, 1, 1, "PanoPos"}, {0, 0, 1, "PanoPoV"},
        {1, 0, 0, "CompPos"}, {1, 1, 1, "CompPosPano"}, {2, 1, 0, "BitWPos"}, {2, 0, 1, "BitWPos"},
    };
    for (const auto& k : cases)
        EXPECT_STREQ(ViewerPosSection(k.mode, k.landscape, k.panoramic), k.section);

    // Written under the section of the window's shape, read back from it.
    for (const char* section : {"Radios", "RadiosH", "CompPosPano"})
        WriteSetting(section, nullptr, nullptr);
    // 400 x 550 is higher than wide, so the position belongs under Radios and RadiosH must stay
    // empty.
    SetWindowPos(viewer, HWND(), 30, 40, 400, 550, SWP_NOZORDER);
    SaveViewerPos(viewer, 0, 0);
    char text[64] = "";
    EXPECT_TRUE(ReadSettingString("Radios", "Position", text, sizeof text));
    EXPECT_FALSE(ReadSettingString("RadiosH", "Position", text, sizeof text));
    // Moved and resized, so that the values checked below can come only from the restore.
    SetWindowPos(viewer, HWND(), 0, 0, 300, 300, SWP_NOZORDER);
    EXPECT_EQ(RestoreViewerPos(viewer, 0, 0, 0), 1);
    RECT r{};
    GetWindowRect(viewer, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 550);

    // A panoramic comparison is kept under its own section.
    Context->displayMode = 1;
    PanoramicComparison = 1;
    SaveViewerPos(viewer, 1, 1);
    EXPECT_TRUE(ReadSettingString("CompPosPano", "Position", text, sizeof text));
    show(190, 2000, 1000, true);
    show(191, 2000, 1000, true);
    EXPECT_EQ(AreBothPanesPanoramic(), 1);
    // lists.back() belongs to pane 191; one record that isn't panoramic is enough to turn the
    // answer to 0.
    edit_record(lists.back(), 0, [](RadioInfo& rec) { rec.panoramic = 0; });
    EXPECT_EQ(AreBothPanesPanoramic(), 0);
}

} // namespace

// The panoramic strip and radiography mode's tools in the real mouth window:
// the trackbar's range, an entry painted fitted between black margins, and
// an entry opened in the viewer.
#include <cstring>
#include <filesystem>
#include <string>

#include "acquisition.h"
#include "chart_state.h"
#include "dibkit/dib_toolkit.h"
#include "mouth_chart.h"
#include "mouth_window.h"
#include "mouth_window_fixture.h"
#include "pano_strip.h"
#include "program_state.h"
#include "radio_records.h"
#include "radiography_mode.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/picture_test.h"

namespace {

// Fills the lists in Context by hand, so that painting and opening can be tested without
// radiograph files. Tests call open() before one_entry, which then replaces the strip.
class PanoStrip : public MouthWindowFixture {
  protected:
    HWND trackbar() const { return GetDlgItem(mouth_, kMouthTrackbar); }

    // One record without tooth holding a white picture of w x h as its
    // unfiltered copy, alone in the strip; with `marked`, a ramp from black
    // at the bottom to grey at the top with a white bar down the left side
    // and a short one along the top, so that a stretched, turned or
    // mirrored painting shows.
    void one_entry(int w, int h, bool archived = false, bool marked = false) {
        HGLOBAL picture = NewDib(w, h, 8);
        BYTE* bits = LockDibBits(picture);
        const std::size_t stride = static_cast<std::size_t>((w + 3) & ~3);
        std::memset(bits, 255, stride * h);
        if (marked)
            for (int row = 0; row < h; ++row) // bottom-up rows
                for (int x = 0; x < w; ++x) {
                    // Row 0 is the bottom one in memory. In a 30 x 60 picture the top bar covers
                    // rows 57 to 59 up to x = 14, and the ramp climbs from 0 to 59 * 200 / 60 =
                    // 196, so it stays distinct from the white bars.
                    const bool bar = x < 3 || (row >= h - 3 && x < w / 2);
                    bits[row * stride + x] = static_cast<BYTE>(bar ? 255 : row * 200 / h);
                }
        UnlockDib(picture);
        // Zeroed memory leaves the record's other fields at 0.
        HGLOBAL list = GlobalAlloc(GHND, sizeof(RadioInfo));
        auto* r = static_cast<RadioInfo*>(GlobalLock(list));
        // The record keeps the picture by its handle value, so the picture must not be freed here.
        r->unfiltered_copy = picture.value;
        r->archived = archived ? 1 : 0;
        r->gamma = 100;
        GlobalUnlock(list);
        Context->xrayUntoothedList = list;
        Context->xrayUntoothedCount = 1;
        // The strip holds no pictures, only references made of a list handle and an index into
        // that list.
        HGLOBAL strip = GlobalAlloc(GHND, sizeof(RadioRef));
        *static_cast<RadioRef*>(GlobalLock(strip)) = RadioRef{list.value, 0};
        GlobalUnlock(strip);
        if (const HGLOBAL old = Context->panoramicStrip; old) GlobalFree(old);
        Context->panoramicStrip = strip;
        Context->panoramicStripCount = 1;
    }
};

TEST_F(PanoStrip, AnEmptyStripGivesTheRangeZeroToZeroAtZero) {
    ASSERT_TRUE(open());
    // Sets values other than zero first, so the zeros read afterwards must come from
    // SetPanoStripRange.
    SendMessage(trackbar(), TBM_SETRANGE, FALSE, MAKELONG(0, 9));
    SendMessage(trackbar(), TBM_SETPOS, TRUE, 5);
    SetPanoStripRange(trackbar());
    EXPECT_EQ(SendMessage(trackbar(), TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessage(trackbar(), TBM_GETRANGEMAX, 0, 0), 0);
    EXPECT_EQ(SendMessage(trackbar(), TBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(int{Context->panoramicStripCount}, 0);
}

TEST_F(PanoStrip, APortraitPictureFillsTheHeightBetweenBlackBars) {
    ASSERT_TRUE(open());
    one_entry(20, 40);
    HWND wide = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, mouth_, HMENU(),
                             Modules.program, nullptr);
    HDC dc = GetDC(wide);
    // The window starts out white, so black at the sides can only come from the painting of the
    // margins.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    PatBlt(dc, 0, 0, 200, 100, PATCOPY);
    ASSERT_EQ(PaintPanoStripItem(wide, dc, 0), 1);
    // 50 wide (20 x 100 / 40), from x = 75.
    struct Probe {
        int x, y;
        bool black;
    };
    // The probes lie on both sides of each edge. The 150 columns left over are split evenly, so
    // the picture covers x = 75 to 124, and the probes at y = 0 and y = 99 show that it fills the
    // full height.
    for (const Probe& p :
         {Probe{0, 0, true}, Probe{74, 50, true}, Probe{75, 0, false}, Probe{100, 50, false},
          Probe{124, 99, false}, Probe{125, 50, true}, Probe{199, 99, true}}) {
        const COLORREF c = GetPixel(dc, p.x, p.y);
        EXPECT_EQ(c == RGB(0, 0, 0), p.black) << p.x << "," << p.y << " " << std::hex << c;
    }
    EXPECT_EQ(PaintPanoStripItem(wide, dc, 1), 0) << "beyond the last entry";
    EXPECT_EQ(PaintPanoStripItem(wide, dc, -1), 0);
    ReleaseDC(wide, dc);
    DestroyWindow(wide);
}

TEST_F(PanoStrip, APortraitPictureAsTheStripPaintsIt) {
    ASSERT_TRUE(open());
    // At a height of 90 this picture is painted 45 wide (30 * 90 / 60).
    one_entry(30, 60, false, true);
    // A window of its own above the others, as the dump reads the screen.
    HWND wide = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 600, 400, 160, 90, HWND(),
                             HMENU(), Modules.program, nullptr);
    UpdateWindow(wide);
    HDC dc = GetDC(wide);
    ASSERT_EQ(PaintPanoStripItem(wide, dc, 0), 1);
    ReleaseDC(wide, dc);
    EXPECT_TRUE(zw::test::window_matches(wide, std::filesystem::path(XRCHART_TEST_DIR) /
                                                   "expected" / "pano_strip_portrait.png"));
    DestroyWindow(wide);
}

TEST_F(PanoStrip, AnEntryWithoutAnyPictureLeavesTheChartShown) {
    ASSERT_TRUE(open());
    one_entry(8, 8);
    auto* r = radio_records::LockRecord(Context->xrayUntoothedList, 0);
    // Frees the record's only picture; the handle is then cleared so that the painter doesn't meet
    // a freed one.
    GlobalFree(HGLOBAL(r->unfiltered_copy));
    r->unfiltered_copy = 0;
    GlobalUnlock(Context->xrayUntoothedList);
    HDC dc = GetDC(mouth_);
    EXPECT_EQ(PaintPanoStripItem(mouth_, dc, 0), 0) << "no file to load, no thumbnail";
    ReleaseDC(mouth_, dc);
}

TEST_F(PanoStrip, ADoubleClickOpensTheEntryInTheViewerAndClearsThePendingImage) {
    ASSERT_TRUE(open());
    one_entry(20, 40);
    // A plain window plays the open viewer. The index 9 and the pending flag are likewise values
    // that the double click has to change.
    HWND old_viewer = CreateWindow("STATIC", "viewer", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                                   Modules.program, nullptr);
    Context->viewerWindow = old_viewer;
    Context->viewerInitIndex = 9;
    AcquiredImagePending = 1;
    HWND chart = GetDlgItem(mouth_, kMouthChartId);
    // Sending WM_COMMAND by hand doesn't change the check mark as a real click would, so the
    // button is checked beforehand.
    CheckDlgButton(mouth_, kMouthPanoButton, BST_CHECKED);
    SendMessage(mouth_, WM_COMMAND, kMouthPanoButton, 0);
    ASSERT_EQ(ChartKind(chart), kChartKindPanoStrip);
    SendMessage(chart, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(AcquiredImagePending, 0);
    EXPECT_EQ(int{Context->viewerInitIndex}, 0);
    EXPECT_FALSE(IsWindow(old_viewer)) << "the open viewer was closed first";

    // An archived record stays where it is.
    one_entry(20, 40, true);
    AcquiredImagePending = 1;
    // The refusal is reported as 0 and comes before the pending image is touched.
    EXPECT_EQ(OpenPanoStripItem(0), 0);
    EXPECT_EQ(AcquiredImagePending, 1);
    // The flag is global and would otherwise reach the next test.
    AcquiredImagePending = 0;
}

TEST_F(PanoStrip, RadiographyToolsOpenUnderTheMouthWindowWithTheUnassignedCount) {
    // Uses load() because the test shows the window itself; the fixture's handle is then taken
    // from MainWindows.
    ASSERT_TRUE(load());
    ASSERT_EQ(ShowMouthWindow(1), 1);
    mouth_ = MainWindows.mouth;
    ASSERT_EQ(AcquisitionModeOn, 1);
    EXPECT_TRUE(logged("ShowAcquisitionPanel 1"));
    EXPECT_EQ(ToolWindowParent, mouth_);
    EXPECT_TRUE(IsWindow(Context->commandBarWindow));
    EXPECT_EQ(int{Context->monitorLive}, 0);

    // Only the count is set, which is enough for the text; no three records stand behind it.
    Context->xrayUntoothedCount = 3;
    // Gives the field a content, so that its clearing can be seen.
    SetDlgItemText(mouth_, kSelectedToothItem, "36");
    HWND bar = Context->commandBarWindow;
    ASSERT_EQ(OpenRadiographyTools(mouth_), 1);
    char text[128] = "";
    LoadString(Modules.language, IDS_UNASSIGNED_RADIOGRAPHS, text, sizeof text);
    EXPECT_EQ(this->text(mouth_, kSelectionRangeItem), "3 " + std::string(text));
    EXPECT_EQ(this->text(mouth_, kSelectedToothItem), "");
    const HWND kept = Context->commandBarWindow;
    EXPECT_EQ(kept, bar) << "kept while it is open";
    // Back to zero, so that nothing later looks for the three records.
    Context->xrayUntoothedCount = 0;
}

} // namespace

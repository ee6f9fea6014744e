// Pane properties and record accessors: fields read back from a synthetic
// record list, panes taking records from each other, the active pane per
// mode, image sizes, coordinate mappings, the zoom rectangle, measurements
// and the palette's adjustment texts.
#include <cstring>
#include <string>
#include <vector>

#include "acquisition.h"
#include "amounts.h"
#include "call_log.h"
#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "radio_records.h"
#include "store_globals.h"
#include "viewer_fixture.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

// Adds to ViewerTest a log of the observed calls and a set of record lists that are freed after
// each test. Tests hand their lists to keep() and leave the viewer window to TearDown.
class PaneProps : public ViewerTest {
  protected:
    void SetUp() override {
        start(32);
        // Installed after start(), so calls made while starting up are not collected.
        SetCallObserver([this](std::string_view call) { calls.emplace_back(call); });
    }
    void TearDown() override {
        // The observer holds `this`, so it is removed first; otherwise a call made during the rest
        // of the teardown would still be appended to this fixture.
        SetCallObserver({});
        // The viewer goes before the lists, because its panes still refer to records in them.
        // Context is tested first, as it may be null here.
        if (Context && IsWindow(Context->viewerWindow)) DestroyWindow(Context->viewerWindow);
        for (HGLOBAL list : lists) GlobalFree(list);
        // These are globals that outlive the fixture, so a value set by one test would otherwise
        // change the sizes seen by the next.
        AcquiredImagePending = 0;
        SensorType = 0;
        PanoramicComparison = 0;
        ViewerTest::TearDown();
    }
    // The single pane, 400 x 300 with both scroll bars shown, and its client.
    HWND pane_with_bars(RECT& client) {
        open_viewer(400, 300);
        HWND single = pane(200);
        // open_viewer hides the bars. With them shown the client area is smaller than 400 x 300,
        // so tests compute their expectations from `client`.
        ShowScrollBar(single, SB_BOTH, TRUE);
        GetClientRect(single, &client);
        return single;
    }
    // Hands the list back, so a call can both register it for TearDown and use it.
    HGLOBAL keep(HGLOBAL list) {
        lists.push_back(list);
        return list;
    }
    std::vector<std::string> calls;
    std::vector<HGLOBAL> lists;
};

// One grey level is enough where only the size of an image or the life of its handle matters.
HGLOBAL flat_image(int width, int height) {
    return grey_image(width, height, [](int, int) { return 128; });
}

TEST_F(PaneProps, RecordFieldsReadBackAndAFailedLockGivesZeroAndWritesNothing) {
    HGLOBAL list = keep(record_list(3, [](RadioInfo& r, int i) {
        // Records 0 and 2 keep their zeros, so an accessor that reads the wrong record returns 0
        // instead of the expected value.
        if (i != 1) return;
        r.kind = 9;
        r.tooth[0] = '3';
        r.tooth[1] = '6';
        r.level = 77;
        r.archived = 1;
        r.panoramic = 1;
        r.turned_for_bitewings = 1;
        r.thumbnail = 0x111;
        r.working_image = 0x222;
        r.unfiltered_copy = 0x333;
        r.contrast = -12;
        r.brightness = 7;
        r.display_flags = 0x41;
        r.gamma = 140;
    }));
    struct Field {
        const char* name;
        // Wrapping the accessors in one function type lets the table mix plain functions with
        // lambdas that turn a handle into a number.
        std::function<long(HGLOBAL, int)> read;
        long value;
    };
    const std::vector<Field> fields{
        {"kind", GetRecordKind, 9},
        {"level", GetRecordLevel, 77},
        {"archived", IsRecordArchived, 1},
        {"panoramic", IsRecordPanoramic, 1},
        {"turned", IsTurnedForBitewing, 1},
        {"thumbnail", [](HGLOBAL l, int i) { return long(GetRecordThumbnail(l, i).value); }, 0x111},
        {"dib", [](HGLOBAL l, int i) { return long(GetRecordDib(l, i).value); }, 0x222},
        {"unfiltered", [](HGLOBAL l, int i) { return long(GetRecordUnfilteredDib(l, i).value); },
         0x333},
    };
    // Each accessor is read four ways: from the filled record, from its zero neighbour, from a
    // null list, and from index 3, the first one past a list of three.
    for (const Field& f : fields) {
        EXPECT_EQ(f.read(list, 1), f.value) << f.name;
        EXPECT_EQ(f.read(list, 0), 0) << f.name << " of another record";
        EXPECT_EQ(f.read(HGLOBAL(), 1), 0) << f.name << " without a list";
        EXPECT_EQ(f.read(list, 3), 0) << f.name << " past the list";
    }
    // The tooth is two characters with no terminator, which is why the strings here are built with
    // an explicit length of 2.
    char tooth[2]{'x', 'x'};
    EXPECT_EQ(GetRecordTooth(list, 1, tooth), 1);
    EXPECT_EQ(std::string(tooth, 2), "36");
    int c = 99, b = 99, fl = 99, g = 99;
    EXPECT_NE(GetImageAdjustments(list, 1, &c, &b, &fl, &g), 0);
    EXPECT_EQ((std::vector<int>{c, b, fl, g}), (std::vector<int>{-12, 7, 0x41, 140}));

    EXPECT_EQ(SetTurnedForBitewing(list, 1, 0), 1);
    EXPECT_EQ(IsTurnedForBitewing(list, 1), 0);
    EXPECT_NE(SetImageAdjustments(list, 1, 5, -6, 0x02, 90), 0);
    GetImageAdjustments(list, 1, &c, &b, &fl, &g);
    EXPECT_EQ((std::vector<int>{c, b, fl, g}), (std::vector<int>{5, -6, 0x02, 90}));

    // Failed locks: nothing read into the outputs, nothing written.
    const auto before = block_bytes(list);
    // 99 differs from all four stored values (5, -6, 2 and 90), so even a partial write to the
    // outputs would show.
    c = b = fl = g = 99;
    char untouched[2]{'x', 'y'};
    EXPECT_EQ(GetImageAdjustments(list, 3, &c, &b, &fl, &g), 0);
    EXPECT_EQ(GetImageAdjustments(HGLOBAL(), 0, &c, &b, &fl, &g), 0);
    EXPECT_EQ((std::vector<int>{c, b, fl, g}), (std::vector<int>{99, 99, 99, 99}));
    EXPECT_EQ(GetRecordTooth(list, 3, untouched), 0);
    EXPECT_EQ(std::string(untouched, 2), "xy");
    EXPECT_EQ(SetImageAdjustments(list, 3, 1, 1, 1, 1), 0);
    // Index -1 covers the other side of the range, before the first record.
    EXPECT_EQ(SetTurnedForBitewing(list, -1, 1), 0);
    EXPECT_EQ(SetTurnedForBitewing(HGLOBAL(), 0, 1), 0);
    // Comparing the whole block also catches a rejected write that landed in some other record.
    EXPECT_EQ(block_bytes(list), before);
}

// Runs the same accessors twice, first on a pane without a list, where they return 0, then after
// SetPaneRecord, where the settings must arrive in the record the pane shows.
TEST_F(PaneProps, PaneAccessorsNeedAWindowWithAList) {
    open_viewer();
    HWND single = pane(200);
    HGLOBAL list{};
    int index = 5;
    EXPECT_EQ(GetPaneRecord(single, &list, &index), 0);
    // A failed lookup still writes the output: the index goes from 5 to 0.
    EXPECT_EQ(index, 0);
    // An arbitrary number that stands for no window must be refused just like a pane without a
    // record.
    EXPECT_EQ(GetPaneRecord(HWND(0x7777), &list, &index), 0);
    EXPECT_EQ(SetMeasureMode(single, 1), 0);
    EXPECT_EQ(IsMeasureMode(single), 0);
    const RECT r{1, 2, 3, 4};
    EXPECT_EQ(SetZoomRect(single, &r, 1), 0);

    HGLOBAL records = keep(record_list(2));
    // Record 1 is used rather than record 0, so that the check on record 0 below can prove that
    // the mode was written to the shown record alone.
    ASSERT_EQ(SetPaneRecord(single, records, 1), 1);
    EXPECT_EQ(GetPaneRecord(single, &list, &index), 1);
    EXPECT_EQ(list, records);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(SetMeasureMode(single, 1), 1);
    EXPECT_EQ(SetZoomFrameShown(single, 1), 1);
    // The last argument picks the rectangle: 1 is the one in window coordinates, 0 the one in
    // image coordinates. They are stored apart, so zoom_window[2] is the right edge 3 and
    // zoom_image[1] is the top edge 20.
    SetZoomRect(single, &r, 1);
    const RECT image{10, 20, 30, 40};
    SetZoomRect(single, &image, 0);
    const RadioInfo stored = read_record(records, 1);
    EXPECT_EQ(long{stored.measure_mode}, 1);
    EXPECT_EQ(long{stored.zoom_frame_shown}, 1);
    EXPECT_EQ(long{stored.zoom_window[2]}, 3);
    EXPECT_EQ(long{stored.zoom_image[1]}, 20);
    EXPECT_EQ(long{read_record(records, 0).measure_mode}, 0);
    RECT back{};
    // The return value tells whether the zoom is on, not whether the rectangle was filled: it is 0
    // here, yet the stored right edge 30 comes back.
    EXPECT_EQ(GetZoomRect(single, &back, 0), 0); // the zoom is not on
    EXPECT_EQ(back.right, 30);

    // The loupe calls take no pane, so this is one setting and not a field of a record.
    EXPECT_EQ(IsLoupeOn(), 0);
    EXPECT_EQ(SetLoupeOn(1), 1);
    EXPECT_EQ(IsLoupeOn(), 1);
}

// Follows two records through two panes to pin down when images are freed. Moving a record to
// another pane keeps its images; replacing it in its pane, or emptying the pane, frees them and
// clears the handles in the record.
TEST_F(PaneProps, SetPaneRecordMovesRecordsBetweenPanesAndFreesFullSizeImages) {
    open_viewer();
    HWND single = pane(200), first = pane(190);
    HGLOBAL dib0 = flat_image(8, 8), copy0 = flat_image(8, 8), dib1 = flat_image(8, 8);
    HGLOBAL list = keep(record_list(2, [&](RadioInfo& r, int i) {
        // Nine bytes are the eight characters of the name and its terminator.
        std::memcpy(r.base_name, i ? "R0000002" : "R0000001", 9);
        r.working_image = (i ? dib1 : dib0).value;
        if (i == 0) r.unfiltered_copy = copy0.value;
    }));

    // A null list is refused with 0, unlike the list value 1 used at the end, which empties the
    // pane and returns 1.
    EXPECT_EQ(SetPaneRecord(single, HGLOBAL(), 0), 0);
    EXPECT_EQ(SetPaneRecord(HWND(), list, 0), 0);

    ASSERT_EQ(SetPaneRecord(single, list, 0), 1);
    EXPECT_EQ(item_text(Context->viewerWindow, 105), "R0000001");
    EXPECT_EQ(SetPaneRecord(single, list, 0), 1); // already shown: nothing freed
    EXPECT_EQ(GetRecordDib(list, 0), dib0);

    // A second pane takes the record: the first forgets it, the images stay.
    calls.clear();
    ASSERT_EQ(SetPaneRecord(first, list, 0), 1);
    HGLOBAL l;
    int i;
    EXPECT_EQ(GetPaneRecord(single, &l, &i), 0);
    EXPECT_EQ(GetRecordDib(list, 0), dib0);
    // The log was cleared just before the move, so an entry from an earlier SetPaneRecord cannot
    // satisfy this check.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DetachRadioFromStatus 0"), calls.end());

    // Another record in that pane: the previous record's images are freed.
    ASSERT_EQ(SetPaneRecord(first, list, 1), 1);
    EXPECT_EQ(GetRecordDib(list, 0), HGLOBAL());
    EXPECT_EQ(GetRecordUnfilteredDib(list, 0), HGLOBAL());
    // The record's fields being zero would not prove that the memory was released; a size of 0 for
    // the old handles does.
    EXPECT_EQ(GlobalSize(dib0), 0u);
    EXPECT_EQ(GlobalSize(copy0), 0u);
    EXPECT_EQ(item_text(Context->viewerWindow, 105), "R0000002");

    // List 1: no record; the captions empty, record 1's image freed.
    ASSERT_EQ(SetPaneRecord(first, HGLOBAL(1), 0), 1);
    EXPECT_EQ(GetPaneRecord(first, &l, &i), 0);
    EXPECT_EQ(GetRecordDib(list, 1), HGLOBAL());
    EXPECT_EQ(item_text(Context->viewerWindow, 105), "");
}

TEST_F(PaneProps, EachPaneFillsItsOwnCaptionItems) {
    open_viewer();
    HGLOBAL list = keep(record_list(1, [](RadioInfo& r, int) {
        std::memcpy(r.base_name, "R0000042", 9);
        // Fifteen bytes fill the field with ten characters and five blanks and no terminator. The
        // caption is expected without the trailing blanks.
        std::memcpy(r.text1, "Root canal     ", 15);
    }));
    struct Case {
        int pane, tooth, date, texts, file;
    };
    // Panes 200, 190 and 801 share one set of caption items, and 191 and 802 share another, while
    // 803 and 804 each have their own.
    for (const Case& c : std::vector<Case>{{200, 106, 103, 104, 105},
                                           {190, 106, 103, 104, 105},
                                           {801, 106, 103, 104, 105},
                                           {191, 286, 283, 280, 285},
                                           {802, 286, 283, 280, 285},
                                           {803, 108, 109, 107, 110},
                                           {804, 112, 113, 111, 114}}) {
        // Cleared first because several panes share items: the text left by the previous case
        // would otherwise pass for this one's.
        for (int id : {c.file, c.texts}) SetDlgItemText(Context->viewerWindow, id, "");
        ASSERT_EQ(SetPaneRecord(pane(c.pane), list, 0), 1);
        EXPECT_EQ(item_text(Context->viewerWindow, c.file), "R0000042") << c.pane;
        EXPECT_EQ(item_text(Context->viewerWindow, c.texts), "Root canal") << c.pane;
        // Empties the pane, so the next case starts with a record that no pane shows.
        SetPaneRecord(pane(c.pane), HGLOBAL(1), 0);
    }
}

// The table covers the default pane of each mode and the effect of a mark; the rest of the test
// moves the mark among the bitewing panes of mode 2.
TEST_F(PaneProps, ActivePanePerModeWithAndWithoutAMark) {
    EXPECT_EQ(GetActivePane(), HWND()); // no viewer
    open_viewer();
    struct Case {
        int mode;
        int marked; // 0: none
        int active; // 0: none
    };
    // Mode 0 answers 200 even if 190 is marked. Modes 1 and 2 fall back to 190 and 801 without a
    // mark and otherwise take the marked pane. Modes 4 and 6 have no active pane.
    for (const Case& c : std::vector<Case>{{0, 0, 200},
                                           {0, 190, 200},
                                           {1, 0, 190},
                                           {1, 191, 191},
                                           {2, 0, 801},
                                           {2, 803, 803},
                                           {4, 0, 0},
                                           {6, 0, 0}}) {
        // The mark is a window property and stays until removed, so a mark from an earlier case
        // would decide the next one.
        for (int id : pane_ids::kAll) RemoveProp(pane(id), MAKEINTATOM(pane_props::kActive));
        if (c.marked) SetPaneProp(pane(c.marked), pane_props::kActive, 1);
        Context->displayMode = static_cast<std::uint16_t>(c.mode);
        EXPECT_EQ(GetActivePane(), c.active ? pane(c.active) : HWND())
            << "mode " << c.mode << " marked " << c.marked;
    }

    Context->displayMode = 2;
    HGLOBAL list = keep(record_list(2));
    SetPaneRecord(pane(803), list, 1);
    EXPECT_EQ(FindBitewingPane(Context->viewerWindow, list, 1), pane(803));
    // The list alone is not enough for a match: pane 803 shows record 1, so record 0 is not found.
    EXPECT_EQ(FindBitewingPane(Context->viewerWindow, list, 0), HWND());
    ActivatePane(pane(802));
    EXPECT_EQ(GetActivePane(), pane(802));
    EXPECT_EQ(GetPaneProp(pane(803), pane_props::kActive), 0u);
    ActivateNextBitewingPane(pane(802));
    EXPECT_EQ(GetActivePane(), pane(803));
    HGLOBAL l;
    int i;
    EXPECT_EQ(GetActivePaneRecord(&l, &i), 1);
    EXPECT_EQ(i, 1);
    // The step starts from the pane passed in, not from the active one: 803 is active, but 804 is
    // given, and the last pane wraps round to 801.
    ActivateNextBitewingPane(pane(804));
    EXPECT_EQ(GetActivePane(), pane(801));
}

TEST_F(PaneProps, DefaultImageSizeByPendingImageComparisonAndSensor) {
    struct Case {
        int acquired_width, acquired_height, panoramic_comparison, mode, sensor;
        int width, height;
    };
    // An acquired size of 1000 x 800 is returned as it is, even with the comparison on. Smaller
    // ones still steer the result: sensor 8 gives 560 x 416 after 300 x 200, but 384 x 480 after
    // 160 x 200. Without an acquired size, the comparison flag, the mode and the sensor decide.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0, 6, 384, 480},
                                           {1000, 800, 1, 1, 8, 1000, 800},
                                           {300, 200, 0, 0, 8, 560, 416},
                                           {0, 0, 1, 1, 8, 2505, 1536},
                                           {0, 0, 1, 0, 13, 400, 720},
                                           {160, 200, 0, 0, 8, 384, 480},
                                           {0, 0, 0, 0, 7, 456, 684},
                                           {0, 0, 0, 0, 10, 456, 684},
                                           {0, 0, 0, 0, 12, 528, 816},
                                           {0, 0, 0, 0, 15, 528, 816}}) {
        Context->acquiredWidth = static_cast<std::int16_t>(c.acquired_width);
        Context->acquiredHeight = static_cast<std::int16_t>(c.acquired_height);
        PanoramicComparison = c.panoramic_comparison;
        Context->displayMode = static_cast<std::uint16_t>(c.mode);
        SensorType = c.sensor;
        // No viewer is opened in this test, so the size has to come from the context and the
        // globals alone.
        int w = 0, h = 0;
        GetDefaultImageSize(&w, &h);
        EXPECT_EQ(w, c.width) << c.acquired_width << " sensor " << c.sensor;
        EXPECT_EQ(h, c.height) << c.acquired_width << " sensor " << c.sensor;
    }
}

TEST_F(PaneProps, PaneImageSizeIsThePendingImageThenThePanesThenTheDefault) {
    open_viewer();
    HWND single = pane(200);
    int w, h;
    GetPaneImageSize(single, &w, &h);
    // Width and height are packed into one number to compare both at once, for example 300 x 200
    // as 300200. This is unambiguous while the height stays below 1000.
    EXPECT_EQ(w * 1000 + h, 384 * 1000 + 480);
    keep(show_image(single, flat_image(300, 200)));
    GetPaneImageSize(single, &w, &h);
    EXPECT_EQ(w * 1000 + h, 300 * 1000 + 200);
    HGLOBAL pending = flat_image(64, 48);
    // Setting the handle alone must change nothing; the image counts only once
    // AcquiredImagePending is set as well.
    Context->acquiredDib = pending;
    GetPaneImageSize(single, &w, &h);
    EXPECT_EQ(w * 1000 + h, 300 * 1000 + 200); // not pending yet
    AcquiredImagePending = 1;
    GetPaneImageSize(single, &w, &h);
    EXPECT_EQ(w * 1000 + h, 64 * 1000 + 48);
    // The context lets go of the image before it is freed, so that no later call finds a dead
    // handle there.
    Context->acquiredDib = HGLOBAL();
    GlobalFree(pending);
}

TEST_F(PaneProps, MappingsInFitAndScrollModesAndSmallImagesInTheirFrame) {
    RECT client;
    HWND single = pane_with_bars(client);
    const int cw = client.right, ch = client.bottom;

    Context->fitToPane = 1;
    POINT p{400, 300};
    ImageToWindowPoint(single, 800, 600, &p);
    // Fit mode scales by client size over image size in integer arithmetic. With a client 384
    // wide, x = 400 maps to 400 * 384 / 800 = 192.
    EXPECT_EQ(p.x, 400 * cw / 800);
    EXPECT_EQ(p.y, 300 * ch / 600);
    p = POINT{cw / 2, ch / 2};
    WindowToImagePoint(single, 800, 600, &p);
    // The way back rounds down too, so the expectation is the formula and not 400: with a client
    // 383 wide, 191 * 800 / 383 gives 398.
    EXPECT_EQ(p.x, cw / 2 * 800 / cw);
    EXPECT_EQ(p.y, ch / 2 * 600 / ch);

    Context->fitToPane = 0;
    // The ranges are set by hand to the part of the image that does not fit the client.
    SetScrollRange(single, SB_HORZ, 0, 800 - cw, FALSE);
    SetScrollRange(single, SB_VERT, 0, 600 - ch, FALSE);
    SetScrollPos(single, SB_HORZ, 120, FALSE);
    SetScrollPos(single, SB_VERT, 35, FALSE);
    // Scroll mode only subtracts the bar positions: 200 - 120 = 80 and 100 - 35 = 65 for the top
    // left corner. As nothing is scaled, the way back below is exact.
    RECT r{200, 100, 300, 150};
    ImageToWindowRect(single, 800, 600, &r);
    EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}),
              (std::vector<long>{80, 65, 180, 115}));
    WindowToImageRect(single, 800, 600, &r);
    EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}),
              (std::vector<long>{200, 100, 300, 150}));

    // A 240-pixel image in single mode: relative to the 160 x 200 frame at
    // (24, 30), whatever the fit setting.
    for (int fit : {0, 1}) {
        Context->fitToPane = fit;
        // The middle of the frame. The offset (80, 100) within it scales to 80 * 240 / 160 = 120
        // and 100 * 300 / 200 = 150, the middle of the image.
        p = POINT{24 + 80, 30 + 100};
        WindowToImagePoint(single, 240, 300, &p);
        EXPECT_EQ(p.x, 120);
        EXPECT_EQ(p.y, 150);
        ImageToWindowPoint(single, 240, 300, &p);
        EXPECT_EQ(p.x, 104);
        EXPECT_EQ(p.y, 130);
    }
    // The same image in comparison mode maps onto the pane.
    Context->displayMode = 1;
    Context->fitToPane = 1;
    // Read again, so that the expectation uses the client size as it is after the mode change.
    GetClientRect(single, &client);
    p = POINT{client.right / 2, 0};
    WindowToImagePoint(single, 240, 300, &p);
    EXPECT_EQ(p.x, client.right / 2 * 240 / client.right);
}

// These variants take the image size from a DIB instead of two numbers. With the bars at 100 and
// 50, image point (300, 200) lies at (200, 150) in the window, and mapping that back restores it.
TEST_F(PaneProps, ScrolledWindowMappingsFollowTheBars) {
    RECT client;
    HWND single = pane_with_bars(client);
    HGLOBAL dib = flat_image(800, 600);
    SetScrollRange(single, SB_HORZ, 0, 800 - client.right, FALSE);
    SetScrollPos(single, SB_HORZ, 100, FALSE);
    SetScrollRange(single, SB_VERT, 0, 600 - client.bottom, FALSE);
    SetScrollPos(single, SB_VERT, 50, FALSE);
    const POINT w = ImageToScrolledWindowPoint(single, POINT{300, 200}, dib);
    EXPECT_EQ(w.x, 200);
    EXPECT_EQ(w.y, 150);
    const POINT i = ScrolledWindowToImagePoint(single, w, dib);
    EXPECT_EQ(i.x, 300);
    EXPECT_EQ(i.y, 200);
    EXPECT_EQ(GetScrollSpan(single, SB_HORZ), 800 - client.right);
    // Without a DIB there is no image size to work with, and the result is the point (0, 0).
    const POINT none = ImageToScrolledWindowPoint(single, POINT{300, 200}, HGLOBAL());
    EXPECT_EQ(none.x + none.y, 0);
    GlobalFree(dib);
}

TEST_F(PaneProps, ZoomRectStartsInTheMiddleQuarterInFitScrollAndSmallFrames) {
    RECT client;
    HWND single = pane_with_bars(client);
    const int cw = client.right, ch = client.bottom;
    HGLOBAL list = keep(show_image(single, flat_image(800, 600)));
    // Argument 1 reads the rectangle in window coordinates and 0 the one in image coordinates;
    // each start below is checked in one or both.
    auto rect_of = [&](int window) {
        RECT r{};
        GetZoomRect(single, &r, window);
        return std::vector<long>{r.left, r.top, r.right, r.bottom};
    };

    Context->fitToPane = 1;
    StartZoomRect(single);
    EXPECT_EQ(IsZoomRectOn(single), 1);
    EXPECT_EQ(IsZoomFrameShown(single), 1);
    EXPECT_EQ(rect_of(1), (std::vector<long>{cw / 4, ch / 4, cw / 4 + cw / 2, ch / 4 + ch / 2}));
    // A quarter of 800 x 600 is (200, 150), and half the size added to it gives (600, 450). These
    // numbers do not depend on the client size.
    EXPECT_EQ(rect_of(0), (std::vector<long>{200, 150, 600, 450}));
    StopZoomRect(single);
    EXPECT_EQ(IsZoomRectOn(single), 0);

    Context->fitToPane = 0;
    SetScrollRange(single, SB_HORZ, 0, 800 - cw, FALSE);
    SetScrollRange(single, SB_VERT, 0, 600 - ch, FALSE);
    SetScrollPos(single, SB_HORZ, 100, FALSE);
    SetScrollPos(single, SB_VERT, 40, FALSE);
    StartZoomRect(single);
    // Window and image pixels are the same size here, so the image rectangle is the window
    // rectangle moved by the scroll positions 100 and 40.
    EXPECT_EQ(rect_of(0), (std::vector<long>{cw / 4 + 100, ch / 4 + 40, cw / 4 + 100 + cw / 2,
                                             ch / 4 + 40 + ch / 2}));
    StopZoomRect(single);

    // A 240-pixel image in single mode: the skin frame less 2, offset to
    // the small image's frame.
    SetPaneDib(single, flat_image(240, 300));
    Context->fitToPane = 1;
    StartZoomRect(single);
    EXPECT_EQ(rect_of(1), (std::vector<long>{40 + 24, 50 + 30, 40 + 24 + 81, 50 + 30 + 101}));
    // The corner (40, 50) within the frame scales by 240 / 160 and 300 / 200 to (60, 75). The
    // image rectangle is exactly half the image, 120 x 150, although the window one is 81 x 101
    // and not 80 x 100.
    EXPECT_EQ(rect_of(0), (std::vector<long>{60, 75, 180, 225}));
    StopZoomRect(single);

    // Narrower than 160: no zoom.
    SetZoomFrameShown(single, 0);
    SetPaneDib(single, flat_image(150, 300));
    StartZoomRect(single);
    EXPECT_EQ(IsZoomRectOn(single), 0);
    // The flag was cleared before this attempt, so it must still be 0 if the start did nothing.
    EXPECT_EQ(IsZoomFrameShown(single), 0);
    (void)list;
}

// Copies the segments into a movable block, the form in which a record refers to them. The caller
// owns the block until something frees it through a record.
HGLOBAL segments(std::vector<MeasureSegment> list) {
    HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, list.size() * sizeof(MeasureSegment));
    std::memcpy(GlobalLock(block), list.data(), list.size() * sizeof(MeasureSegment));
    GlobalUnlock(block);
    return block;
}

TEST_F(PaneProps, MeasurementsFollowEachTurnAndAreFreed) {
    open_viewer();
    HWND single = pane(200);
    // The fifth value agrees with the length of the segment: 90 across and 30 down is about 94.9,
    // rounded to 95.
    HGLOBAL block = segments({{10, 20, 100, 50, 95}});
    HGLOBAL list = keep(show_image(single, flat_image(400, 300)));
    // The handle, the flag and the count are set together, since they describe the same block.
    edit_record(list, 0, [&](RadioInfo& r) {
        r.segments = block.value;
        r.has_segments = 1;
        r.segment_count = 1;
        r.measure_mode = 1;
    });
    TransformMeasurements(single, 0, 0); // mirror: x only
    // Mirroring replaces x by the width minus x: 400 - 10 = 390 and 400 - 100 = 300.
    EXPECT_EQ(first_segment(block), (std::vector<long>{390, 20, 300, 50}));
    // A second mirror undoes the first, so the half turn starts from the original points.
    TransformMeasurements(single, 0, 0);
    TransformMeasurements(single, 1, 0); // half turn
    // Both axes are reversed: x as for the mirror, y as 300 - 20 = 280 and 300 - 50 = 250.
    EXPECT_EQ(first_segment(block), (std::vector<long>{390, 280, 300, 250}));
    TransformMeasurements(single, 1, 0);

    // A counter-clockwise quarter turn: the image becomes 300 x 400.
    SetPaneDib(single, flat_image(300, 400));
    TransformMeasurements(single, 0, 1);
    // The old y becomes x, and the new y is 400, the height of the turned image, minus the old x:
    // (10, 20) goes to (20, 390). The turned image therefore has to be in the pane before the
    // call.
    EXPECT_EQ(first_segment(block), (std::vector<long>{20, 390, 50, 300}));
    // A clockwise one from the original: (0, 1) then (1, 0).
    const MeasureSegment original{10, 20, 100, 50, 95};
    // A quarter turn does not undo itself when repeated, so the starting points are written back
    // into the block directly.
    std::memcpy(GlobalLock(block), &original, sizeof original);
    GlobalUnlock(block);
    TransformMeasurements(single, 0, 1);
    TransformMeasurements(single, 1, 0);
    // The half turn is applied to the result of the quarter turn: (20, 390) becomes (300 - 20, 400
    // - 390) = (280, 10).
    EXPECT_EQ(first_segment(block), (std::vector<long>{280, 10, 250, 100}));

    // The record has been in measure mode since the edit above. The call must free the block,
    // clear everything that referred to it and leave the mode.
    ClearMeasurementsIfMeasuring(single);
    const RadioInfo r = read_record(list, 0);
    EXPECT_EQ(long{r.segments}, 0);
    EXPECT_EQ(long{r.has_segments}, 0);
    EXPECT_EQ(long{r.segment_count}, 0);
    EXPECT_EQ(long{r.measure_mode}, 0);
    EXPECT_EQ(GlobalSize(block), 0u);
}

// Each list box item refers to a record through a small block of its own, which holds the list's
// value and the index.
HGLOBAL ref_block(HGLOBAL list, int index) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(RadioRef));
    const RadioRef ref{list.value, index};
    std::memcpy(GlobalLock(block), &ref, sizeof ref);
    GlobalUnlock(block);
    return block;
}

TEST_F(PaneProps, TheSeriesListOfTheToothBrowserFollowsTheRecord) {
    HGLOBAL list = keep(record_list(4));
    HWND browser = make_window("StandinBrowser", DefWindowProc, 0, 0, 200, 200);
    HWND boxes[2];
    std::vector<HGLOBAL> refs;
    // Both boxes get the same items, but only 113 is created visible, which lets the test see
    // which of the two is updated.
    for (int b = 0; b < 2; ++b) {
        boxes[b] =
            CreateWindowEx(0, "LISTBOX", "", WS_CHILD | (b ? 0 : WS_VISIBLE), 0, 0, 100, 40,
                           browser, HMENU(b ? 117u : 113u), GetModuleHandle(nullptr), nullptr);
        // The first item carries -1 instead of a reference, so a record sits one place below its
        // index: record 2 is item 3.
        for (int i : {-1, 0, 1, 2, 3}) {
            const LRESULT item =
                SendMessage(boxes[b], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
            HGLOBAL ref = i < 0 ? HGLOBAL() : ref_block(list, i);
            // Collected here because the boxes hold only the handle values; the blocks are freed
            // once the browser is gone.
            if (ref) refs.push_back(ref);
            SendMessage(boxes[b], LB_SETITEMDATA, static_cast<WPARAM>(item),
                        i < 0 ? LPARAM(-1) : static_cast<LPARAM>(ref.value));
        }
    }
    Context->toothBrowserWindow = browser;
    SelectInSeriesList(list, 2);
    EXPECT_EQ(SendMessage(boxes[0], LB_GETCURSEL, 0, 0), 3);
    // The item must also be scrolled into view; the box is only 40 pixels high, so item 3 can
    // become the top one.
    EXPECT_EQ(SendMessage(boxes[0], LB_GETTOPINDEX, 0, 0), 3);
    SelectInSeriesList(list, 7); // no such record: left as it is
    EXPECT_EQ(SendMessage(boxes[0], LB_GETCURSEL, 0, 0), 3);
    // With 113 hidden the selection goes to 117, although that box is never shown itself. Record 0
    // is item 1 there, and 113 keeps its old selection.
    ShowWindow(boxes[0], SW_HIDE);
    SelectInSeriesList(list, 0);
    EXPECT_EQ(SendMessage(boxes[1], LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(boxes[0], LB_GETCURSEL, 0, 0), 3);
    // Cleared before the window is destroyed, so the context does not keep a handle to a dead
    // window.
    Context->toothBrowserWindow = HWND();
    DestroyWindow(browser);
    for (HGLOBAL ref : refs) GlobalFree(ref);
}

TEST_F(PaneProps, GammaAndContrastTextsUnderFrenchAndUsSeparators) {
    StandinPalette& palette = open_palette();
    // Item 102 supplies the word that item 112 is expected to show when contrast and brightness
    // are both zero.
    SetDlgItemText(palette.window, 102, "Normal");
    struct Case {
        const char* separator;
        int gamma;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{",", 100, "G 1,00"},
                                           {",", 85, "G 0,85"},
                                           {".", 100, "G 1.00"},
                                           {".", 240, "G 2.40"}}) {
        // The order matters: the new separator is written, the remembered one is dropped, and only
        // then is the text built. Gamma is in hundredths and shown with two decimals, so 85 reads
        // 0,85 and 240 reads 2.40.
        WriteProfileString("Intl", "sDecimal", c.separator);
        ForgetDecimalSeparator();
        ShowGammaValue(palette.window, c.gamma);
        EXPECT_EQ(item_text(palette.window, 124), c.text);
    }
    ShowContrastBrightness(palette.window, 12, -3);
    // The two amounts are separated by a tab, and a negative one keeps its sign.
    EXPECT_EQ(item_text(palette.window, 112), "C12\tL-3");
    ShowContrastBrightness(palette.window, 0, 0);
    EXPECT_EQ(item_text(palette.window, 112), "Normal");
    // A null value removes the entry, and forgetting the separator again keeps the last case from
    // reaching later tests.
    WriteProfileString("Intl", "sDecimal", nullptr);
    ForgetDecimalSeparator();
    // TearDown destroys only the viewer, so the palette has to be closed here.
    DestroyWindow(palette.window);
}

} // namespace

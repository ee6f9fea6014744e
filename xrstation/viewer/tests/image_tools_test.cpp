// Image tool commands as sequences on the viewer's active pane: filters and
// their unfiltered copy, the refilter of a record kept filtered, the turns
// with their orientation code, measurements and scroll positions, the
// resets, the default adjustments and the adjustments kept in the file.
#include <cstring>
#include <string>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "orientation.h"
#include "pane_fixture.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "preferences.h"
#include "radfiles/radfiles.h"
#include "radio_info.h"
#include "radio_records.h"
#include "settings_store.h"
#include "viewer_modes.h"
#include "viewer_window.h"
#include "win/memory.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "window_fixture.h"
#include "workstation_context.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

using namespace viewer_test;
using namespace radio_info;

namespace {

// The products give a ramp, and the xor and the wrap at 256 break it up so that a filter has
// something to change. At (10, 3) the sum is 70 + 39 + 9 = 118.
HGLOBAL pattern_image(int width, int height) {
    return grey_image(width, height, [](int x, int y) { return (x * 7 + y * 13 + (x ^ y)) & 255; });
}

// Compares the whole memory blocks, so a difference in the header or colour table counts as much
// as one in the pixels.
bool same_pixels(HGLOBAL a, HGLOBAL b) {
    return block_bytes(a) == block_bytes(b);
}

// Every list a test shows goes into `lists`, which frees it at the end. record() and dib() read
// the last one, so they need a show() or a push_back before them.
class ImageTools : public ViewerWindowTest {
  protected:
    void SetUp() override { open(32); }
    // The images go first, because their handles are found through the lists. The lists go next,
    // and the window fixture last.
    void TearDown() override {
        if (Context && IsWindow(Context->viewerWindow)) {
            for (int id : pane_ids::kAll) {
                HWND p = GetDlgItem(viewer, id);
                HGLOBAL list;
                int index;
                if (GetPaneRecord(p, &list, &index)) {
                    if (HGLOBAL u = GetRecordUnfilteredDib(list, index)) GlobalFree(u);
                    if (HGLOBAL d = GetRecordDib(list, index)) GlobalFree(d);
                    if (HGLOBAL t = GetRecordThumbnail(list, index)) GlobalFree(t);
                    // The handles are cleared once their blocks are freed, so a second pane on the
                    // same record finds zeros and frees nothing twice.
                    edit_record(list, index, [](RadioInfo& r) {
                        r.working_image = r.unfiltered_copy = r.thumbnail = 0;
                    });
                    // The pane must let go of the list before the loop below frees it.
                    SetPaneRecord(p, HGLOBAL(1), 0);
                }
            }
        }
        for (HGLOBAL list : lists) GlobalFree(list);
        ViewerWindowTest::TearDown();
    }
    // A record of its own list holding `image`, shown in the active pane.
    HGLOBAL show(HGLOBAL image, const std::function<void(RadioInfo&)>& edit = {}) {
        // The active pane is asked for on each call, so a mode change before show() is followed.
        // `edit` runs after the image is set and may override it. From here on TearDown frees the
        // image if the record is still shown.
        HWND p = GetActivePane();
        lists.push_back(record_list(1, [&](RadioInfo& r, int) {
            r.working_image = image.value;
            if (edit) edit(r);
        }));
        SetPaneRecord(p, lists.back(), 0);
        return lists.back();
    }
    // The viewer and the palette are read at each call, so a viewer reopened within a test is the
    // one that gets the command.
    void run(int command) { RunImageTool(viewer, Context->paletteWindow, command); }
    RadioInfo record() const { return read_record(lists.back(), 0); }
    HGLOBAL dib() const { return GetRecordDib(lists.back(), 0); }

    std::vector<HGLOBAL> lists;
};

TEST_F(ImageTools, AnyFilterPressedAgainGivesTheUnfilteredImageBack) {
    HGLOBAL original = pattern_image(320, 240);
    // Cloned before any command runs, since the record's own image is what the filters change.
    HGLOBAL expected = CloneDib(original);
    show(original);

    run(122); // unsharp mask
    HGLOBAL unsharp = CloneDib(expected);
    ASSERT_TRUE(UnsharpDib(unsharp, 6)) << "radius 0 counts as 6";
    EXPECT_TRUE(same_pixels(dib(), unsharp));
    EXPECT_EQ(record().display_flags & kFlagFiltered, kFlagFiltered);
    EXPECT_TRUE(same_pixels(GetRecordUnfilteredDib(lists.back(), 0), expected));

    run(123); // another filter removes the first
    EXPECT_TRUE(same_pixels(dib(), expected));
    EXPECT_EQ(record().display_flags & kFlagFiltered, 0);

    // The filtered flag is clear again, so the same command now filters. The result must come from
    // the restored pixels, not from the unsharp ones.
    run(123); // the relief, this time
    HGLOBAL relief = CloneDib(expected);
    ASSERT_TRUE(ReliefDib(relief));
    EXPECT_TRUE(same_pixels(dib(), relief));
    EXPECT_EQ(record().display_flags & kFlagFiltered, kFlagFiltered);

    // 323: the unfiltered image back, only the orientation bits kept.
    edit_record(lists.back(), 0, [](RadioInfo& r) {
        // Added to the filtered flag the relief left set. The mirror bit is set by hand without
        // turning any pixels, so the image can still be compared with the unturned clone.
        r.display_flags |= kFlagNegative | kFlagMirror | kFlagEqualised;
        r.contrast = 30;
        r.brightness = -20;
        r.gamma = 180;
    });
    // Unlike command 102, which leaves gamma alone, this one also puts gamma back to 100.
    run(323);
    EXPECT_TRUE(same_pixels(dib(), expected));
    EXPECT_EQ(int{record().display_flags}, kFlagMirror);
    EXPECT_EQ(int{record().contrast}, 0);
    EXPECT_EQ(int{record().brightness}, 0);
    EXPECT_EQ(int{record().gamma}, 100);
    for (HGLOBAL b : {expected, unsharp, relief}) GlobalFree(b);
}

TEST_F(ImageTools, LargeImageFilterOnlyFrom900Pixels) {
    // 899 is one pixel short of the limit. The height is below it too, so this case does not tell
    // which side decides.
    show(pattern_image(899, 500));
    // Kept as bytes, because a handle would show any change made in place and always compare
    // equal.
    const auto before = block_bytes(dib());
    run(325);
    EXPECT_EQ(block_bytes(dib()), before);
    EXPECT_EQ(record().display_flags & kFlagFiltered, 0);
    EXPECT_FALSE(GetRecordUnfilteredDib(lists.back(), 0)) << "no copy made";
}

// Opening the viewer on a record kept filtered shows its unfiltered pixels
// and filters them again, with the filter of the image's size.
TEST_F(ImageTools, RecordKeptFilteredIsFilteredAgainOnOpening) {
    struct Case {
        int width, height;
        bool large;
    };
    for (const Case& c : {Case{800, 600, false}, Case{1000, 800, true}}) {
        SCOPED_TRACE(c.width);
        // The viewer from SetUp, or from the round before, has to go first, as the refilter
        // happens only on opening.
        OpenViewer(0, ToolWindowParent, 0);
        HGLOBAL unfiltered = pattern_image(c.width, c.height);
        // A flat grey of 7 stands in the working image, so a match below proves that the pixels
        // came from the unfiltered copy.
        HGLOBAL working = grey_image(c.width, c.height, [](int, int) { return 7; });
        HGLOBAL list = record_list(1, [&](RadioInfo& r, int) {
            r.working_image = working.value;
            r.unfiltered_copy = unfiltered.value;
            r.display_flags = kFlagFiltered | kFlagNegative;
        });
        lists.push_back(list);
        Context->viewerInitIndex = 0;
        viewer = OpenViewer(1, ToolWindowParent, static_cast<LPARAM>(list.value));
        ASSERT_TRUE(viewer);
        // Must be checked before the queue is pumped: the filtered flag is off only between the
        // opening and the posted filter, which sets it again.
        EXPECT_EQ(int{read_record(list, 0).display_flags}, kFlagNegative) << "shown unfiltered";
        zw::test::pump(); // the palette runs the posted filter
        // Cloned after the refilter, so the unfiltered block must still be allocated and unchanged
        // by then.
        HGLOBAL expected = CloneDib(unfiltered);
        if (c.large)
            ThresholdUnsharpDib(expected, 8, 5, 3);
        else
            UnsharpDib(expected, 6);
        EXPECT_TRUE(same_pixels(GetRecordDib(list, 0), expected));
        EXPECT_EQ(int{read_record(list, 0).display_flags}, kFlagFiltered | kFlagNegative);
        GlobalFree(expected);
    }
}

TEST_F(ImageTools, QuarterTurnNeedsMoreThan160By200AndNotTheBitewings) {
    // Exactly at both limits, which is not enough: the sides must be larger than 160 and 200.
    show(marked_image(160, 200));
    run(110);
    EXPECT_EQ(size_text(dib()), "160x200");
    EXPECT_EQ(int{record().orientation}, 0);

    // 300 x 240 is above both limits, so only the mode can refuse the turn here. It is set before
    // show() so that the image lands in that mode's active pane.
    SetViewerMode(viewer, 2);
    show(marked_image(300, 240));
    run(110);
    EXPECT_EQ(size_text(dib()), "300x240");
    EXPECT_EQ(int{record().orientation}, 0);
}

TEST_F(ImageTools, TurnsAndMirrorMoveImageThumbnailMeasurementsAndOrientation) {
    // A segment from (10, 20) to (100, 50) in a 400 x 300 image.
    const MeasureSegment segment{10, 20, 100, 50, 95};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof segment);
    std::memcpy(GlobalLock(block), &segment, sizeof segment);
    GlobalUnlock(block);
    HGLOBAL thumbnail = marked_image(80, 60);
    show(marked_image(400, 300), [&](RadioInfo& r) {
        r.thumbnail = thumbnail.value;
        r.segments = block.value;
        r.segment_count = 1;
        r.has_segments = 1;
    });
    // A third picture beside the image and the thumbnail: all of them must turn together, or
    // taking a filter off would bring back an unturned image.
    HGLOBAL unfiltered = marked_image(400, 300);
    SetPaneUnfilteredDib(GetActivePane(), unfiltered);

    // x becomes 400 - x and y stays: (10, 20) goes to (390, 20) and (100, 50) to (300, 50). The
    // points change inside the same block.
    run(127); // mirror
    EXPECT_EQ(marker_corner(dib()), "TR");
    EXPECT_EQ(marker_corner(GetRecordUnfilteredDib(lists.back(), 0)), "TR");
    EXPECT_EQ(marker_corner(GetRecordThumbnail(lists.back(), 0)), "TR");
    EXPECT_EQ(first_segment(block), (std::vector<long>{390, 20, 300, 50}));
    const int mirrored = record().orientation;
    EXPECT_NE(mirrored, 0);
    EXPECT_EQ(record().display_flags & kFlagMirror, kFlagMirror);

    // Both axes reverse: (390, 20) goes to (400 - 390, 300 - 20) = (10, 280), and (300, 50) to
    // (100, 250).
    run(302); // half turn
    EXPECT_EQ(marker_corner(dib()), "BL");
    EXPECT_EQ(first_segment(block), (std::vector<long>{10, 280, 100, 250}));

    // (x, y) becomes (y, 400 - x), with the width before the turn: (10, 280) goes to (280, 390)
    // and (100, 250) to (250, 300).
    run(110); // quarter turn counter-clockwise
    EXPECT_EQ(size_text(dib()), "300x400");
    EXPECT_EQ(size_text(GetRecordUnfilteredDib(lists.back(), 0)), "300x400");
    EXPECT_EQ(size_text(GetRecordThumbnail(lists.back(), 0)), "60x80");
    EXPECT_EQ(marker_corner(dib()), "BR");
    EXPECT_EQ(first_segment(block), (std::vector<long>{280, 390, 250, 300}));
    EXPECT_EQ(record().display_flags & kFlagQuarterTurn, kFlagQuarterTurn);
    // Flags follow the code: mirror then half turn is a flip, then a quarter.
    std::uint8_t flags = 0;
    // The expected bits are derived from the record's own orientation code, so the test fails if
    // code and flags drift apart.
    SetOrientationFlags(record().orientation, &flags);
    EXPECT_EQ(record().display_flags & (kFlagHalfTurn | kFlagMirror | kFlagQuarterTurn), flags);
}

TEST_F(ImageTools, MirrorAndHalfTurnMoveTheSinglePanesScrollPositions) {
    show(marked_image(400, 300));
    HWND p = GetActivePane();
    // The ranges come before the positions, because a position is clipped to the range. They
    // differ, so mixed-up axes would show.
    SetScrollRange(p, SB_HORZ, 0, 100, FALSE);
    SetScrollRange(p, SB_VERT, 0, 50, FALSE);
    SetScrollPos(p, SB_HORZ, 30, FALSE);
    SetScrollPos(p, SB_VERT, 10, FALSE);
    // Only the horizontal position is reflected in its range: 100 - 30 = 70.
    run(127);
    EXPECT_EQ(GetScrollPos(p, SB_HORZ), 70);
    EXPECT_EQ(GetScrollPos(p, SB_VERT), 10);
    // Both are reflected: 100 - 70 = 30 and 50 - 10 = 40.
    run(302);
    EXPECT_EQ(GetScrollPos(p, SB_HORZ), 30);
    EXPECT_EQ(GetScrollPos(p, SB_VERT), 40);
}

// 126 with the right button held asks; only Yes makes the adjustments the
// defaults of new images of the record's kind. Without it, gamma resets.
TEST_F(ImageTools, GammaResetOrDefaultsWithTheRightButton) {
    show(pattern_image(320, 240), [](RadioInfo& r) {
        r.gamma = 150;
        r.contrast = 12;
        r.brightness = -8;
        r.panoramic = 1;
    });
    // The button stays down over both runs, the one answered No and the one answered Yes. Each
    // answer is queued before its command, which needs it while it runs.
    zw::test::mouse_down(650, 520, zw::test::Button::Right);
    zw::ui::push_answer({IDNO});
    run(126);
    EXPECT_EQ(ReadSettingInt("Radios", "Glble_gamma_Pano"), 0);
    EXPECT_EQ(int{record().gamma}, 150) << "No changes nothing";
    zw::ui::push_answer({IDYES});
    run(126);
    zw::test::mouse_up(650, 520, zw::test::Button::Right);
    std::vector<zw::ui::Record> shown;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) shown.push_back(r);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "Do you want to save the adjustment parameters for future acquisitions ?");
    EXPECT_EQ(shown[0].flags & MB_YESNO, static_cast<std::uint32_t>(MB_YESNO));
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
             {"Glble_gamma_Pano", 150}, {"Glble_co_Pano", 12}, {"Glble_br_Pano", -8}})
        EXPECT_EQ(ReadSettingInt("Radios", key), value) << key;
    // The record is panoramic, so the keys of the other kind must stay unset.
    EXPECT_EQ(ReadSettingInt("Radios", "Glble_gamma_Intra"), 0);
    // The defaults in memory change along with the stored settings.
    EXPECT_EQ(int{Context->defaultAdjustments[3]}, 150);
    EXPECT_EQ(int{record().gamma}, 150);

    // With the button up the same command asks nothing and resets gamma alone; the contrast of 12
    // stays.
    run(126);
    EXPECT_EQ(int{record().gamma}, 100);
    EXPECT_EQ(int{record().contrast}, 12);
}

TEST_F(ImageTools, DisplaySwitchesToggleTheirFlagAndResetKeepsGamma) {
    show(pattern_image(320, 240), [](RadioInfo& r) {
        r.gamma = 150;
        r.contrast = 12;
    });
    const std::pair<int, int> switches[] = {{111, kFlagContrastBoost},
                                            {303, kFlagNegative},
                                            {306, kFlagFalseColour},
                                            {311, kFlagEqualised}};
    // The flags pile up from one command to the next, so each round looks only at its own bit.
    for (const auto& [command, flag] : switches) {
        run(command);
        EXPECT_EQ(record().display_flags & flag, flag) << command;
    }
    run(303);
    EXPECT_EQ(record().display_flags & kFlagNegative, 0);
    // Clears the three switches still on and the contrast, but keeps the gamma of 150.
    run(102);
    EXPECT_EQ(int{record().display_flags}, 0);
    EXPECT_EQ(int{record().contrast}, 0);
    EXPECT_EQ(int{record().gamma}, 150);
}

// With the preference on, every change is written into the record's file.
TEST_F(ImageTools, KeptAdjustmentsAreReadBackFromTheFile) {
    // The image is acquired rather than shown with show(), so that its record has a file. `lists`
    // stays empty, and the record is therefore asked from the active pane.
    acquire(pattern_image(320, 240));
    HGLOBAL list;
    int index;
    ASSERT_TRUE(GetActivePaneRecord(&list, &index));
    const std::string file = "C:\\VIEWSTORE\\XRAY\\42\\001.TIF";
    // Reads the file into a fresh block each time and copies the record out before freeing it, so
    // nothing in memory can pass for what was saved.
    auto read_back = [&] {
        HGLOBAL info = NewRadioInfo();
        EXPECT_EQ(TIFFGetInfoRadios(file.c_str(), info), 1);
        RadioInfo r{};
        std::memcpy(&r, GlobalLock(info), sizeof r);
        GlobalUnlock(info);
        GlobalFree(info);
        return r;
    };
    run(303); // preference off: the file keeps what it had
    EXPECT_EQ(read_back().display_flags & kFlagNegative, 0);

    Prefs.keep_adjustments = true;
    // The write carries the record's whole state, so the negative switched on while the preference
    // was off reaches the file as well.
    run(111);
    run(127);
    const RadioInfo r = read_back();
    EXPECT_EQ(r.display_flags & (kFlagNegative | kFlagContrastBoost | kFlagMirror),
              kFlagNegative | kFlagContrastBoost | kFlagMirror);
    EXPECT_EQ(int{r.orientation}, int{read_record(list, index).orientation});
}

} // namespace

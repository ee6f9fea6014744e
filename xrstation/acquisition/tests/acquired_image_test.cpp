// Taking an acquired image into the hand-over: the turns the jaw and the
// panel ask for on a small marked bitmap, the level byte, no image at all,
// and the kind the stored record gets.
#include <gtest/gtest.h>

#include <algorithm>

#include "acquired_image.h"
#include "acquisition.h"
#include "acquisition_config.h"
#include "dibkit/dib_toolkit.h"
#include "panel_fixture.h"
#include "store_globals.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace {

using acq_test::marked_pixels;
using acq_test::PanelTest;
using acq_test::Pixels;

// Hands small marked bitmaps to TakeAcquiredImage and compares what arrives in Context with the
// same turns made on plain pixel arrays. Context is both input and output: the extra-oral flag is
// read from it, and bitmap, size and level byte are left in it. Tests that take several images
// therefore free and clear the bitmap after each one. The last test checks the record kind, which
// AcquiredImageKind derives from the flag, sensor type, card and option.
class TakeImage : public PanelTest {};

// The extra-oral flag suppresses the half and quarter turns but not the mirror: 6x4 in portrait
// with HalfMirror gets a quarter turn without the flag and none with it.
TEST_F(TakeImage, TurnsAsTheOrientationJawAndExtraOralFlagAsk) {
    enum Turn { None, Half, Mirror, HalfMirror };
    const struct Case {
        int width, height, orientation;
        Turn turn;
        int extra_oral;
        bool quarter; // expected quarter turn
    } cases[] = {
        {6, 4, kOrientationAsIs, None, 0, false},
        {6, 4, kOrientationPortrait, None, 0, true},   // wide turned upright
        {4, 6, kOrientationPortrait, None, 0, false},  // already high
        {4, 6, kOrientationLandscape, None, 0, true},  // high turned to lie
        {6, 4, kOrientationLandscape, None, 0, false}, // already wide
        {5, 5, kOrientationPortrait, None, 0, false},  // square: never
        {4, 6, kOrientationAsIs, Half, 0, false},
        {4, 6, kOrientationAsIs, Mirror, 0, false},
        {6, 4, kOrientationPortrait, HalfMirror, 0, true},  // turns first, then the quarter
        {6, 4, kOrientationPortrait, HalfMirror, 1, false}, // extra-oral: mirror only
        {4, 6, kOrientationLandscape, Half, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " orientation " << c.orientation << " turn "
                     << c.turn << " extra-oral " << c.extra_oral);
        Context->acquiredExtraOral = c.extra_oral;
        const bool half = c.turn == Half || c.turn == HalfMirror;
        const bool mirror = c.turn == Mirror || c.turn == HalfMirror;
        EXPECT_EQ(
            TakeAcquiredImage(c.orientation, half, mirror, acq_test::marked_dib(c.width, c.height)),
            1);
        Pixels expected = marked_pixels(c.width, c.height);
        // The expected image is built as half turn, mirror, then quarter turn. A mirror and a
        // quarter turn give different pixels in the other order, so the sequence matters.
        if (half && !c.extra_oral) expected = acq_test::half_turned(expected);
        if (mirror) expected = acq_test::mirrored(expected);
        if (c.quarter) expected = acq_test::turned_counter_clockwise(expected);
        EXPECT_EQ(acq_test::pixels_of(Context->acquiredDib), expected);
        // A quarter turn swaps the sides: 6x4 must be reported as 4x6.
        EXPECT_EQ(static_cast<int>(Context->acquiredWidth), c.quarter ? c.height : c.width);
        EXPECT_EQ(static_cast<int>(Context->acquiredHeight), c.quarter ? c.width : c.height);
        GlobalFree(Context->acquiredDib);
        Context->acquiredDib = HGLOBAL();
    }
}

// The size is checked both in Context and in the bitmap's own header, as the two could disagree.
TEST_F(TakeImage, AWideSensorImageStandsUprightInPortrait) {
    EXPECT_EQ(TakeAcquiredImage(kOrientationPortrait, 0, 0, acq_test::marked_dib(600, 400)), 1);
    EXPECT_EQ(static_cast<int>(Context->acquiredWidth), 400);
    EXPECT_EQ(static_cast<int>(Context->acquiredHeight), 600);
    EXPECT_EQ(GetDibWidth(Context->acquiredDib), 400);
    EXPECT_EQ(GetDibHeight(Context->acquiredDib), 600);
}

// A null argument makes the bitmap already in Context the source, and it is still mirrored.
TEST_F(TakeImage, TheImageAlreadyHandedOverIsTakenWhenNoneIsGiven) {
    Context->acquiredDib = acq_test::marked_dib(6, 4);
    EXPECT_EQ(TakeAcquiredImage(kOrientationAsIs, 0, 1, HGLOBAL()), 1);
    EXPECT_EQ(acq_test::pixels_of(Context->acquiredDib), acq_test::mirrored(marked_pixels(6, 4)));
}

TEST_F(TakeImage, NoImageLeavesTheHandOverEmptyAndStillReadsTheLevel) {
    // Stale values are planted so that the zeros expected below prove a reset rather than
    // untouched fields.
    Context->acquiredWidth = 33;
    Context->acquiredHeight = 44;
    Context->levelByte = 9;
    EXPECT_EQ(TakeAcquiredImage(kOrientationPortrait, 1, 1, HGLOBAL()), 1);
    EXPECT_FALSE(Context->acquiredDib);
    EXPECT_EQ(static_cast<int>(Context->acquiredWidth), 0);
    EXPECT_EQ(static_cast<int>(Context->acquiredHeight), 0);
    EXPECT_EQ(static_cast<int>(Context->levelByte), 0) << "no plug-in: the preset, no level";
}

TEST_F(TakeImage, TheLevelBytePlugInWroteIsKeptRelativeTo128) {
    install("trophy32klink.DLL", acq_test::kFakeSensor);
    write_program_file("xray.cfg", "[Radios]\r\nRVGMODEL=2\r\nCARD=1\r\n");
    LoadAcquisitionConfig();
    // Guards the loop: with card mode off, the level would not show what the plug-in wrote.
    ASSERT_EQ(CardModeOn, 1);
    // 200-128 gives 72 and 128 gives 0; 5-128 is -123, which wraps to 133 in an unsigned byte.
    for (auto [written, kept] : {std::pair{200, 72}, {128, 0}, {5, 133}}) {
        fake_setting("SENSOR", "Level", std::to_string(written).c_str());
        TakeAcquiredImage(kOrientationAsIs, 0, 0, acq_test::marked_dib(4, 4));
        EXPECT_EQ(static_cast<int>(Context->levelByte), kept) << written;
        GlobalFree(Context->acquiredDib);
        Context->acquiredDib = HGLOBAL();
    }
}

TEST_F(TakeImage, ABlockThatIsNoBitmapIsLeftAsItIs) {
    // A block the toolkit cannot read: nothing turned, no size, kept for
    // the store to refuse.
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    EXPECT_EQ(TakeAcquiredImage(kOrientationPortrait, 1, 1, junk), 1);
    // The very same handle must remain, although both turn flags and portrait were asked for.
    EXPECT_EQ(Context->acquiredDib, junk);
    EXPECT_EQ(static_cast<int>(Context->acquiredWidth), 0);
    EXPECT_EQ(static_cast<int>(Context->acquiredHeight), 0);
}

// Extra-oral wins over the type: 15 gives 6 instead of 7. Card 4 gives 7 even with the option set,
// while on card 1 the option lifts type 2 from kind 1 to 2 and leaves type 1 at 1.
TEST_F(TakeImage, KindFollowsTheExtraOralFlagDeviceCardAndOption) {
    const struct Case {
        int extra_oral, type, card, option, kind;
    } cases[] = {
        {1, 15, 0, 0, 6}, {0, 1, 1, 0, 1},  {0, 2, 1, 0, 1},  {0, 2, 1, 1, 2}, {0, 1, 1, 1, 1},
        {0, 3, 4, 0, 7},  {0, 2, 4, 1, 7},  {0, 4, 0, 0, 2},  {0, 5, 0, 0, 2}, {0, 6, 0, 0, 3},
        {0, 14, 0, 0, 7}, {0, 15, 0, 0, 7}, {0, 16, 0, 0, 7},
    };
    for (const Case& c : cases) {
        // The kind has no parameters, so all four inputs are set anew for each row and none
        // carries over.
        Context->acquiredExtraOral = c.extra_oral;
        SensorType = c.type;
        CaptureCard = static_cast<std::int16_t>(c.card);
        Context->sensorOption = static_cast<std::int16_t>(c.option);
        EXPECT_EQ(AcquiredImageKind(), c.kind)
            << "type " << c.type << " card " << c.card << " option " << c.option;
    }
}

} // namespace

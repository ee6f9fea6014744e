// The workstation context's byte layout, printed field by field beside the
// offsets the acquisition side and the viewer address, so that a review
// sees the whole block at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "workstation_context_layout.h"

namespace {

// One row of the layout table: where the compiler really put a member, next to the offset expected
// of it. FIELD fills the rows and the test reads them in order, so the order of the initialisers
// in the macro has to match the order of the members here.
struct Field {
    // Points at a string literal made by the macro, so it stays valid for the whole run and
    // nothing has to free it.
    const char* name;
    std::size_t offset;
    // Added to the offset, this gives the place where the next row has to begin.
    std::size_t size;
    // Signed so that -1 can mean "none"; 0 is a real offset, used by sessionPatient, and is
    // checked like the others.
    long addressedAt; // the offset other parts use, -1 where none is given
};

// Builds one row from a member name. The name is turned into text and also handed to offsetof and
// sizeof, so the printed label can't drift from the member measured, and renaming or removing a
// member in the struct stops this table from compiling.
#define FIELD(f, at)                                                                               \
    Field {                                                                                        \
#f, offsetof(WorkstationContext, f), sizeof(WorkstationContext::f), at                     \
    }

// The rows must stand in ascending offset order and include the reserved members, because the test
// expects each row to start where the one before it ends. Dropping acquisitionReserved2726, for
// example, would make toothWindowClass fail, since the end of currentStillIndex would no longer
// meet it. A new member needs its row at the matching place.
const std::vector<Field>& fields() {
    // Built once, on the first call, and kept until the program ends, which is what makes
    // returning a reference valid.
    static const std::vector<Field> all = {
        FIELD(sessionPatient, 0),
        FIELD(acquisitionReserved4, -1),
        FIELD(xrayLists, 2324),
        FIELD(xrayCounts, 2452),
        FIELD(xrayUntoothedList, 2516),
        FIELD(xrayUntoothedCount, 2520),
        FIELD(stillLists, 2522),
        FIELD(stillCounts, 2650),
        FIELD(stillUntoothedList, 2714),
        FIELD(stillUntoothedCount, 2718),
        FIELD(currentStillList, 2720),
        FIELD(currentStillIndex, 2724),
        FIELD(acquisitionReserved2726, -1),
        FIELD(toothWindowClass, -1),
        FIELD(toothXrayWindows, 2742),
        FIELD(extraXrayWindow, 2870),
        FIELD(acquisitionReserved2874, -1),
        FIELD(toothVideoWindows, 2882),
        FIELD(extraVideoWindow, 3010),
        FIELD(viewerReserved3014, -1),
        FIELD(displayMode, 3022),
        FIELD(viewerReserved3024, -1),
        FIELD(dragOriginX, 3054),
        FIELD(dragOriginY, 3058),
        FIELD(currentRecordList, 3062),
        FIELD(currentRecordIndex, 3066),
        FIELD(acquiredDib, 3068),
        FIELD(acquiredWidth, 3072),
        FIELD(acquiredHeight, 3074),
        FIELD(displayLut, 3076),
        FIELD(greyWedgeClass, -1),
        FIELD(patientXrayFolder, 3344),
        FIELD(xrayNumberedFolder, 3600),
        FIELD(xrayArchiveFolder, 3856),
        FIELD(imageFolder, 4112),
        FIELD(imageNumberedFolder, 4368),
        FIELD(imageArchiveFolder, 4624),
        FIELD(fileMask, 4880),
        FIELD(fileExtension, 4882),
        FIELD(text225, -1),
        FIELD(text226, -1),
        FIELD(text227, -1),
        FIELD(text228, -1),
        FIELD(text229, -1),
        FIELD(text230, -1),
        FIELD(paneClass, -1),
        FIELD(viewerWindow, 4979),
        FIELD(viewerReserved4983, -1),
        FIELD(commandBarWindow, 5003),
        FIELD(commandBarSection, -1),
        FIELD(viewerReserved5019, -1),
        FIELD(acquisitionPanelWindow, 5023),
        FIELD(acquisitionPanelSection, 5027),
        FIELD(acquisitionReserved5035, -1),
        FIELD(paletteWindow, 5043),
        FIELD(reliefClass, -1),
        FIELD(statusSlotClass, -1),
        FIELD(viewerReserved5071, -1),
        FIELD(statusWindow, 5079),
        FIELD(freeLayoutWindow, 5083),
        FIELD(allImagesBrowserWindow, -1),
        FIELD(acquisitionReserved5091, -1),
        FIELD(toothBrowserWindow, 5119),
        FIELD(toothBrowserSection, -1),
        FIELD(viewerLayout, -1),
        FIELD(radiographyFilter, 5145),
        FIELD(acquisitionReserved5149, -1),
        FIELD(statusAssignmentsChanged, 5157),
        FIELD(smallImageFrame, 5161),
        FIELD(lastImagePos, -1),
        FIELD(skinHotSpots, -1),
        FIELD(viewerReserved5389, -1),
        FIELD(monitorLive, 5397),
        FIELD(sensorOption, 5401),
        FIELD(skinFrame, -1),
        FIELD(lastImageFrames, -1),
        FIELD(skinArea, -1),
        FIELD(bitmapLibrary, -1),
        FIELD(acquisitionReserved5503, -1),
        FIELD(toothPickerClass, -1),
        FIELD(toothPickerWindow, 5537),
        FIELD(toothPickerQuadrant, -1),
        FIELD(toothPickerTooth, -1),
        FIELD(fitToPane, 5545),
        FIELD(singleModeFit, 5549),
        FIELD(videoToothHistoryWindow, 5553),
        FIELD(acquisitionReserved5557, -1),
        FIELD(cameraWindowRect, 5591),
        FIELD(comparisonEquivalentSize, 5607),
        FIELD(reliefWindow, -1),
        FIELD(acquiredImported, -1),
        FIELD(unsharpRadius, -1),
        FIELD(largeFilterGain, -1),
        FIELD(largeFilterRadius, -1),
        FIELD(largeFilterThreshold, -1),
        FIELD(viewerReserved5644, -1),
        FIELD(printPage, 5863),
        FIELD(radiographSection, 6695),
        FIELD(stillSection, 6699),
        FIELD(gammaSteps, 6703),
        FIELD(acquiredExtraOral, 7089),
        FIELD(panoExpoData, 7093),
        FIELD(paletteEntries, 7197),
        FIELD(falseColourRgb, 8221),
        FIELD(savedSystemPalette, 9245),
        FIELD(animatedEntries, 10269),
        FIELD(cubeIndex, 10525),
        FIELD(appPalette, 10781),
        FIELD(viewerReserved10785, -1),
        FIELD(imageListProc, 11293),
        FIELD(acquisitionReserved11297, -1),
        FIELD(layoutMode, 11301),
        FIELD(tileThumbs, 11303),
        FIELD(acquisitionReserved11431, -1),
        FIELD(panoramicStrip, 11435),
        FIELD(panoramicStripCount, 11439),
        FIELD(acquisitionReserved11441, -1),
        FIELD(videoPanelWindow, 11447),
        FIELD(videoHistoryListProc, 11451),
        FIELD(storedStillWindow, 11455),
        FIELD(zoomWindow, 11459),
        FIELD(viewerReserved11463, -1),
        FIELD(viewerInitIndex, 11475),
        FIELD(viewerReserved11479, -1),
        FIELD(loupeMask, 11491),
        FIELD(loupeBitmap, 11495),
        FIELD(loupeFactor, 11499),
        FIELD(lastImageThumbs, -1),
        FIELD(lastImageSlot, -1),
        FIELD(loupeOn, -1),
        FIELD(mouseTracking, -1),
        FIELD(mousePoint, -1),
        FIELD(mouseLastPoint, -1),
        FIELD(viewerReserved11545, -1),
        FIELD(lastAddedList, 11799),
        FIELD(lastAddedIndex, 11803),
        FIELD(acquisitionReserved11807, -1),
        FIELD(pentagonWindow, 11815),
        FIELD(printFromZoomWindow, 11819),
        FIELD(levelByte, 11823),
        FIELD(viewerReserved11824, -1),
        FIELD(defaultAdjustments, 11828),
        FIELD(keepAdjustments, 11852),
        FIELD(printAnnotations, 11853),
        FIELD(acquisitionOrientation, 11857),
        FIELD(videoCompareLayout, 11861),
    };
    return all;
}

#undef FIELD

// Two independent checks run over the table: neighbours must touch, and members with a given
// offset must sit exactly there. A -1 row has only the first check of its own, but its addressed
// neighbours still confine it: currentStillIndex at 2724 and the two -1 rows after it must
// together fill the 18 bytes up to toothXrayWindows at 2742.
TEST(ContextLayout, EveryFieldInItsPlaceAndTheBlockCoveredWithoutGaps) {
    std::printf("%-26s %6s %6s %9s\n", "field", "offset", "size", "addressed");
    // Starts at 0, so the first row has to lie at the very beginning of the block.
    std::size_t next = 0;
    for (const Field& f : fields()) {
        // The row is printed before it is checked, and the EXPECT macros don't stop the test, so
        // the table comes out whole even when rows fail. Both branches use the same column widths
        // to keep it aligned.
        if (f.addressedAt >= 0)
            std::printf("%-26s %6zu %6zu %9ld\n", f.name, f.offset, f.size, f.addressedAt);
        else
            std::printf("%-26s %6zu %6zu %9s\n", f.name, f.offset, f.size, "-");
        // Catches compiler padding, a missing row and rows in the wrong order alike. With
        // xrayUntoothedCount at 2520 and stillLists at 2522, two bytes of alignment padding
        // between them would already fail here.
        EXPECT_EQ(f.offset, next) << f.name << " does not follow the field before it";
        // The cast keeps the comparison between two signed values; the guard has already ruled out
        // -1.
        if (f.addressedAt >= 0) EXPECT_EQ(static_cast<long>(f.offset), f.addressedAt) << f.name;
        // Continues from the row's actual end, not the expected one, so a single gap is reported
        // once here instead of at every later row. The fixed offsets after it would still fail.
        next = f.offset + f.size;
    }
    // The loop compares each row only with the one before, so it can't notice a row missing at the
    // end; this ties the end of the last row to the block's declared size.
    EXPECT_EQ(next, workstation_context::kSize);
}

} // namespace

// A stored radiograph painted in a patient tile of the other shape: turned
// in memory, and its file rewritten only when the workstation keeps display
// adjustments with the image.
#include <gtest/gtest.h>

#include <filesystem>

#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "free_layout_state.h"
#include "new_radiograph.h"
#include "orientation.h"
#include "patient_folders.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_listing.h"
#include "radio_records.h"
#include "../../tests/store_fixture.h"
#include "store_globals.h"
#include "tile_images.h"
#include "tile_windows.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/window.h"
#include "workstation_context.h"

namespace store_test {
namespace {

// Paints a stored landscape radiograph in a portrait tile and then reads the files again, to tell
// a turn held in memory from one written to disk. The fixture makes the tile by hand under the
// mouth window and calls PaintTile directly, so no layout dialog is needed. The tile refers to a
// record list and therefore has to be removed before that list is released.
class TileImageStore : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(SetPatientXrayFolders(42), 1);
        ASSERT_EQ(SetPatientImageFolders(42), 1);
        RegisterTileClass(Modules.program);
        FreeLayout = {};
        context_->layoutMode = 1;
    }
    void TearDown() override {
        CreateTileWindow(HWND(), 0, 0, 0, 0, 0); // the window and its slot
        FreeLayout = {};
        UnregisterTileClass(Modules.program);
        Prefs.keep_adjustments = false;
        StoreTest::TearDown();
    }
    // A portrait tile of the mouth window showing the record.
    void paint_in_portrait_tile(HGLOBAL list, int index) {
        const HWND tile = CreateWindow(kTileClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 60, mouth_,
                                       HMENU(), Modules.program, nullptr);
        ASSERT_TRUE(tile);
        // Entered as tile 0, so that the CreateTileWindow call with zeros can find and remove it.
        FreeLayout.tiles[0] = tile;
        SetTileImage(tile, list, index);
        HDC dc = GetDC(tile);
        PaintTile(tile, dc);
        ReleaseDC(tile, dc);
    }
};

TEST_F(TileImageStore, ATurnIsWrittenOnlyWhenAdjustmentsAreKept) {
    const int quarter = ComposeOrientation(0, orientation::kQuarterTurn);
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        release_index();
        Prefs.keep_adjustments = keep;
        // {0, 0} is tooth 11, whose records are the ones read below through xrayLists[0] and
        // xrays(0, 0).
        SelectedTooth = {0, 0};
        hand_over(grey_dib(64, 48));
        ASSERT_EQ(SaveNewRadiograph(radio_info::kKindIntraOral), 1);
        const HGLOBAL list = context_->xrayLists[0];
        // The new radiograph is the last of its tooth; in the second pass the first one may stand
        // before it.
        const int index = context_->xrayCounts[0] - 1;
        ASSERT_TRUE(list);
        paint_in_portrait_tile(list, index);

        const RadioInfo turned = xrays(0, 0).at(index);
        ASSERT_TRUE(turned.thumbnail) << "read from the file for the paint";
        // The stored image is 64 by 48, so a height above the width shows that the turn took
        // place.
        EXPECT_GT(GetDibHeight(HGLOBAL(turned.thumbnail)), GetDibWidth(HGLOBAL(turned.thumbnail)));
        EXPECT_EQ(turned.orientation, quarter);
        EXPECT_TRUE(turned.display_flags & radio_info::kFlagQuarterTurn);

        CreateTileWindow(HWND(), 0, 0, 0, 0, 0);
        release_index();
        // Loading again replaces the turned records in memory with what the files hold.
        ASSERT_EQ(LoadPatientRadiographs(), 1);
        int found = 0;
        for (const RadioInfo& stored : xrays(0, 0))
            if (stored.file_number == turned.file_number) {
                ++found;
                EXPECT_EQ(stored.orientation, keep ? quarter : 0) << "the file's record";
            }
        // Without this count the loop could match nothing and the test would still pass.
        EXPECT_EQ(found, 1);
    }
}

} // namespace
} // namespace store_test

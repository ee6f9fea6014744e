// Button 906 on a program-11 panoramic with its implant slices shown: the panoramic
// unit's library remakes the image for the two slice offsets, the timer
// stores it as a panoramic with its exposure data. Without the library,
// its ordinal or an 8-bit image, nothing changes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "acquisition.h"
#include "pano_driver.h"
#include "pane_fixture.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "radio_info.h"
#include "viewer.h"
#include "viewer_window.h"
#include "win/memory.h"
#include "win/user.h"
#include "window_fixture.h"
#include "workstation_context.h"
#include "xrres_ids.h"

using namespace viewer_test;

namespace {

// Sends the reprocess command to a viewer whose single pane shows a prepared panoramic, then
// checks the pending flag, the context and the stored record. SetUp turns the record into an
// implant panoramic and switches the slices on. The command leaves a new image waiting in the
// context, and a timer tick stores it. The slice switch, the library name and KVEX32_ANSWER
// outlive a test, so TearDown puts them back.
class PanoramicReprocess : public ViewerWindowTest {
  protected:
    void SetUp() override {
        open(32);
        unsetenv("KVEX32_ANSWER");
        HWND pane = GetDlgItem(viewer, pane_ids::kSingle);
        list = show_image(pane, marked_image(600, 300));
        make_implant_record(list, 11, 0);
        edit_record(list, 0, [](RadioInfo& r) {
            r.kind = radio_info::kKindPanoramic;
            r.panoramic = 1;
            r.slice_offset_mm[0] = 40;
            r.slice_offset_mm[1] = 120;
            r.exposure_data[20] = 11; // an implant program: the slices can show
        });
        ImplantSlicesOn = 1;
    }
    void TearDown() override {
        ImplantSlicesOn = 0;
        PanoramicLibraryName = "KVEX32.DLL";
        unsetenv("KVEX32_ANSWER");
        // The list is freed below. If the pane still points at it, its record is replaced first,
        // so that closing the viewer does not meet a freed block. After a successful store the
        // pane holds another list and is left alone.
        if (Context && IsWindow(viewer)) {
            HWND pane = GetDlgItem(viewer, pane_ids::kSingle);
            HGLOBAL shown;
            int index;
            if (GetPaneRecord(pane, &shown, &index) && shown == list)
                SetPaneRecord(pane, HGLOBAL(1), 0);
        }
        GlobalFree(list);
        ViewerWindowTest::TearDown();
    }
    // SendMessage returns after the handler has run, so the tests can look at the results straight
    // away.
    void press() { SendMessage(viewer, WM_COMMAND, IDC_VIEWER_REPROCESS, 0); }

    HGLOBAL list{};
};

TEST_F(PanoramicReprocess, NewImageOfTheSlicesIsStoredAsAPanoramicWithItsExposureData) {
    // A real tooth is selected first, so that the -1 expected below shows the command cleared it.
    SelectedTooth = {1, 4};
    press();
    ASSERT_EQ(AcquiredImagePending, 1);
    EXPECT_EQ(int{Context->acquiredExtraOral}, 1);
    EXPECT_EQ(SelectedTooth.quadrant, -1);
    // The source is 600x300, so this size cannot come from the old image.
    EXPECT_EQ(size_text(Context->acquiredDib), "1200x600");
    // The library's exposure data: layout B of its implant program.
    const pano_driver::PanoExpoData expo = pano_driver::ReadExposure(
        std::span<const std::uint8_t>(Context->panoExpoData, pano_driver::kExposureSize));
    EXPECT_TRUE(pano_driver::IsValidLayoutB(expo));
    EXPECT_EQ(+expo.b.program_plus_one, 12);
    EXPECT_EQ(+expo.b.program, 11);
    EXPECT_EQ(+expo.b.voltage, 70);
    EXPECT_EQ(+expo.b.current, 8);
    EXPECT_EQ(+expo.b.time_ms, 14200u);
    // The bytes from 38 to the end must be zero. The assertion stops at the first that is not and
    // prints its index.
    for (std::size_t i = 38; i < pano_driver::kExposureSize; ++i) ASSERT_EQ(expo.bytes[i], 0) << i;

    tick();
    EXPECT_EQ(AcquiredImagePending, 0);
    HGLOBAL stored;
    int index;
    ASSERT_TRUE(GetPaneRecord(GetDlgItem(viewer, pane_ids::kSingle), &stored, &index));
    const RadioInfo r = read_record(stored, index);
    EXPECT_EQ(int{r.kind}, radio_info::kKindPanoramic);
    EXPECT_EQ(0, std::memcmp(r.exposure_data, expo.bytes, pano_driver::kExposureSize))
        << "the record keeps the exposure data";
    EXPECT_TRUE(std::filesystem::exists(folder() / "001.JPG"));
    EXPECT_EQ(size_text(GetRecordDib(stored, index)), "1200x600") << "not turned";
}

TEST_F(PanoramicReprocess, NoLibraryNoOrdinalNoImageOrAnotherDepthChangeNothing) {
    struct Case {
        const char* library;
        const char* answer;
    };
    // The rows follow the order of the test's name. A null answer means the variable is unset.
    const Case cases[] = {{"MISSING.DLL", nullptr},
                          {"kvex32_without_image.dll", nullptr},
                          {"KVEX32.DLL", "none"},
                          {"KVEX32.DLL", "rgb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + (c.answer ? c.answer : ""));
        PanoramicLibraryName = c.library;
        if (c.answer)
            setenv("KVEX32_ANSWER", c.answer, 1);
        else
            unsetenv("KVEX32_ANSWER");
        // Counted anew before the press, so a block left behind by one case shows as a difference
        // in that case.
        const std::size_t blocks = zw::global_block_count();
        press();
        EXPECT_EQ(AcquiredImagePending, 0);
        EXPECT_FALSE(Context->acquiredDib);
        EXPECT_EQ(zw::global_block_count(), blocks) << "an image of another depth is freed";
    }
    // Without the slices shown the button does nothing either.
    PanoramicLibraryName = "KVEX32.DLL";
    // Library and answer are back to the working set, so the slice switch alone can explain why
    // nothing happens.
    unsetenv("KVEX32_ANSWER");
    ImplantSlicesOn = 0;
    press();
    EXPECT_EQ(AcquiredImagePending, 0);
}

} // namespace

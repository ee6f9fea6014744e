// The image manager and the photo chooser over four stills at 32 and 8
// bits under the test font: a thumbnail kept at its size and one scaled
// down into its box, a still without thumbnail (hatched), the pending
// labels, the delete diagonals, an archived still's outline and the current
// still's green frames.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "../../tests/chart_fixture.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "list_item_refs.h"
#include "patient_store.h"
#include "photo_chooser.h"
#include "program_state.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "store_globals.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

// A 24-bit thumbnail of colour bands.
HGLOBAL bands(int width, int height) {
    // Rows of a DIB are padded to a multiple of four bytes: 90 pixels take 270 bytes, so a row
    // spans 272.
    const int stride = (width * 3 + 3) & ~3;
    // GHND zeroes the block, so the padding bytes are the same on every run.
    HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * height);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, 0, 0, 0, 0, 0, 0};
    // A 24-bit DIB has no colour table, so the pixels start right after the header.
    auto* pixels = reinterpret_cast<std::uint8_t*>(header + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The height is positive, so row 0 is the bottom row of the picture.
            std::uint8_t* p = pixels + y * stride + x * 3;
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            // Red alternates in squares of ten pixels: at (10, 0) the sum is 1 and gives 220, at
            // (10, 10) it is 2 and gives 40.
            p[2] = static_cast<std::uint8_t>((x / 10 + y / 10) % 2 ? 220 : 40);
        }
    GlobalUnlock(dib);
    return dib;
}

// Puts four stills of tooth 23 into one list; quadrant and tooth count from zero, so 23 is added
// as (1, 2). The stills differ in thumbnail, marks and archived state, so one picture of a dialog
// covers all the drawing cases.
class ImageManagerPictures : public ChartFixture {
  protected:
    void SetUp() override {
        ChartFixture::SetUp();
        CurrentPatient.patient.number = 42;
        Context->sessionPatient = 42;
        std::strcpy(Context->imageFolder, "C:\\IMG\\42\\");
        std::strcpy(Context->fileExtension, ".TIF");
        std::strcpy(ImageRootFolders.stillArchive, "C:\\");
        stills_ = add(1, 2, {.tooth = "23", .name = "001", .number = 1, .date = "01/01/2024", .text1 = "Carie",
                             .text2 = "distale", .thumbnail = bands(60, 40)}, true);
        add(1, 2, {.tooth = "23", .name = "002", .number = 2, .date = "02/01/2024", .deleteMark = 1,
                   .thumbnail = bands(200, 150)}, true);
        add(1, 2, {.tooth = "23", .name = "003", .number = 3, .date = "03/01/2024", .archived = 1,
                   .thumbnail = bands(90, 70)}, true);
        add(1, 2, {.tooth = "23", .name = "004", .number = 4, .date = "04/01/2024", .text1 = "Sans vignette"},
            true);
        // Records count from zero, so index 2 is still 003, the archived one. An archive mark on
        // it stands for a pending restore.
        RadioInfo* restore = radio_records::LockRecord(stills_, 2);
        ASSERT_TRUE(restore);
        restore->archive_mark = 1;
        GlobalUnlock(stills_);
        // Still 001 is the camera's current still.
        Context->currentStillList = stills_;
        Context->currentStillIndex = 0;
    }
    void TearDown() override {
        Context->currentStillList = HGLOBAL();
        // The hook set by the chooser test captures that test's locals by reference, so it must
        // not outlive the test.
        zw::test::on_dialog_shown({});
        ChartFixture::TearDown();
    }
    static std::filesystem::path expected(const std::string& name) {
        return std::filesystem::path(XRCHART_TEST_DIR) / "expected" / name;
    }
    // Gives the dialog a fixed size, since its picture is compared with a stored one. SWP_NOMOVE
    // and SWP_NOZORDER make the position and the null window handle irrelevant; RDW_UPDATENOW
    // paints before the call returns.
    static void show(HWND dialog) {
        SetWindowPos(dialog, HWND(), 0, 0, 460, 560, SWP_NOZORDER | SWP_NOMOVE);
        ShowWindow(dialog, SW_SHOW);
        RedrawWindow(dialog, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        zw::test::pump();
    }

    HGLOBAL stills_{};
};

TEST_F(ImageManagerPictures, ManagerItems) {
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        // The depth is set before the dialog is created, and a new dialog is made for each pass.
        zw::test::set_screen(1024, 768, bits);
        HWND dialog = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_IMAGE_MANAGER), mouth_,
                                           ImageManagerProc, 0);
        ASSERT_TRUE(dialog);
        HWND list = GetDlgItem(dialog, IDC_MANAGER_LIST);
        ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
        // By number: the current still first, selected.
        CheckRadioButton(dialog, IDC_MANAGER_BY_NUMBER, IDC_MANAGER_BY_DATE, IDC_MANAGER_BY_NUMBER);
        // CheckRadioButton only moves the dot; the dialog procedure learns of the choice from this
        // click message.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_MANAGER_BY_NUMBER, BN_CLICKED), 0);
        SendMessage(list, LB_SETCURSEL, 0, 0);
        show(dialog);
        EXPECT_TRUE(zw::test::window_matches(dialog, expected("image_manager_" + std::to_string(bits) + ".png")));
        // Unselected, the current still keeps a green frame of its own.
        SendMessage(list, LB_SETCURSEL, 1, 0);
        show(dialog);
        EXPECT_TRUE(zw::test::window_matches(
            dialog, expected("image_manager_current_unselected_" + std::to_string(bits) + ".png")));
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // Cancel may already have destroyed the dialog, hence the test; a window left over would
        // still be there in the next pass.
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
}

// DialogBoxParam returns only once the dialog has ended, so the picture is compared inside the
// hook, which then cancels the dialog. The result starts as false, so a hook that never runs fails
// the test too.
TEST_F(ImageManagerPictures, PhotoChooser) {
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        bool matches = false;
        zw::test::on_dialog_shown([&](HWND dialog) {
            show(dialog);
            matches = zw::test::window_matches(dialog, expected("photo_chooser_" + std::to_string(bits) + ".png"));
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        });
        // The chooser receives this buffer through its LPARAM; it stays valid because the modal
        // call ends before the buffer goes out of scope.
        char path[260] = "";
        DialogBoxParam(Modules.language, MAKEINTRESOURCE(IDD_PHOTO_CHOOSER), mouth_, PhotoChooserProc, LPARAM(path));
        EXPECT_TRUE(matches);
    }
}

} // namespace

// The photo on a panel, against checked-in pictures (test font): a
// landscape and a portrait photo fitted beside item 500 and framed twice,
// a photo hidden for the current practice, and the same at 8 bits per pixel.
#include <cstring>
#include <filesystem>
#include <string>

#include "patient_files_fixture.h"
#include "patient_photos.h"
#include "patient_store.h"
#include "photo_records.h"
#include "practice_config.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/window.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

namespace fs = std::filesystem;

// Carries the result of PaintPhotoPanel out of the window procedure to the test; -1 means that
// nothing has been painted yet.
int painted_result = -1;

// BeginPaint and EndPaint must enclose the drawing: they validate the update region, without which
// Windows would keep sending WM_PAINT.
LRESULT CALLBACK panel_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        painted_result = PaintPhotoPanel(w, dc);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProc(w, message, wp, lp);
}

// Sets up all that the pixels depend on before a panel exists: clock, font, background brush and
// shared GDI objects. The host window is never shown and only serves to create those objects.
class PhotoPanelPictures : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        zw::test::use_test_clock();
        zw::gdi::use_test_font(true);
        WNDCLASS wc{};
        wc.lpfnWndProc = panel_proc;
        wc.lpszClassName = "PhotoBoard";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        RegisterClass(&wc);
        host_ = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
        CreateSharedGdiObjects(host_);
        // The test photos are written to this folder, so the root for stills has to point to it.
        std::strcpy(ImageRootFolders.stills, folder_.c_str());
        // Must be the patient under whom record_photo and SavePhotoMask file their data, or the
        // panel would find no photo.
        CurrentPatient.patient.number = 42;
        CurrentPractice.number = 1;
    }
    void TearDown() override {
        DeleteSharedGdiObjects();
        zw::gdi::use_test_font(false);
        PatientFiles::TearDown();
    }
    // A patterned photo of that size recorded for patient 42.
    void record_photo(const char* name, int width, int height, const char* mode) {
        // Red grows from left to right, green from top to bottom, and blue alternates between 32
        // and 128 in squares of 8 pixels, so a mirrored, cropped or distorted photo differs from
        // the expected picture. At width 240, column 120 has red 120 * 255 // 240 = 127. Mode "P"
        // saves a palette image in place of RGB.
        const std::string script =
            "from PIL import Image\nw, h = " + std::to_string(width) + ", " +
            std::to_string(height) +
            "\nimg = Image.new('RGB', (w, h))\n"
            "img.putdata([((x * 255) // w, (y * 255) // h, 128 if (x // 8 + y // 8) % 2 else 32)"
            " for y in range(h) for x in range(w)])\n"
            "img.convert('" +
            mode + "').save('" + linux_file(name).string() + "')\n";
        const fs::path file = linux_file("make.py");
        FILE* out = std::fopen(file.c_str(), "w");
        std::fputs(script.c_str(), out);
        // Closing flushes the script to disk before Python reads it.
        std::fclose(out);
        ASSERT_EQ(std::system(("/usr/bin/python3 '" + file.string() + "'").c_str()), 0);
        ASSERT_EQ(WritePhotoRecord(42, PhotoPathForRecord(folder_ + name)), 1);
    }
    // Builds and paints a panel; the caller destroys it. The photo record and mask must be written
    // before the call, since the window is refreshed and painted here.
    HWND panel() {
        HWND w = CreateWindowEx(0, "PhotoBoard", "", WS_POPUP | WS_VISIBLE, 20, 20, 260, 140,
                                HWND(), HMENU(), HINSTANCE(), nullptr);
        CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 120, w,
                       HMENU(kPhotoNeighbourItem), HINSTANCE(), nullptr);
        // The hide box, kept out of the picture.
        CreateWindowEx(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, w, HMENU(2002),
                       HINSTANCE(), nullptr);
        // Comes after both child windows are created, because the slot is measured from the
        // neighbour item and the hide box shows the stored mask. Painting is then forced, so
        // painted_result and the pixels are ready on return.
        RefreshPhotoPanel(w);
        zw::test::paint_all();
        return w;
    }
    HWND host_{};
};

// The slot is 196 by 120, so the 240 by 100 photo is limited by its width and the 60 by 150 one by
// its height. The hidden case uses the same size as the first, so only the mask makes the
// difference.
TEST_F(PhotoPanelPictures, FittedFramedOrHidden) {
    struct Case {
        const char* picture;
        int bits;
        const char* file;
        int width, height;
        const char* mode;
        bool hidden;
    } cases[] = {
        {"photo_landscape.png", 32, "WIDE.BMP", 240, 100, "RGB", false},
        {"photo_portrait.png", 32, "TALL.BMP", 60, 150, "RGB", false},
        {"photo_hidden.png", 32, "WIDE.BMP", 240, 100, "RGB", true},
        {"photo_landscape_8.png", 8, "WIDE8.BMP", 240, 100, "P", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // The colour depth is set before the window is created, so the panel is painted at that
        // depth throughout.
        zw::test::set_screen(800, 600, c.bits);
        record_photo(c.file, c.width, c.height, c.mode);
        // Written in each case, with 0 as well, so that the hidden mark of the third case does not
        // carry over to the fourth.
        ASSERT_EQ(SavePhotoMask(42, 0, c.hidden ? 1 : 0), 1);
        HWND w = panel();
        EXPECT_EQ(painted_result, c.hidden ? 0 : 1);
        EXPECT_EQ(IsDlgButtonChecked(w, 2002), c.hidden ? UINT(BST_CHECKED) : UINT(BST_UNCHECKED));
        EXPECT_TRUE(
            zw::test::window_matches(w, fs::path(ZW_SHELL_TEST_DIR) / "expected" / c.picture));
        DestroyWindow(w);
    }
}

// The neighbour ends at 10 + 50 = 60 and the slot starts 2 pixels further, at 62; it stops 2
// pixels before the panel's width of 260, at 258. Top and bottom are those of the neighbour, 10
// and 10 + 120 = 130. No photo is recorded, so the slot does not depend on one.
TEST_F(PhotoPanelPictures, SlotRectLiesRightOfItem500) {
    HWND w = panel();
    const RECT area = PhotoSlotRect(w);
    EXPECT_EQ(area.left, 62);
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.right, 258);
    EXPECT_EQ(area.bottom, 130);
    DestroyWindow(w);
}

} // namespace
} // namespace patient_files_test

// The stored-still window on the headless 1,024 x 768 screen without a
// capture library: fitting a still to the screen, keeping its proportions
// when sized, the caption strip moved in from the command panel, the
// panel's short layout, the scaled drawing's three paths, and pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "chart_fixture.h"
#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/palette_tables.h"
#include "display_drawing.h"
#include "pane_tools.h"
#include "preferences.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "tooth_index.h"
#include "video_binding.h"
#include "video_stills.h"
#include "win/bitmap_types.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;

// The file library's entry runs as at a program's start.
class AttachModules : public ::testing::Environment {
  public:
    void SetUp() override { zw::attach_linked_modules(); }
};
// The initialiser of this constant registers the environment during static initialisation, before
// any test starts. Google Test then owns the object and deletes it, so nothing here frees it.
const auto* const kAttach = ::testing::AddGlobalTestEnvironment(new AttachModules);

// Four coloured quarters and a white diagonal, 24 bits.
HGLOBAL quarters_dib(int width, int height) {
    HGLOBAL dib = NewDib(width, height, 24);
    BYTE* rows = LockDibBits(dib);
    // Rows of a DIB are padded to a multiple of four bytes. A width of 5 takes 15 bytes of colour
    // and gives (15 + 3) & ~3 = 16.
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Here y counts from the top while the rows lie bottom-up in memory, so y = 0 goes to
            // the last row. The three bytes are blue, green and red, in that order.
            BYTE* p = rows + (height - 1 - y) * stride + x * 3;
            const bool right = x >= width / 2, low = y >= height / 2;
            // Blue tells left from right, green tells top from bottom, and red pairs the opposite
            // corners. All four quarters therefore differ, and a mirrored or flipped drawing shows
            // up as wrong colours. The top left quarter is RGB(90, 60, 30), which the drawing test
            // relies on.
            p[0] = right ? 200 : 30;
            p[1] = low ? 180 : 60;
            p[2] = right != low ? 220 : 90;
            // Integer division makes the diagonal fit any proportion. At 400 x 200 two
            // neighbouring pixels of a row satisfy it, x = 2 and x = 3 both giving y = 1. The
            // white replaces the quarter's colour.
            if (x * height / width == y) p[0] = p[1] = p[2] = 255;
        }
    UnlockDib(dib);
    return dib;
}

// Each test gets an empty picture folder and a chart. still() writes a file and a record and makes
// that record the current still, and the test then shows it and measures the window that opens.
class StoredStill : public ChartFixture {
  protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // This path and folder_ name the same folder, once as the program sees it and once as the
        // test's own file calls do. They must be changed together, along with the path built in
        // still().
        std::strcpy(Context->imageFolder, "C:\\STILLTST\\");
        folder_ = *zw::to_linux_path("C:\\STILLTST");
        // Files left by a run that was cut short are removed first, so that a still meant to be
        // unreadable cannot find one.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The windows are closed before the folder goes and before the base fixture takes down
        // what they stand on.
        ShowStoredStillWindow(0, ToolWindowParent);
        ShowVideoPanel(0, HWND(), 0);
        fs::remove_all(folder_);
        ChartFixture::TearDown();
    }
    // A still record whose file holds a width x height image (none for 0).
    RadioInfo still(const char* name, int width, int height) {
        // The record is filled in its own global block because both the file writer and the index
        // take it as a handle.
        HGLOBAL block = NewRadioInfo();
        auto* r = static_cast<RadioInfo*>(GlobalLock(block));
        r->kind = radio_info::kKindVideoStill;
        // memcpy copies no terminating zero. Tooth and date fill exactly 2 and 10 characters, and
        // the texts are padded with blanks to 15.
        std::memcpy(r->tooth, "36", 2);
        std::strcpy(r->base_name, name);
        std::memcpy(r->date, "17/05/2024", 10);
        std::memset(r->text1, ' ', 15);
        std::memcpy(r->text1, "crown", 5);
        std::memset(r->text2, ' ', 15);
        r->width = static_cast<std::uint16_t>(width);
        r->height = static_cast<std::uint16_t>(height);
        GlobalUnlock(block);
        // With a width of 0 the record still enters the index but no file is written, which is how
        // a test gets a still that cannot be read.
        if (width > 0) {
            HGLOBAL dib = quarters_dib(width, height);
            const std::string path = std::string("C:\\STILLTST\\") + name + ".TIF";
            EXPECT_TRUE(TIFFSaveStvDibImage(path.c_str(), block, dib));
            GlobalFree(dib);
        }
        HGLOBAL list = AddToImageIndex(3, 5, block);
        // The copy for the caller is taken while the block is locked and before it is freed. The
        // index keeps its own copy, so freeing the block does not touch the list.
        const RadioInfo copy = *static_cast<const RadioInfo*>(GlobalLock(block));
        GlobalUnlock(block);
        GlobalFree(block);
        Context->currentStillList = list;
        // Index 0 is the new record only if its list was empty before. A test that calls still()
        // in several rounds must therefore call release_still_lists() between them.
        Context->currentStillIndex = 0;
        return copy;
    }
    // Frees the still lists between rounds of one test.
    static void release_still_lists() {
        // The current still is cleared first, so that the context does not go on pointing at a
        // list freed below.
        Context->currentStillList = HGLOBAL();
        Context->currentStillIndex = 0;
        for (int i = 0; i < 32; ++i)
            if (HGLOBAL l = Context->stillLists[i]; l) {
                GlobalFree(l);
                Context->stillLists[i] = HGLOBAL();
                // The count goes back to 0 together with the handle, since the next record added
                // is placed according to it.
                Context->stillCounts[i] = 0;
            }
    }
    // The handle is read from the context at each call, because a test may close the window and
    // have it opened again.
    static HWND window() { return HWND(Context->storedStillWindow); }
    static SIZE window_size() {
        RECT r;
        GetWindowRect(window(), &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    // A client rectangle starts at (0, 0), so its right and bottom are already the width and
    // height, unlike the window rectangle above, which is in screen coordinates.
    static SIZE client_size() {
        RECT r;
        GetClientRect(window(), &r);
        return SIZE{r.right, r.bottom};
    }
    static fs::path expected(const std::string& name) {
        return fs::path(XRCHART_TEST_DIR) / "expected" / name;
    }
    fs::path folder_;
};

TEST(StillWindowFit, NarrowedThenLoweredToTheScreen) {
    // Each fit gives the still's size, the window's left and top, the width and height the frame
    // adds, the margins kept at the right and bottom, and the screen's size.
    const struct {
        const char* what;
        StillWindowFit fit;
        SIZE size;
    } cases[] = {
        {"a small still at its size", {320, 240, 100, 100, 8, 27, 4, 4, 1024, 768}, {328, 267}},
        {"1600 x 1200 at left 200: narrowed", {1600, 1200, 200, 0, 8, 27, 4, 4, 1024, 768}, {820, 636}},
        {"then lowered when it still passes the bottom",
         {1600, 1200, 200, 300, 8, 27, 4, 4, 1024, 768},
         {590, 464}},
        {"a tall still lowered only", {300, 1000, 0, 0, 8, 27, 4, 4, 1024, 768}, {229, 764}},
        {"an unreadable still at the frame's size", {0, 0, 200, 0, 8, 27, 4, 4, 1024, 768}, {8, 27}},
    };
    // At left 200 the width is cut to 1024 - 200 - 4 = 820. That leaves 812 for the picture, whose
    // height is 609, or 636 with the frame. At top 300 this passes 768, so the height becomes 768
    // - 300 - 4 = 464, the picture 437 high and 582 wide, and the window 590 wide. The tall still
    // gets 764 - 27 = 737 of height and 221 of width, hence 229.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SIZE s = FitStillWindow(c.fit);
        EXPECT_EQ(s.cx, c.size.cx);
        EXPECT_EQ(s.cy, c.size.cy);
    }
}

TEST_F(StoredStill, AStillOpensItsWindowFittedToTheScreenWithTheShortPanel) {
    // The window is opened empty first so that it can be moved to left 200. The room left for the
    // still is measured from there.
    ASSERT_EQ(ShowStoredStillWindow(1, ToolWindowParent), 1);
    SetWindowPos(window(), HWND(), 200, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const RadioInfo record = still("001", 1600, 1200);
    EXPECT_EQ(ShowStillWithoutCamera(record), 1);
    EXPECT_TRUE(IsWindowVisible(window()));
    const SIZE size = window_size();
    const int extra_w = 2 * GetSystemMetrics(SM_CXFRAME);
    // At 1600 pixels the still is wider than the room, so the window ends one frame width short of
    // the screen's right edge.
    EXPECT_EQ(size.cx, 1024 - 200 - GetSystemMetrics(SM_CXFRAME));
    const SIZE client = client_size();
    // The still is 4 : 3. One pixel of difference is allowed for the rounding of whole numbers.
    EXPECT_NEAR(client.cy, client.cx * 3 / 4, 1) << "proportions kept";
    EXPECT_EQ(client.cx, size.cx - extra_w);
}

TEST_F(StoredStill, AnUnreadableStillLeavesTheFrameOnly) {
    const RadioInfo record = still("404", 0, 0);
    // The call returns 1 here as well, so its result does not tell that the file could not be
    // read. The missing bitmap and the empty client area do.
    EXPECT_EQ(ShowStillWithoutCamera(record), 1);
    ASSERT_TRUE(IsWindow(window()));
    EXPECT_FALSE(StoredStillBitmap());
    const SIZE client = client_size();
    EXPECT_EQ(client.cx, 0);
    EXPECT_EQ(client.cy, 0);
}

TEST_F(StoredStill, SizingKeepsTheStillsProportions) {
    const RadioInfo record = still("002", 400, 200);
    ShowStillWithoutCamera(record);
    const SIZE before = window_size();
    // Each drag starts from the size the one before it left. A client area of 400 x 200 would
    // become 500 x 250 with 100 more of width, and then 620 x 310 with 60 more of height.
    const struct {
        const char* what;
        int heightFirst;
        int dw, dh;
    } drags[] = {{"right edge: the height follows", 0, 100, 0},
                 {"bottom edge: the width follows", 1, 0, 60},
                 {"corner: the width follows the height", 1, 37, 60}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        // This global decides which side leads. With 0 the new width stands and the height is
        // worked out from it, with 1 the reverse. It must be set before SetWindowPos, which causes
        // the sizing. In the corner drag the 37 pixels of width are thus overruled.
        StillHeightFirst = d.heightFirst;
        const SIZE now = window_size();
        SetWindowPos(window(), HWND(), 0, 0, now.cx + d.dw, now.cy + d.dh,
                     SWP_NOMOVE | SWP_NOZORDER);
        const SIZE client = client_size();
        // The still is twice as wide as high, so one pixel of rounding in the height counts as two
        // in the width.
        EXPECT_NEAR(client.cx, client.cy * 2, 2);
        if (d.heightFirst) EXPECT_EQ(window_size().cy, now.cy + d.dh);
        else EXPECT_EQ(window_size().cx, now.cx + d.dw);
    }
    // The flag is global and would otherwise carry over into the tests that follow.
    StillHeightFirst = 0;
    EXPECT_NE(window_size().cx, before.cx);
}

TEST_F(StoredStill, TheCaptionStripRunsAlongTheTop) {
    const RadioInfo record = still("003", 320, 240);
    ShowStillWithoutCamera(record);
    const HWND w = window();
    RECT client;
    GetClientRect(w, &client);
    RECT tooth, date, texts, file;
    // Naming std::pair in the first entry fixes the element type, so the others can be bare
    // braces.
    for (auto [item, r] : {std::pair{IDC_VIDEO_TOOTH, &tooth}, {IDC_VIDEO_DATE, &date},
                           {IDC_VIDEO_TEXTS, &texts}, {IDC_VIDEO_FILE, &file}}) {
        ASSERT_TRUE(GetDlgItem(w, item)) << item << " moved in from the panel";
        GetItemRectInParent(w, item, r);
        EXPECT_EQ(r->top, 0) << item;
    }
    EXPECT_EQ(tooth.left, 0);
    EXPECT_EQ(date.left, tooth.right);
    EXPECT_EQ(texts.left, date.right);
    // Tooth, date and texts follow each other without a gap from the left edge, and the file name
    // ends at the right edge. The texts take the width between, less one free pixel before the
    // file name.
    EXPECT_EQ(texts.right, file.left - 1);
    EXPECT_EQ(file.right, client.right);
    EXPECT_EQ(item_text(w, IDC_VIDEO_FILE).empty(), false);
}

TEST_F(StoredStill, ThePanelWithoutCameraKeepsPropertiesPrintAndRetouchStacked) {
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        // The screen's depth is set before the still is shown, while the windows of the round
        // before are already closed, so that the panel is built for this depth.
        zw::test::set_screen(1024, 768, bits);
        const RadioInfo record = still("004", 64, 48);
        ShowStillWithoutCamera(record);
        const HWND panel = Context->videoPanelWindow;
        ASSERT_TRUE(IsWindow(panel));
        for (int gone : {IDC_VIDEO_SAVE, IDC_VIDEO_LIVE, IDC_VIDEO_MIRROR, IDC_VIDEO_FLIP})
            EXPECT_FALSE(GetDlgItem(panel, gone)) << gone;
        // Retouching is offered only above 8 bits, so its rectangle is asked for further down only
        // in that case.
        EXPECT_EQ(GetDlgItem(panel, IDC_VIDEO_RETOUCH) != HWND(), bits > 8);
        RECT properties, print, retouch;
        GetItemRectInParent(panel, IDC_VIDEO_PROPERTIES, &properties);
        GetItemRectInParent(panel, IDC_VIDEO_PRINT, &print);
        // The bottom of a rectangle lies just past its last row, so the + 1 means one free pixel
        // between the buttons.
        EXPECT_EQ(print.top, properties.bottom + 1);
        EXPECT_EQ(print.left, properties.left);
        if (bits > 8) {
            GetItemRectInParent(panel, IDC_VIDEO_RETOUCH, &retouch);
            EXPECT_EQ(retouch.top, print.bottom + 1);
            EXPECT_EQ(retouch.left, properties.left);
        }
        EXPECT_TRUE(GetDlgItem(panel, IDC_VIDEO_CAPTIONS));
        EXPECT_TRUE(GetDlgItem(panel, IDCANCEL));
        // Only the still's window is closed here. The panel's handle, kept from before, shows that
        // the panel went with it.
        ShowStoredStillWindow(0, ToolWindowParent);
        EXPECT_FALSE(IsWindow(panel)) << "the panel lives as long as its window";
        release_still_lists();
    }
}

TEST_F(StoredStill, Pictures) {
    // The flags are a global preference and are put back at the end. The checks between are EXPECT
    // and not ASSERT, so a picture that differs does not skip that line.
    Prefs.radio_info_flags = 0x20; // the caption strip shown
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::set_screen(1024, 768, bits);
        const RadioInfo record = still("005", 240, 180);
        ShowStillWithoutCamera(record);
        // No blinking focus in the picture.
        SetFocus(window());
        // Pending painting is carried out now, since the comparison takes the windows as they
        // stand.
        zw::test::paint_all();
        EXPECT_TRUE(zw::test::window_matches(
            window(), expected(bits == 32 ? "stored_still.png" : "stored_still_8.png")));
        EXPECT_TRUE(zw::test::window_matches(Context->videoPanelWindow,
                                             expected(bits == 32 ? "stored_still_panel.png"
                                                                 : "stored_still_panel_8.png")));
        ShowStoredStillWindow(0, ToolWindowParent);
        release_still_lists();
    }
    Prefs.radio_info_flags = 0;
}

// What DrawDibScaled puts on the screen, against each way it may take.
class ScaledDrawing : public ::testing::Test {
  protected:
    void SetUp() override { StartChartTestScreen(); }
    // The pixels of a 48 x 36 target drawn by `draw` on a fresh memory screen.
    template <class Draw>
    static std::vector<COLORREF> drawn(int bits, Draw draw) {
        zw::test::set_screen(1024, 768, bits);
        HDC screen = GetDC(HWND());
        // The target is made compatible with the screen's context and not with the memory one. A
        // fresh memory context holds a monochrome bitmap, and a target made from it would lose the
        // colours.
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, 48, 36);
        HGDIOBJ old = SelectObject(dc, target);
        draw(dc);
        std::vector<COLORREF> pixels;
        // Every fifth pixel is sampled, giving 8 rows of 10. Entry 1 is therefore the pixel (5, 0)
        // and entry 7 the pixel (35, 0).
        for (int y = 0; y < 36; y += 5)
            for (int x = 0; x < 48; x += 5) pixels.push_back(GetPixel(dc, x, y));
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteDC(dc);
        ReleaseDC(HWND(), screen);
        return pixels;
    }
};

TEST_F(ScaledDrawing, EachScreenAndImageTakesItsPath) {
    HGLOBAL colour = quarters_dib(96, 72);
    HGLOBAL same = quarters_dib(48, 36);
    // An 8-bit photo of its own colours: every pixel entry 1, dark red.
    HGLOBAL photo = NewDib(96, 72, 8);
    {
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(photo));
        // In an 8-bit DIB the colour table follows the header directly. An entry holds blue,
        // green, red and a reserved byte, so 200 in third place is red.
        auto* table = reinterpret_cast<RGBQUAD*>(header + 1);
        table[1] = RGBQUAD{0, 0, 200, 0};
        GlobalUnlock(photo);
        BYTE* rows = LockDibBits(photo);
        // A width of 96 is a multiple of four, so the rows have no padding and 96 * 72 bytes cover
        // the whole image.
        std::memset(rows, 1, 96 * 72);
        UnlockDib(photo);
    }
    // 32 bits, another size: a resized copy drawn 1:1.
    HGLOBAL resized = ResizeDib(colour, 48, 36);
    // The first drawing takes the path under test and the second copies a ready-made DIB of the
    // target's size. Both use the same depth, so their samples must agree exactly.
    EXPECT_EQ(drawn(32, [&](HDC dc) { DrawDibScaled(dc, colour, 0, 0, 96, 72, 0, 0, 48, 36); }),
              drawn(32, [&](HDC dc) { DrawPlainDib(dc, 2, resized, 0, 0, 48, 36, 0, 0, 48, 36); }));
    // 32 bits, the same size: the bitmap itself.
    const auto exact =
        drawn(32, [&](HDC dc) { DrawDibScaled(dc, same, 0, 0, 48, 36, 0, 0, 48, 36); });
    EXPECT_EQ(exact[0], RGB(255, 255, 255)) << "the diagonal";
    // At (5, 0) the diagonal would be at y = 5 * 36 / 48 = 3, so this sample shows the plain top
    // left quarter.
    EXPECT_EQ(exact[1], RGB(90, 60, 30));
    // 8 bits, a colour image: dithered and resized in one pass.
    HGLOBAL dithered = DitherResizeDib(colour, 48, 36);
    EXPECT_EQ(drawn(8, [&](HDC dc) { DrawDibScaled(dc, colour, 0, 0, 96, 72, 0, 0, 48, 36); }),
              drawn(8, [&](HDC dc) { DrawPlainDib(dc, 2, dithered, 0, 0, 48, 36, 0, 0, 48, 36); }));
    // An 8-bit image at another size: from its source rectangle, in its own
    // colours, on both screens.
    for (int bits : {32, 8}) {
        const auto red = drawn(bits, [&](HDC dc) { DrawDibScaled(dc, photo, 0, 0, 96, 72, 0, 0, 48, 36); });
        // The limits are wide because an 8-bit screen shows the nearest colour it has and not
        // exactly 200.
        EXPECT_GT(GetRValue(red[7]), 120) << bits;
        EXPECT_LT(GetGValue(red[7]), 60) << bits;
    }
    // DrawDibScaled leaves its images to the caller, and the same handles are drawn several times
    // above, so they are freed only here.
    for (HGLOBAL h : {colour, same, photo, resized, dithered}) GlobalFree(h);
}

} // namespace

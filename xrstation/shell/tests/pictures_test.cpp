// What the common layer draws, against checked-in pictures (test font):
// the program's own sizing frame, caption bars with and without gradient,
// 3-D and dotted frames; the text notice and the splash notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "bmp_loading.h"
#include "dialog_items.h"
#include "frame_drawing.h"
#include "notice_window.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "win/bitmap_types.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"

namespace {

namespace fs = std::filesystem;

// The folder comes from a macro set at build time, so the pictures are found whatever directory
// the tests are started from.
fs::path expected(const std::string& name) {
    return fs::path(ZW_SHELL_TEST_DIR) / "expected" / name;
}

// Answers WM_NCPAINT with DrawCustomFrame alone. Returning 0 without calling DefWindowProc
// matters, since the default handler would paint the system's own frame over the custom one. The
// size of the non-client area still comes from DefWindowProc and the window's styles.
LRESULT CALLBACK framed_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_NCPAINT) {
        DrawCustomFrame(w);
        return 0;
    }
    return DefWindowProc(w, message, wp, lp);
}

// The window's user data serves as the flag passed to PaintCaptionBar. It is zero in a new window,
// so the first paint gives the inactive bar; a test that wants the active one sets it to 1 and has
// the window painted again.
LRESULT CALLBACK caption_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        PaintCaptionBar(w, dc, GetWindowLongPtr(w, GWLP_USERDATA) != 0, TRUE);
        // EndPaint pairs with BeginPaint, which marks the update region as valid. Without the pair
        // the window would go on receiving WM_PAINT.
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProc(w, message, wp, lp);
}

// Draws one figure of each kind in its own cell of a 190 by 100 client area: columns start at 10,
// 70 and 130, rows at 10 and 55, and the dotted line runs below them at y 95. Moving a figure or
// changing a colour alters frames.png.
LRESULT CALLBACK frames_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT all;
        GetClientRect(w, &all);
        FillRect(dc, &all, SharedBrush(kSilver));
        RECT raised{10, 10, 60, 40};
        DrawFrame3DPens(dc, &raised, kWhite, kGrey);
        RECT sunken{70, 10, 120, 40};
        DrawSunkenFrame(dc, &sunken);
        RECT dotted{130, 10, 180, 40};
        DrawDottedFrame3D(dc, &dotted, kNavy, kMaroon);
        // The cross and the outline take no colour argument and are drawn with the pen selected
        // here. The previous pen is kept so that it can be selected again before EndPaint, leaving
        // the shared pen out of the DC.
        HGDIOBJ old = SelectSharedPen(dc, kBlack);
        DrawCross(dc, 35, 70, 30, 20);
        DrawRectOutline(dc, 70, 55, 120, 85);
        SelectObject(dc, old);
        RECT nested{130, 55, 180, 85};
        DrawNestedFocusRects(dc, &nested, 3, 5);
        // A COLORREF holds red in its low byte, so 0x0000FF is pure red and not blue.
        DrawDottedLine(dc, 10, 95, 170, 0x0000FF, FALSE);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProc(w, message, wp, lp);
}

// Gives each test an 800 by 600 screen at 32 bits, the test font, the three board classes and the
// shared GDI objects. A test makes its windows with board() and then compares or probes their
// pixels.
class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        zw::test::use_test_clock();
        zw::test::set_screen(800, 600, 32);
        zw::gdi::use_test_font(true);
        // Modules.program is filled in by hand, as no program start-up runs here.
        Modules.program = GetModuleHandle(nullptr);
        const std::pair<const char*, WNDPROC> boards[] = {
            {"FramedBoard", framed_proc}, {"CaptionBoard", caption_proc}, {"FramesBoard", frames_proc}};
        for (auto [name, proc] : boards) {
            // The zeroed structure leaves out class styles, icon, cursor and menu. The white brush
            // is what DefWindowProc erases with, so the parts a procedure doesn't paint come out
            // white.
            WNDCLASS wc{};
            wc.lpfnWndProc = proc;
            wc.lpszClassName = name;
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            RegisterClass(&wc);
        }
        // A popup without WS_VISIBLE, so it never appears in a picture. It gives
        // CreateSharedGdiObjects a window to work with, and GetWindowCharSize is later measured
        // against it.
        host_ = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                               nullptr);
        // Has to run before a board is painted, because the procedures draw with SharedBrush and
        // SelectSharedPen. The screen depth and the test font are already set by then.
        CreateSharedGdiObjects(host_);
    }
    void TearDown() override {
        // The shared objects go first, while the screen they were made for is still set up; the
        // test font and the input state are put back after that.
        DeleteSharedGdiObjects();
        zw::gdi::use_test_font(false);
        zw::test::reset();
    }
    // Makes a visible popup and returns once it has been painted for the first time. Width and
    // height are those of the whole window; with style 0 a popup has no frame, so they are the
    // client size as well.
    HWND board(const char* cls, const char* text, DWORD style, int width, int height) {
        HWND w = CreateWindowEx(0, cls, text, WS_POPUP | WS_VISIBLE | style, 20, 20, width, height,
                                HWND(), HMENU(), HINSTANCE(), nullptr);
        zw::test::paint_all();
        return w;
    }
    HWND host_{};
};

// WS_CAPTION and WS_THICKFRAME are what give the window a non-client area for DrawCustomFrame to
// fill. The 160 by 120 covers the frame, and the client area inside shows the white class brush.
TEST_F(Pictures, CustomSizingFrame) {
    HWND w = board("FramedBoard", "Frame", WS_CAPTION | WS_THICKFRAME, 160, 120);
    EXPECT_TRUE(zw::test::window_matches(w, expected("custom_frame.png")));
}

TEST_F(Pictures, CaptionBarsGradientAndFlatAtEightBits) {
    HWND active = board("CaptionBoard", "Active caption", 0, 200, 20);
    // board() has already painted the bar as inactive, and changing the user data doesn't cause a
    // repaint. The window is therefore invalidated and painted again before it is compared.
    SetWindowLongPtr(active, GWLP_USERDATA, 1);
    InvalidateRect(active, nullptr, TRUE);
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(active, expected("caption_bar_active.png")));
    HWND inactive = board("CaptionBoard", "Inactive caption", 0, 200, 20);
    EXPECT_TRUE(zw::test::window_matches(inactive, expected("caption_bar_inactive.png")));
    // Both 32-bit boards are gone before the depth changes, so the flat one is the only caption
    // board on the 8-bit screen.
    DestroyWindow(active);
    DestroyWindow(inactive);

    zw::test::set_screen(800, 600, 8);
    HWND flat = board("CaptionBoard", "Flat caption", 0, 200, 20);
    // The flag is set here too, so that the missing gradient is due to the colour depth and not to
    // an inactive caption.
    SetWindowLongPtr(flat, GWLP_USERDATA, 1);
    InvalidateRect(flat, nullptr, TRUE);
    zw::test::paint_all();
    // Column 199 is the last of the 200 and column 120 lies well to its left. A gradient running
    // across the bar would give them different colours.
    EXPECT_EQ(zw::test::window_pixel(flat, 199, 1), zw::test::window_pixel(flat, 120, 1))
        << "one colour across at 8 bits";
    EXPECT_TRUE(zw::test::window_matches(flat, expected("caption_bar_8.png")));
}

TEST_F(Pictures, ThreeDAndDottedFrames) {
    HWND w = board("FramesBoard", "", 0, 190, 100);
    EXPECT_TRUE(zw::test::window_matches(w, expected("frames.png")));
    // Counted after the first paint, so objects made once and then kept are already included. The
    // second paint must leave the total where it was.
    std::size_t before = zw::gdi_object_count();
    InvalidateRect(w, nullptr, TRUE);
    zw::test::paint_all();
    EXPECT_EQ(zw::gdi_object_count(), before) << "drawing leaves no object behind";
}

// The pixels of a memory DC's 32-bit bitmap, white before drawing.
class Canvas {
  public:
    Canvas(int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(HDC());
        // The depth is given outright as one plane of 32 bits. A new memory DC holds a monochrome
        // bitmap, so a bitmap made compatible with it would lose the colours that points_of looks
        // for.
        bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
        // The DC's first bitmap is kept because the canvas bitmap has to be selected out again
        // before it can be deleted.
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, width, height};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The order counts: the old bitmap goes back in, then the freed bitmap is deleted, then the
    // DC.
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // Every point of the given colour.
    std::set<std::pair<int, int>> points_of(COLORREF colour) const {
        // Points are stored as (x, y). A set lets two drawings be compared whole with ==, and
        // makes it cheap to ask for a single neighbour. Colours must match exactly, so a blended
        // pixel doesn't count.
        std::set<std::pair<int, int>> points;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (GetPixel(dc_, x, y) == colour) points.emplace(x, y);
        return points;
    }

  private:
    int width_, height_;
    HDC dc_{};
    HBITMAP bitmap_{};
    HGDIOBJ old_{};
};

TEST_F(Pictures, ShadowTextRaisedClientFrameAndCharacterSizes) {
    // Indices into SharedGdi.colours. The call below passes 0x30 | 12, which is 0x3C; its low four
    // bits are 0xC, or 12 again, so the extra bits must not change the text colour.
    constexpr int kRed = 12, kBlue = 9;
    const COLORREF text = SharedGdi.colours[kRed], shadow = SharedGdi.colours[kBlue];
    RECT where{2, 2, 60, 20};
    Canvas reference(64, 24);
    // With a transparent background DrawText sets the strokes alone, and the points in the text
    // colour are exactly the shape of the glyphs.
    SetBkMode(reference.dc(), TRANSPARENT);
    SetTextColor(reference.dc(), text);
    DrawText(reference.dc(), "Hi!", 3, &where, DT_LEFT | DT_TOP | DT_SINGLELINE);
    auto glyph = reference.points_of(text);
    ASSERT_FALSE(glyph.empty());

    Canvas shaded(64, 24);
    // Set to OPAQUE beforehand so that the later check can tell whether DrawShadowText restores
    // the mode or leaves its own behind.
    SetBkMode(shaded.dc(), OPAQUE);
    SetBkColor(shaded.dc(), RGB(255, 255, 255));
    // The colour arguments keep their low four bits only.
    EXPECT_GT(DrawShadowText(shaded.dc(), "Hi!", 3, &where, DT_LEFT | DT_TOP | DT_SINGLELINE,
                             0x30 | kRed, kBlue),
              0);
    EXPECT_EQ(GetBkMode(shaded.dc()), OPAQUE) << "the background mode is put back";
    // The two sets must be equal, not just overlap: a shadow drawn after the text would take
    // points away from it, and shifted text would move them.
    EXPECT_EQ(shaded.points_of(text), glyph) << "the text lies on top, where DrawText puts it";
    auto shade = shaded.points_of(shadow);
    ASSERT_FALSE(shade.empty());
    // Each shadow pixel must have a text pixel one step up and to the left: a shadow at (6, 8)
    // needs text at (5, 7). The reverse isn't checked, because the text covers part of its own
    // shadow.
    for (auto [x, y] : shade)
        EXPECT_TRUE(glyph.count({x - 1, y - 1})) << "shadow at " << x << "," << y;

    // Highlight along the top and left, shadow along the bottom and right
    // of the client area less its last column and row.
    HWND w = board("FramesBoard", "", 0, 40, 30);
    // The canvas is as large as the board's client area, since DrawRaisedClientFrame takes its
    // measurements from the window but draws into the DC it is given.
    Canvas framed(40, 30);
    DrawRaisedClientFrame(w, framed.dc());
    const COLORREF light = SharedGdi.colours[kButtonHighlight], dark = SharedGdi.colours[kButtonShadow];
    EXPECT_EQ(GetPixel(framed.dc(), 20, 0), light);
    EXPECT_EQ(GetPixel(framed.dc(), 0, 15), light);
    // In a 40 by 30 area the rows run from 0 to 29 and the columns from 0 to 39, so these two
    // points lie on the very last row and column. The point in the middle must still be white, as
    // the frame doesn't fill its inside.
    EXPECT_EQ(GetPixel(framed.dc(), 20, 29), dark);
    EXPECT_EQ(GetPixel(framed.dc(), 39, 15), dark);
    EXPECT_EQ(GetPixel(framed.dc(), 20, 15), RGB(255, 255, 255));
    DestroyWindow(w);

    // Sizes of M and H, height high and width low; the DC's font stays.
    HGDIOBJ before = GetCurrentObject(framed.dc(), OBJ_FONT);
    DWORD m = GetDcCharSize(framed.dc(), SharedFontHandle(kBoldFont));
    EXPECT_EQ(GetCurrentObject(framed.dc(), OBJ_FONT), before);
    // The same letter is measured directly in another DC with the same font, so the packed result
    // is held against GDI and not against fixed numbers. A cell 9 wide and 16 high would come back
    // as 0x00100009.
    SIZE expected_m{};
    HGDIOBJ old = SelectObject(reference.dc(), SharedFontHandle(kBoldFont));
    GetTextExtentPoint32(reference.dc(), "M", 1, &expected_m);
    // The font is put back before the reference canvas deletes its DC.
    SelectObject(reference.dc(), old);
    EXPECT_EQ(LOWORD(m), expected_m.cx);
    EXPECT_EQ(HIWORD(m), expected_m.cy);
    EXPECT_GT(LOWORD(GetWindowCharSize(host_, SharedFontHandle(kBoldFont))), 0);
}

TEST_F(Pictures, TextNoticeAndSplashNotice) {
    ShowNotice(HWND(), 1, "Please wait...");
    HWND notice = NoticeWindow();
    // An assertion that ends the test, as the calls after it need a real window.
    ASSERT_TRUE(notice);
    EXPECT_TRUE(GetWindowLong(notice, GWL_STYLE) & WS_BORDER);
    RECT r;
    GetWindowRect(notice, &r);
    // Halving drops the remainder, so the edges may add up to 800 or 801. The splash further down
    // is held to its exact left and top edges instead.
    EXPECT_EQ((r.left + r.right) / 2, 400);
    EXPECT_EQ((r.top + r.bottom) / 2, 300);
    EXPECT_TRUE(zw::test::window_matches(notice, expected("notice_text.png")));
    ShowNotice(HWND(), 0, nullptr);
    EXPECT_FALSE(NoticeWindow());

    // The splash picture lies beside this test, as beside the program.
    std::string splash_path =
        *zw::to_windows_path(fs::read_symlink("/proc/self/exe").parent_path() / "ZWSPLASH.BMP");
    HGLOBAL splash = LoadBmpFile(splash_path.c_str());
    ASSERT_TRUE(splash) << "the splash lies beside the test";
    // The global block starts with the bitmap's info header. The sizes are copied out before the
    // block is unlocked and freed, since the pointer is no good after that.
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(splash));
    LONG width = h->biWidth, height = h->biHeight;
    GlobalUnlock(splash);
    GlobalFree(splash);
    // The same argument that carried the notice's words now carries a path, and the notice takes
    // the size of the picture instead of being laid out around text.
    ShowNotice(HWND(), 1, splash_path.c_str());
    notice = NoticeWindow();
    ASSERT_TRUE(notice);
    EXPECT_FALSE(GetWindowLong(notice, GWL_STYLE) & WS_BORDER) << "borderless";
    GetWindowRect(notice, &r);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    // Whole-number division: a picture 301 wide would have its left edge at 499 / 2 = 249.
    EXPECT_EQ(r.left, (800 - width) / 2);
    EXPECT_EQ(r.top, (600 - height) / 2);
    // The buffer starts as "x" so that an empty result proves GetWindowText wrote to it.
    char text[32] = "x";
    GetWindowText(notice, text, sizeof text);
    EXPECT_STREQ(text, "") << "the title is cleared";
    // The splash has to be gone first, or the checks below would find its window and not the
    // outcome of their own calls.
    ShowNotice(HWND(), 0, nullptr);

    ShowNotice(HWND(), 1, ".\\MISSING.BMP");
    EXPECT_FALSE(NoticeWindow()) << "an unreadable picture shows nothing";
    ShowNotice(HWND(), 1, "");
    EXPECT_FALSE(NoticeWindow());
}

} // namespace

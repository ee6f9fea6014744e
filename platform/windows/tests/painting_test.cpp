// Invalidation and the painting messages, and what reaches the surfaces
// and the composed screen.
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "template_builder.h"
#include "test_window.h"
#include "zw/gdi_surface.h"

using namespace zw::testing;

namespace {

// White is the background of the recorder class and kDesktop is what the composed screen shows
// where no window lies, so reading either one tells that nothing else was drawn there.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDesktop = RGB(0, 128, 128);

// Common ground for the painting tests: borderless windows, whose client and window coordinates
// agree, plus a log filter and a ready-made painter. Most tests pump once after creating windows,
// so that the first paint is out of the way before they invalidate anything.
class Painting : public WindowTest {
  protected:
    HWND popup(int x, int y, int w, int h, DWORD ex = 0) {
        return CreateWindowEx(ex, "Recorder", "", WS_POPUP | WS_VISIBLE, x, y, w, h, HWND(),
                              HMENU(), HINSTANCE(), nullptr);
    }
    // The children made here share the control identifier 1, so tests tell them apart by handle
    // and not through GetDlgItem.
    HWND child(HWND parent, int x, int y, int w, int h, DWORD ex = 0, DWORD style = 0) {
        return CreateWindowEx(ex, "Recorder", "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                              HMENU(1), HINSTANCE(), nullptr);
    }
    // Lists the receivers of WM_PAINT in the order of the log, with a window appearing once for
    // each paint.
    std::vector<HWND> painted() {
        std::vector<HWND> out;
        for (const Logged& l : message_log())
            if (l.message == WM_PAINT) out.push_back(l.hwnd);
        return out;
    }
    // Installs a handler that paints the whole client area of one window in a single colour. It
    // captures by value because the handler runs long after this function has returned. Other
    // windows and messages get false and so are not touched.
    static void fill_on_paint(HWND target, COLORREF color, std::function<void(HWND)> extra = {}) {
        set_handler([=](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
            if (h != target || m != WM_PAINT) return false;
            PAINTSTRUCT ps;
            // BeginPaint clips the DC to the update region, so the fill changes only what was
            // invalidated, and the pair with EndPaint validates the window. Without it WM_PAINT
            // would keep coming.
            HDC dc = BeginPaint(h, &ps);
            RECT r;
            GetClientRect(h, &r);
            HBRUSH b = CreateSolidBrush(color);
            FillRect(dc, &r, b);
            DeleteObject(b);
            EndPaint(h, &ps);
            // Runs after EndPaint, when the paint DC is already released and the window counts as
            // validated.
            if (extra) extra(h);
            return true;
        });
    }
};

TEST_F(Painting, PaintComesWhenTheQueueIsEmptyParentFirstAndTransparentSiblingsLast) {
    HWND main = popup(0, 0, 200, 200);
    HWND glass = child(main, 0, 0, 100, 100, WS_EX_TRANSPARENT);
    HWND below = child(main, 50, 50, 100, 100);
    // The two children overlap between 50 and 100. Glass lies on top and, being transparent, must
    // paint after the sibling it lets show through.
    SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    zw::test::pump();
    message_log().clear();
    // WM_PAINT is made up only when no other message waits, so this posted message has to come out
    // ahead of it.
    PostMessage(main, WM_USER, 0, 0);
    InvalidateRect(main, nullptr, TRUE);
    // Glass is invalidated before below on purpose: the expected order must come from the window
    // style and not from the order of these calls.
    InvalidateRect(glass, nullptr, TRUE);
    InvalidateRect(below, nullptr, TRUE);
    zw::test::pump();
    auto msgs = messages_of(main);
    EXPECT_LT(std::find(msgs.begin(), msgs.end(), WM_USER),
              std::find(msgs.begin(), msgs.end(), WM_PAINT));
    EXPECT_EQ(painted(), (std::vector<HWND>{main, below, glass}));
    message_log().clear();
    zw::test::pump();
    EXPECT_TRUE(painted().empty()); // everything was validated
}

TEST_F(Painting, UpdateRegionGrowsUntilBeginPaintAndEraseComesOnlyWhenAsked) {
    HWND w = popup(0, 0, 200, 200);
    zw::test::pump();
    RECT a{10, 10, 20, 20}, b{50, 40, 60, 70};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    RECT u;
    // The two rectangles 10, 10, 20, 20 and 50, 40, 60, 70 add up to the bounding box 10, 10, 60,
    // 70. Passing FALSE makes this a query that does not trigger an erase.
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 10);
    EXPECT_EQ(u.right, 60);
    EXPECT_EQ(u.bottom, 70);
    RECT paint{};
    // The value -1 is neither TRUE nor FALSE, so a handler that never ran cannot pass for an
    // answer.
    BOOL erase_flag = -1;
    set_handler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_ERASEBKGND) {
            *r = 0; // "not erased": BeginPaint's fErase says the painter must
            return true;
        }
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        paint = ps.rcPaint;
        erase_flag = ps.fErase;
        EndPaint(h, &ps);
        return true;
    });
    message_log().clear();
    zw::test::pump();
    EXPECT_EQ(paint.right, 60);
    // Both invalidations passed FALSE for erasing, so neither the flag nor WM_ERASEBKGND may show
    // up in this first round.
    EXPECT_EQ(erase_flag, FALSE);
    auto first = messages_of(w);
    EXPECT_EQ(std::count(first.begin(), first.end(), WM_ERASEBKGND), 0);
    // This time erasing is requested. The handler declines the erase by returning 0, and
    // BeginPaint must then report fErase as TRUE.
    InvalidateRect(w, nullptr, TRUE);
    message_log().clear();
    zw::test::pump();
    auto msgs = messages_of(w);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_ERASEBKGND), 1);
    EXPECT_EQ(erase_flag, TRUE);
    ValidateRect(w, nullptr);
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
}

TEST_F(Painting, ClassBackgroundAndClassicFrameReachTheSurfaceAndTheScreen) {
    HWND w = CreateWindowEx(0, "Recorder", "Cadre", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200,
                            150, HWND(), HMENU(), HINSTANCE(), nullptr);
    // Client (white class background), caption (active: navy), outer edge.
    EXPECT_EQ(zw::test::window_pixel(w, 100, 100), kWhite);
    EXPECT_EQ(zw::test::window_pixel(w, 100, 10), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(zw::test::window_pixel(w, 0, 50), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(zw::test::screen_pixel(200, 200), kWhite);
    EXPECT_EQ(zw::test::screen_pixel(50, 50), kDesktop);
    // Another window activated: this caption turns inactive.
    popup(400, 400, 50, 50);
    EXPECT_EQ(zw::test::window_pixel(w, 100, 10), GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(Painting, ClipChildrenKeepsTheParentOffItsChildren) {
    for (bool clip : {false, true}) {
        // Each pass starts from a fresh state, and the class is registered again because the
        // windows created next depend on it.
        zw::test::reset();
        register_recorder();
        HWND parent =
            CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0),
                           0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
        HWND kid = child(parent, 10, 10, 30, 30);
        zw::test::pump();
        // The parent paints red everywhere, the child keeps its white; the
        // parent paints again without the child being asked to.
        fill_on_paint(parent, kRed);
        InvalidateRect(parent, nullptr, FALSE);
        // Invalidating a parent without WS_CLIPCHILDREN also reaches its children. Validating the
        // child takes it out of the round, so it cannot repaint itself and hide what the parent
        // did.
        ValidateRect(kid, nullptr);
        zw::test::pump();
        EXPECT_EQ(zw::test::window_pixel(parent, 50, 50), kRed);
        // The child covers 10..40, so 20, 20 lies in it. With clipping the parent's red stops at
        // the child and the white stays; without clipping the red runs over it.
        EXPECT_EQ(zw::test::window_pixel(parent, 20, 20), clip ? kWhite : kRed) << clip;
        (void)kid;
        // The installed handler paints the parent of this pass, so it is removed before the next
        // pass creates its own windows.
        set_handler(nullptr);
    }
}

TEST_F(Painting, ABorderedControlInABorderlessChildGetsItsEdgeBackWhenTheParentIsInvalidated) {
    HWND top = popup(0, 0, 200, 150);
    // A borderless child dialog (DS_CONTROL) holding an edit with an edge.
    TemplateBuilder t(false, WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 100, 80, "");
    t.item({WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 10, 10, 60, 12, 100, "Edit", 0, ""});
    // The template is used in place through a cast, so the vector has to live until the dialog has
    // been created.
    std::vector<std::uint8_t> bytes = t.build();
    HWND pane = CreateDialogIndirectParam(
        HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), top, nullptr, 0);
    ASSERT_TRUE(pane);
    // Places the pane by pixels, whereas the template gives positions in dialog units. The size
    // stays as the template made it.
    SetWindowPos(pane, HWND(), 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND edit = GetDlgItem(pane, 100);
    ASSERT_TRUE(edit);
    zw::test::pump();
    RECT r;
    GetWindowRect(edit, &r); // the popup is at 0, 0: screen and window coordinates agree
    const COLORREF edge = GetSysColor(COLOR_3DSHADOW); // the sunken edge's outer top-left line
    ASSERT_EQ(zw::test::window_pixel(top, r.left, r.top), edge);
    // The check after the erase means something only if the edge colour differs from the white
    // that the erase leaves behind.
    ASSERT_NE(zw::test::window_pixel(top, r.left, r.top), kWhite);
    // The popup's erase (white, it does not clip its children) covers the
    // edit's edge: the edit must draw it again.
    InvalidateRect(top, nullptr, TRUE);
    zw::test::pump();
    EXPECT_EQ(zw::test::window_pixel(top, r.left, r.top), edge);
    // The right and bottom of a RECT are exclusive, so the last pixel of the edit is one less in
    // each direction.
    EXPECT_EQ(zw::test::window_pixel(top, r.right - 1, r.bottom - 1), GetSysColor(COLOR_3DHILIGHT));
}

TEST_F(Painting, RegionCallsTakeTheRegionItselfNotItsBox) {
    HWND w = popup(30, 20, 100, 100);
    zw::test::pump();
    // An L in client coordinates: a bar down the left and a foot along the bottom.
    HRGN l = CreateRectRgn(0, 0, 20, 100), foot = CreateRectRgn(20, 80, 100, 100);
    // The bounding box of this L is the whole client area of 100 by 100. Code that worked with the
    // box would therefore take in everything, and the comparisons below would show it.
    CombineRgn(l, l, foot, RGN_OR);
    HRGN rest = CreateRectRgn(0, 0, 100, 100);
    // What remains is the notch, the plain rectangle 20, 0, 100, 80.
    CombineRgn(rest, rest, l, RGN_DIFF);
    // GetUpdateRgn writes into an existing region and does not create one, so an empty one is made
    // to receive the results.
    HRGN got = CreateRectRgn(0, 0, 0, 0);

    InvalidateRgn(w, l, FALSE);
    EXPECT_EQ(GetUpdateRgn(w, got, FALSE), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(got, l));
    // Validating the L leaves the rest of the client area to be painted.
    InvalidateRect(w, nullptr, FALSE);
    // If validation used the box of the L, nothing would be left to paint, and got would be empty
    // instead of equal to rest.
    ValidateRgn(w, l);
    GetUpdateRgn(w, got, FALSE);
    EXPECT_TRUE(EqualRgn(got, rest));
    zw::test::pump();

    // GetDCEx clips to the L (given in screen coordinates).
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // RGN_COPY takes the first source alone. A separate copy is needed because the shift to screen
    // coordinates below would otherwise move the L itself.
    CombineRgn(clip, l, HRGN(), RGN_COPY);
    // The popup's client area starts at 30, 20 on the screen.
    OffsetRgn(clip, 30, 20);
    HDC dc = GetDCEx(w, clip, DCX_INTERSECTRGN);
    ASSERT_TRUE(dc);
    RECT all{0, 0, 100, 100};
    HBRUSH red = CreateSolidBrush(kRed);
    // The fill asks for the whole client area, so any pixel still white afterwards was kept by the
    // clip region.
    FillRect(dc, &all, red);
    ReleaseDC(w, dc);
    // The first point lies in the bar, where x is below 20, and the second in the foot, where y is
    // 80 or more.
    EXPECT_EQ(zw::test::window_pixel(w, 5, 50), kRed);
    EXPECT_EQ(zw::test::window_pixel(w, 50, 90), kRed);
    EXPECT_EQ(zw::test::window_pixel(w, 50, 40), kWhite) << "the L's notch is outside the clip";
    for (HRGN h : {l, foot, rest, got, clip}) DeleteObject(h);
    DeleteObject(red);
}

TEST_F(Painting, LayeredWindowsComposeWithAlphaAndColourKey) {
    HWND back = popup(0, 0, 100, 100);
    HWND front = popup(0, 0, 100, 100, WS_EX_LAYERED);
    fill_on_paint(front, kRed);
    InvalidateRect(front, nullptr, TRUE);
    zw::test::pump();
    SetLayeredWindowAttributes(front, 0, 128, LWA_ALPHA);
    COLORREF mixed = zw::test::screen_pixel(50, 50);
    EXPECT_EQ(GetRValue(mixed), 255);
    // Red at alpha 128 over white leaves 255 * (255 - 128) / 255 = 127 of the green. Red is 255 in
    // both windows and stays so. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(GetGValue(mixed), 127, 1);
    // The front window is red throughout, so making red the key hides all of it.
    SetLayeredWindowAttributes(front, kRed, 255, LWA_COLORKEY);
    EXPECT_EQ(zw::test::screen_pixel(50, 50), kWhite); // the key shows what is beneath
    COLORREF key;
    BYTE alpha;
    DWORD flags;
    EXPECT_TRUE(GetLayeredWindowAttributes(front, &key, &alpha, &flags));
    // The flags hold just what the latest call set; the alpha flag of the earlier call is gone.
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
    (void)back;
}

TEST_F(Painting, ScrollWindowMovesPixelsAndInvalidatesWhatItUncovers) {
    HWND w = popup(0, 0, 100, 100);
    zw::test::pump();
    // Draws directly through a window DC, which leaves no update region behind, so the region
    // checked below comes from the scroll alone.
    HDC dc = GetDC(w);
    RECT band{0, 0, 100, 10};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &band, red);
    DeleteObject(red);
    ReleaseDC(w, dc);
    RECT uncovered;
    // Null rectangles scroll the whole client area. Moving it 20 pixels down leaves the top 20
    // rows without content, and those rows become the update region.
    EXPECT_EQ(ScrollWindowEx(w, 0, 20, nullptr, nullptr, HRGN(), &uncovered, SW_INVALIDATE),
              SIMPLEREGION);
    EXPECT_EQ(uncovered.top, 0);
    EXPECT_EQ(uncovered.bottom, 20);
    RECT u;
    GetUpdateRect(w, &u, FALSE);
    EXPECT_EQ(u.bottom, 20);
    // Drops the pending update so that the strip is no longer waiting for a repaint when the
    // pixels are read.
    ValidateRect(w, nullptr);
    // The band in rows 0..10 now sits in rows 20..30, so row 25 is red, while row 35 shows the old
    // row 15, which was white.
    EXPECT_EQ(zw::test::window_pixel(w, 50, 25), kRed);
    EXPECT_EQ(zw::test::window_pixel(w, 50, 35), kWhite);
}

TEST_F(Painting, CaretBlinksByXorOnTheTestClock) {
    HWND w = popup(0, 0, 100, 100);
    SetFocus(w);
    zw::test::pump();
    // The caret is 2 by 14 pixels and goes to 10, 10, so the pixel 10, 12 read below lies in it.
    ASSERT_TRUE(CreateCaret(w, HBITMAP(), 2, 14));
    SetCaretPos(10, 10);
    EXPECT_EQ(zw::test::window_pixel(w, 10, 12), kWhite); // created hidden
    ShowCaret(w);
    // Inverting white by XOR gives black, and a second XOR gives the white back, so each blink can
    // be undone without repainting the window.
    EXPECT_EQ(zw::test::window_pixel(w, 10, 12), RGB(0, 0, 0));
    auto info = zw::test::caret();
    EXPECT_EQ(info.hwnd, w);
    EXPECT_TRUE(info.shown);
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    // One blink time hides the caret and the next one shows it again.
    zw::test::advance(530);
    EXPECT_EQ(zw::test::window_pixel(w, 10, 12), kWhite);
    zw::test::advance(530);
    EXPECT_EQ(zw::test::window_pixel(w, 10, 12), RGB(0, 0, 0));
    HideCaret(w);
    HideCaret(w);
    ShowCaret(w); // hiding nests
    // Two calls to hide against one to show leave one outstanding, so the caret must stay hidden.
    EXPECT_FALSE(zw::test::caret().shown);
    DestroyCaret();
    EXPECT_EQ(zw::test::window_pixel(w, 10, 12), kWhite);
}

TEST_F(Painting, SetSysColorsTellsTopLevelWindowsAndRepaints) {
    HWND w = popup(0, 0, 50, 50);
    message_log().clear();
    INT element = COLOR_WINDOW;
    COLORREF yellow = RGB(255, 255, 0);
    SetSysColors(1, &element, &yellow);
    auto msgs = messages_of(w);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_SYSCOLORCHANGE), 1);
    // The pixel is read without pumping first and must already show the new colour.
    EXPECT_EQ(zw::test::window_pixel(w, 10, 10), yellow);
    COLORREF white = kWhite;
    // System colours do not belong to a window, so white is put back: other tests take it as the
    // class background.
    SetSysColors(1, &element, &white);
}

TEST_F(Painting, ScreenDumpsArePngFiles) {
    popup(10, 10, 40, 40);
    // The process id in the name keeps test runs that go on at the same time from writing to the
    // same file.
    auto file = std::filesystem::temp_directory_path() /
                ("zw_screen_" + std::to_string(GetCurrentProcessId()) + ".png");
    ASSERT_TRUE(zw::test::dump_screen(file));
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_TRUE(f);
    unsigned char sig[8];
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    // The PNG signature is eight bytes long: a non-text byte first, then the letters P, N, G.
    // Index 1 is therefore the P.
    EXPECT_EQ(sig[1], 'P');
    std::filesystem::remove(file);
}

} // namespace

namespace {

TEST(ColorHls, ConversionsFollowThePublishedIntegerAlgorithm) {
    struct Case {
        COLORREF rgb;
        WORD h, l, s;
    };
    // All three values run on a scale of 240. Lightness is the largest plus the smallest channel
    // over 510, so 192 + 192 gives 180.7 and is expected as 181. Greys, black and white have no
    // hue of their own and get 160 with saturation 0.
    Case cases[] = {{RGB(255, 0, 0), 0, 120, 240},     {RGB(0, 255, 0), 80, 120, 240},
                    {RGB(0, 0, 255), 160, 120, 240},   {RGB(255, 255, 255), 160, 240, 0},
                    {RGB(0, 0, 0), 160, 0, 0},         {RGB(0, 128, 128), 120, 60, 240},
                    {RGB(192, 192, 192), 160, 181, 0}, {RGB(255, 255, 225), 40, 226, 240}};
    for (const Case& c : cases) {
        WORD h, l, s;
        ColorRGBToHLS(c.rgb, &h, &l, &s);
        EXPECT_EQ(h, c.h) << std::hex << c.rgb;
        EXPECT_EQ(l, c.l) << std::hex << c.rgb;
        EXPECT_EQ(s, c.s) << std::hex << c.rgb;
    }
    // The way back is checked with the results of three rows above, so those colours must survive
    // the round trip exactly.
    EXPECT_EQ(ColorHLSToRGB(0, 120, 240), RGB(255, 0, 0));
    EXPECT_EQ(ColorHLSToRGB(160, 120, 240), RGB(0, 0, 255));
    EXPECT_EQ(ColorHLSToRGB(120, 60, 240), RGB(0, 128, 128));
    // Hues up to 252 wrap round to the start of the scale.
    EXPECT_EQ(ColorHLSToRGB(252, 120, 240), ColorHLSToRGB(12, 120, 240));
    // The scale has 240 steps, so 240 is the same hue as 0, just as 252 is the same as 12.
    EXPECT_EQ(ColorHLSToRGB(240, 120, 240), ColorHLSToRGB(0, 120, 240));
}

} // namespace

namespace {

// The screen setting is not tied to a window, so the fixture puts the usual size and depth back
// after each test. Otherwise the tests that follow would run on whatever the last case chose.
class Screens : public zw::testing::WindowTest {
  protected:
    void TearDown() override {
        zw::test::set_screen(1280, 1024, 32);
        WindowTest::TearDown();
    }
};

TEST_F(Screens, SizeAndDepthAreSettingsTheScreenAndMetricsFollow) {
    struct Case {
        int w, h, bits;
    };
    for (Case c : {Case{640, 480, 8}, Case{800, 600, 16}, Case{1600, 1200, 24}}) {
        zw::test::set_screen(c.w, c.h, c.bits);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.w);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.h);
        HDC screen = GetDC(HWND());
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.bits);
        ReleaseDC(HWND(), screen);
        HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, HWND(),
                                HMENU(), HINSTANCE(), nullptr);
        // White and the desktop colour must come out exactly even at 8 bits, where the screen is
        // limited to the entries of its palette.
        EXPECT_EQ(zw::test::screen_pixel(20, 20), RGB(255, 255, 255)) << c.bits;
        // The last pixel is at w - 1, h - 1. Finding the desktop there shows that the surface
        // really has the new size and that the metrics are not the only thing to change.
        EXPECT_EQ(zw::test::screen_pixel(c.w - 1, c.h - 1), RGB(0, 128, 128)) << c.bits;
        // Removes the window before the next pass changes the screen under it.
        DestroyWindow(w);
    }
}

} // namespace

namespace {

// Adds nothing to the base; it gives these tests a suite name of their own.
class Redrawing : public zw::testing::WindowTest {};

TEST_F(Redrawing, RedrawWindowFlagsChooseWhatIsInvalidatedAndWhenItIsPainted) {
    using zw::testing::message_log;
    // WS_CLIPCHILDREN matters here: with it, a plain RDW_INVALIDATE leaves the children out, so
    // the first row can expect that only the parent paints.
    HWND parent = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND kid = CreateWindowEx(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent,
                              HMENU(1), HINSTANCE(), nullptr);
    zw::test::pump();
    struct Case {
        UINT flags;
        bool parent_paints, kid_paints, erase;
    };
    // Each row includes RDW_UPDATENOW, so the paint must come before RedrawWindow returns.
    // Invalidating and validating together is expected to paint nothing, and RDW_INTERNALPAINT
    // forces a WM_PAINT even though no area is invalid.
    Case cases[] = {{RDW_INVALIDATE | RDW_UPDATENOW, true, false, false},
                    {RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW, true, true, false},
                    {RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW, true, false, true},
                    {RDW_INVALIDATE | RDW_VALIDATE | RDW_UPDATENOW, false, false, false},
                    {RDW_INTERNALPAINT | RDW_UPDATENOW, true, false, false}};
    for (const Case& c : cases) {
        message_log().clear();
        RedrawWindow(parent, nullptr, HRGN(), c.flags);
        // The log is read with no pump in between, so it holds only what was painted during the
        // call itself.
        auto p = zw::testing::messages_of(parent);
        auto k = zw::testing::messages_of(kid);
        // The count is compared with exactly one, so a window painting twice would fail a row that
        // expects a paint.
        EXPECT_EQ(std::count(p.begin(), p.end(), WM_PAINT) == 1, c.parent_paints)
            << std::hex << c.flags;
        EXPECT_EQ(std::count(k.begin(), k.end(), WM_PAINT) == 1, c.kid_paints)
            << std::hex << c.flags;
        EXPECT_EQ(std::count(p.begin(), p.end(), WM_ERASEBKGND) == 1, c.erase)
            << std::hex << c.flags;
        // Works off anything still pending, so that a row cannot see paints left over from the one
        // before.
        zw::test::pump();
    }
}

TEST_F(Redrawing, SetRedrawAndLockWindowUpdateKeepDrawingAway) {
    HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    zw::test::pump();
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    // Turning redraw off is expected to make the window count as not visible, and turning it on
    // again brings that back.
    EXPECT_FALSE(IsWindowVisible(w)); // as on the target system
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(LockWindowUpdate(w));
    EXPECT_FALSE(LockWindowUpdate(w)); // one window at a time
    HDC dc = GetDC(w);
    RECT all{0, 0, 50, 50};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The window is locked at this point, so the fill must leave no trace and the pixel read below
    // is still white.
    FillRect(dc, &all, red);
    ReleaseDC(w, dc);
    EXPECT_EQ(zw::test::window_pixel(w, 5, 5), RGB(255, 255, 255));
    zw::testing::message_log().clear();
    LockWindowUpdate(HWND()); // unlocking repaints the window
    zw::test::pump();
    auto msgs = zw::testing::messages_of(w);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_PAINT), 1);
    DeleteObject(red);
}

TEST_F(Redrawing, PrintDrawsTheWindowIntoAnotherDc) {
    // The window is created without WS_VISIBLE and is never shown, which the first print relies
    // on.
    HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_BORDER, 0, 0, 40, 30, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    HDC screen = GetDC(HWND());
    HDC mem = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen and not with mem: a new memory DC holds a
    // monochrome bitmap, and a bitmap compatible with it would have no colours.
    HBITMAP bm = CreateCompatibleBitmap(screen, 40, 30);
    HGDIOBJ old = SelectObject(mem, bm);
    RECT all{0, 0, 40, 30};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Blue occurs nowhere in the window, so a pixel still blue after printing means that nothing
    // was drawn there.
    FillRect(mem, &all, blue);
    // A hidden window prints too, unless PRF_CHECKVISIBLE asks otherwise.
    SendMessage(w, WM_PRINT, static_cast<WPARAM>(mem.value),
                PRF_CHECKVISIBLE | PRF_ERASEBKGND | PRF_NONCLIENT);
    EXPECT_EQ(GetPixel(mem, 10, 10), RGB(0, 0, 255));
    SendMessage(w, WM_PRINT, static_cast<WPARAM>(mem.value), PRF_ERASEBKGND | PRF_NONCLIENT);
    // Pixel 0, 0 lies on the border and comes from PRF_NONCLIENT, while 10, 10 is inside and comes
    // from PRF_ERASEBKGND.
    EXPECT_EQ(GetPixel(mem, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(mem, 10, 10), RGB(255, 255, 255));
    // A bitmap must not be deleted while it is selected in a DC, so the old one goes back in
    // first.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteObject(blue);
    DeleteDC(mem);
    ReleaseDC(HWND(), screen);
}

// A logical palette of 236 entries of one ramp, each kept apart.
HPALETTE ramp_palette(int red, int green, int blue) {
    // LOGPALETTE already contains one entry, so the block has room for one more than the 236 that
    // are used.
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    // A palette of 256 entries keeps 20 for the static system colours. The remaining 236 are what
    // one ramp can fill completely.
    log->palNumEntries = 236;
    // The strength runs from 10 at index 0 to 245 at index 235: for a channel of 255, 255 * 245 /
    // 255 = 245. PC_NOCOLLAPSE asks for an entry of its own instead of a match with an existing
    // colour.
    for (int i = 0; i < 236; ++i)
        log->palPalEntry[i] = {static_cast<BYTE>(red * (i + 10) / 255),
                               static_cast<BYTE>(green * (i + 10) / 255),
                               static_cast<BYTE>(blue * (i + 10) / 255), PC_NOCOLLAPSE};
    return CreatePalette(log);
}

// Realises the palette in a window's DC and returns how many entries changed, where 0 means that
// nothing was gained. The former palette is selected again before the DC is released, so the
// caller's palette is not left in use.
UINT realize_in(HWND window, HPALETTE palette) {
    HDC dc = GetDC(window);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    UINT changed = RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(window, dc);
    return changed;
}

// Compares the three colours but not the flags, which may differ between a logical entry and the
// system's.
bool system_palette_shows(const PALETTEENTRY& e) {
    for (const PALETTEENTRY& s : zw::gdi::system_palette())
        if (s.peRed == e.peRed && s.peGreen == e.peGreen && s.peBlue == e.peBlue) return true;
    return false;
}

// Runs its tests on a screen of 8 bits, where windows compete for palette entries. The system
// palette is shared, so it is reset both before and after each test, and the usual screen comes
// back at the end.
class PaletteMessages : public Painting {
  protected:
    void SetUp() override {
        Painting::SetUp();
        zw::test::set_screen(640, 480, 8);
        zw::gdi::reset_system_palette();
    }
    void TearDown() override {
        Painting::TearDown();
        zw::gdi::reset_system_palette();
        zw::test::set_screen(1280, 1024, 32);
    }
    // Pairs each receiver of WM_PALETTECHANGED with the window named in wParam, the one whose
    // palette caused the change. Sorting by the receiver's handle makes the result comparable with
    // a fixed list.
    std::vector<std::pair<HWND, HWND>> palette_changes() {
        std::vector<std::pair<HWND, HWND>> out;
        for (const Logged& l : message_log())
            if (l.message == WM_PALETTECHANGED)
                out.emplace_back(l.hwnd, HWND(static_cast<std::uint32_t>(l.wParam)));
        // Top-level windows hear of it in z-order; the order is no concern here.
        std::sort(out.begin(), out.end(),
                  [](const auto& x, const auto& y) { return x.first.value < y.first.value; });
        return out;
    }
};

TEST_F(PaletteMessages, OnlyTheForegroundWindowTakesTheFreeEntriesAndEveryWindowHearsOfAChange) {
    HWND a = popup(0, 0, 100, 100);
    HWND b = popup(120, 0, 100, 100);
    HPALETTE reds = ramp_palette(255, 0, 0);
    HPALETTE blues = ramp_palette(0, 0, 255);
    SetActiveWindow(a);
    message_log().clear();

    EXPECT_GT(realize_in(a, reds), 0u);
    // The window that caused the change is told as well, so a appears both as receiver and as
    // cause.
    EXPECT_EQ(palette_changes(), (std::vector<std::pair<HWND, HWND>>{{a, a}, {b, a}}));
    // The background window finds no free entry and changes nothing.
    message_log().clear();
    EXPECT_EQ(realize_in(b, blues), 0u);
    EXPECT_TRUE(palette_changes().empty());
    PALETTEENTRY blue{};
    // Entry 235 is the strongest of the ramp, 0, 0, 245. The static colours do not contain it, so
    // finding it in the system palette proves that the ramp was realised.
    GetPaletteEntries(blues, 235, 1, &blue);
    EXPECT_FALSE(system_palette_shows(blue));

    // Activation asks the window for its palette; realised then, it wins.
    set_handler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        // Realises the palette from within the message and answers whether anything changed. Other
        // windows and messages get false.
        if (h != b || m != WM_QUERYNEWPALETTE) return false;
        *result = realize_in(b, blues) ? TRUE : FALSE;
        return true;
    });
    message_log().clear();
    SetActiveWindow(b);
    bool asked = false;
    for (const Logged& l : message_log())
        asked = asked || (l.hwnd == b && l.message == WM_QUERYNEWPALETTE);
    EXPECT_TRUE(asked);
    // Both windows are told again, and this time b is named as the cause.
    EXPECT_EQ(palette_changes(), (std::vector<std::pair<HWND, HWND>>{{a, b}, {b, b}}));
    EXPECT_TRUE(system_palette_shows(blue));
    PALETTEENTRY red{};
    GetPaletteEntries(reds, 235, 1, &red);
    // The two ramps cannot fit together, since each takes all the free entries, so the strongest
    // red must have gone.
    EXPECT_FALSE(system_palette_shows(red));
    // The handler refers to b and blues by reference, so it is removed before the windows and
    // palettes go.
    set_handler(nullptr);
    DestroyWindow(a);
    DestroyWindow(b);
    DeleteObject(reds);
    DeleteObject(blues);
}

} // namespace

// What is drawn on the whole screen stays above the windows until they are
// drawn again, and reading the screen gives the windows as they are now.
TEST_F(Painting, ScreenDrawingsStayAboveTheWindowsUntilTheyAreDrawnAgain) {
    constexpr COLORREF kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
    // The same drawings must survive on a true-colour screen and on one with a palette.
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        zw::test::reset();
        register_recorder();
        zw::test::set_screen(640, 480, bits);
        HWND below = popup(10, 10, 100, 80);
        HWND other = popup(200, 10, 60, 60);
        fill_on_paint(below, kRed);
        InvalidateRect(below, nullptr, TRUE);
        EXPECT_EQ(zw::test::screen_pixel(40, 40), kRed);

        HDC screen = GetDC(HWND());
        // The square lies inside the window below, which spans 10..110 by 10..90, and desk lies on
        // the bare desktop. Only the first can later be covered by a window painting again.
        RECT square{30, 30, 50, 50}, desk{150, 150, 160, 160};
        HBRUSH blue = CreateSolidBrush(kBlue);
        FillRect(screen, &square, blue);
        FillRect(screen, &desk, blue);
        DeleteObject(blue);
        ReleaseDC(HWND(), screen);
        // Composition (another window painting) keeps the drawings.
        InvalidateRect(other, nullptr, TRUE);
        EXPECT_EQ(zw::test::screen_pixel(35, 35), kBlue);
        EXPECT_EQ(zw::test::screen_pixel(155, 155), kBlue);
        // This point is in the window but outside the square, so it shows that the drawing covers
        // no more than its own rectangle.
        EXPECT_EQ(zw::test::screen_pixel(20, 20), kRed);

        // A read sees the window as it is now, before anything composes.
        fill_on_paint(below, kGreen);
        InvalidateRect(below, nullptr, TRUE);
        zw::test::pump();
        screen = GetDC(HWND());
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP copy = CreateCompatibleBitmap(screen, 4, 4);
        HGDIOBJ old = SelectObject(memory, copy);
        // The source starts at 12, 12, inside the window but clear of the square. Pixel 1, 1 of
        // the copy is 13, 13 on the screen and must already be green.
        BitBlt(memory, 0, 0, 4, 4, screen, 12, 12, SRCCOPY);
        EXPECT_EQ(GetPixel(memory, 1, 1), kGreen);
        SelectObject(memory, old);
        DeleteObject(copy);
        DeleteDC(memory);
        ReleaseDC(HWND(), screen);
        // The window drawn again covers the drawing; the desktop's stays.
        EXPECT_EQ(zw::test::screen_pixel(35, 35), kGreen);
        EXPECT_EQ(zw::test::screen_pixel(155, 155), kBlue);
    }
    // The Painting fixture does not restore the screen itself, so the test has to do it.
    zw::test::set_screen(1280, 1024, 32);
}

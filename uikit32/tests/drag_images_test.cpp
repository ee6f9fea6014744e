// The seven drags driven by the mouse over a window and over the screen:
// where the image ends, the image transparent from its first frame, the
// surface as it was afterwards, moves longer than the image, and messages
// that arrive meanwhile left for later.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "library_fixture.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// These tests run the library's mouse drags with simulated input over a patterned window placed at
// (40, 30) on the screen. A button press reaches BoardProc, which calls on_press; that starts the
// drag and returns only when the drag is over. Meanwhile a message hook samples the first frame.
// The window procedure and the hook have no access to the fixture, so they exchange their data
// with the tests through the variables below, which must be reset between drags.
constexpr UINT kLater = WM_USER + 7;

// When empty, a press on the board does nothing. The tests store lambdas that capture their locals
// by reference, so TearDown clears it before another test can press the button.
std::function<BOOL(POINT*)> on_press;
POINT dropped{};
// The start value -1 is neither TRUE nor FALSE, so a drag that never ran cannot pass for a result.
BOOL result = -1;
std::vector<UINT> later;

// The first frame of a drag, read when the drag takes its first mouse move
// (the image is then where the drag started).
struct FirstFrame {
    std::function<COLORREF(int x, int y)> read; // surface coordinates
    POINT at{};
    // Set just before the drag function is called, so that mouse moves retrieved earlier are not
    // taken for the first frame.
    bool armed = false; // the drag has started
    bool seen = false;
    COLORREF corner{}, inner{};
} first;

// A WH_GETMESSAGE hook runs as the message is retrieved, before the drag loop can act on it, so
// the image is still at its starting place. The seen flag keeps later moves from overwriting the
// sample.
LRESULT FirstMoveHook(int code, WPARAM wp, LPARAM lp) {
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (code >= 0 && first.armed && !first.seen && m->message == WM_MOUSEMOVE) {
        first.seen = true;
        first.corner = first.read(first.at.x, first.at.y);
        // The point (4, 3) lies in the white inner part of the image, which covers x 2 to 9 and y
        // 2 to 5; the corner read above is magenta in the image.
        first.inner = first.read(first.at.x + 4, first.at.y + 3);
    }
    return CallNextHookEx(HHOOK{}, code, wp, lp);
}

// A board with a pattern of its own; a press starts the drag under test.
LRESULT BoardProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(w, &ps);
        // Squares coloured by position make a patch restored in the wrong place visible: the one
        // at (20, 30) is RGB(20, 30, 50). The mask matters only at the far corner, where 150 + 110
        // = 260 becomes 4.
        for (int y = 0; y < 120; y += 10)
            for (int x = 0; x < 160; x += 10) {
                RECT r{x, y, x + 10, y + 10};
                HBRUSH b = CreateSolidBrush(RGB(x, y, (x + y) & 0xFF));
                FillRect(dc, &r, b);
                DeleteObject(b);
            }
        EndPaint(w, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (on_press) {
            // Posted before the drag starts, so it is waiting in the queue while the drag runs its
            // own message loop.
            PostMessage(w, kLater, 0, 0);
            result = on_press(&dropped);
        }
        return 0;
    case kLater:
        later.push_back(m);
        return 0;
    default:
        return DefWindowProc(w, m, wp, lp);
    }
}

class DragImagesTest : public LibraryTest {
  public:
    void SetUp() override {
        LibraryTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = BoardProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "DragBoard";
        RegisterClass(&wc);
        board = CreateWindowEx(0, "DragBoard", "", WS_POPUP | WS_VISIBLE, 40, 30, 160, 120, nullptr,
                               nullptr, GetModuleHandle(nullptr), nullptr);
        zw::test::paint_all();
        // Created without pixel data, the bitmap has undefined contents until the fill below
        // covers all of it.
        image = CreateBitmap(12, 8, 1, 32, nullptr);
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, image);
        RECT all{0, 0, 12, 8}, inner{2, 2, 10, 6};
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)),
               white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(memory, &all, magenta);
        FillRect(memory, &inner, white);
        DeleteObject(magenta);
        DeleteObject(white);
        // A bitmap can be selected into only one memory DC at a time, so it must be let go here
        // before the drags can use it.
        SelectObject(memory, old);
        DeleteDC(memory);
        later.clear();
        result = -1;
    }
    void TearDown() override {
        on_press = nullptr;
        first = {};
        DeleteObject(image);
        // The DIB still belongs to the fixture after a drag; the last one is freed here, earlier
        // ones between the cases.
        if (dib) GlobalFree(dib);
        LibraryTest::TearDown();
    }
    // The board as its window holds it and as the screen shows it.
    std::vector<COLORREF> Pixels(bool screen = false) {
        std::vector<COLORREF> all;
        zw::test::paint_all();
        HDC dc = screen ? GetDC(HWND{}) : HDC{};
        for (int y = 0; y < 120; y += 3)
            for (int x = 0; x < 160; x += 3)
                all.push_back(screen ? GetPixel(dc, 40 + x, 30 + y)
                                     : zw::test::window_pixel(board, x, y));
        if (dc) ReleaseDC(HWND{}, dc);
        return all;
    }
    // An 8-bit packed copy of the image with a colour table of 4 entries.
    HGLOBAL SmallPaletteDib() {
        // Twelve 8-bit pixels take 12 bytes, already a multiple of four, so the rows need no
        // padding.
        constexpr int kColours = 4, w = 12, h = 8, stride = 12;
        dib = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + 4 * kColours + stride * h);
        auto* head = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        *head =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 8, BI_RGB, 0, 0, 0, kColours, 0};
        auto* table = reinterpret_cast<RGBQUAD*>(head + 1);
        table[0] = RGBQUAD{255, 0, 255, 0}; // magenta (blue, green, red)
        table[1] = RGBQUAD{255, 255, 255, 0};
        table[2] = table[3] = RGBQUAD{0, 0, 0, 0};
        // The pixels start right after 4 colours, as the header's count says. A reader that
        // assumed the full 256 entries would begin 252 * 4 = 1008 bytes too far.
        auto* bits = reinterpret_cast<BYTE*>(table + kColours);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < stride; ++x)
                bits[y * stride + x] = (x >= 2 && x < 10 && y >= 2 && y < 6) ? 1 : 0;
        GlobalUnlock(dib);
        return dib;
    }
    // A 4-bit packed copy whose colour table is the full 16 entries its
    // depth gives (no count in the header).
    HGLOBAL FourBitDib() {
        // Twelve 4-bit pixels take 6 bytes, padded to 8 because DIB rows end on a four-byte
        // boundary.
        constexpr int w = 12, h = 8, stride = 8;
        // Zeroed memory is required: the loop below only ORs in the white pixels, and the
        // untouched ones must be index 0, magenta.
        dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                          sizeof(BITMAPINFOHEADER) + 4 * 16 + stride * h);
        auto* head = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        *head = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
        auto* table = reinterpret_cast<RGBQUAD*>(head + 1);
        table[0] = RGBQUAD{255, 0, 255, 0};
        table[15] = RGBQUAD{255, 255, 255, 0};
        auto* bits = reinterpret_cast<BYTE*>(table + 16);
        // Two pixels share a byte, the left one in the high half: x = 2 sets 0xF0 in byte 1 and x
        // = 3 sets 0x0F in the same byte.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x >= 2 && x < 10 && y >= 2 && y < 6)
                    bits[y * stride + x / 2] |= (x % 2) ? 0x0F : 0xF0;
        GlobalUnlock(dib);
        return dib;
    }
    HWND board{};
    HBITMAP image{};
    // Each builder overwrites this handle without freeing the old one, so the caller must free it
    // first.
    HGLOBAL dib{};
};

TEST_F(DragImagesTest, EveryDragEndsWhereTheMouseLeftItAndRestoresTheSurface) {
    struct Case {
        const char* name;
        bool screen;
        bool transparent;
        std::function<BOOL(DragImagesTest&, POINT*)> run;
    } cases[] = {
        {"in window", false, false,
         [](auto& t, POINT* p) { return ZwDragBitmapInWindow(t.board, t.image, p, 3, 2); }},
        {"transparent in window", false, true,
         [](auto& t, POINT* p) {
             return ZwDragTransparentBitmapInWindow(t.board, t.image, p, 3, 2, RGB(255, 0, 255));
         }},
        {"dib in window", false, false,
         [](auto& t, POINT* p) {
             return ZwDragDibInWindow(t.board, t.SmallPaletteDib(), p, 3, 2);
         }},
        {"4-bit dib in window", false, false,
         [](auto& t, POINT* p) { return ZwDragDibInWindow(t.board, t.FourBitDib(), p, 3, 2); }},
        {"transparent dib in window", false, true,
         [](auto& t, POINT* p) {
             return ZwDragTransparentDibInWindow(t.board, t.SmallPaletteDib(), p, 3, 2,
                                                 RGB(255, 0, 255));
         }},
        {"screen", true, false, [](auto& t, POINT* p) { return ZwDragBitmap(t.image, p, 3, 2); }},
        {"transparent screen", true, true,
         [](auto& t, POINT* p) {
             return ZwDragTransparentBitmap(t.image, p, 3, 2, RGB(255, 0, 255));
         }},
        {"transparent dib screen", true, true,
         [](auto& t, POINT* p) {
             return ZwDragTransparentDib(t.SmallPaletteDib(), p, 3, 2, RGB(255, 0, 255));
         }},
    };
    // The hook covers this thread only and its procedure is in this program, so no module handle
    // is needed.
    HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, FirstMoveHook, HINSTANCE{}, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (dib) GlobalFree(dib);
        dib = nullptr;
        auto before = Pixels(c.screen);
        later.clear();
        first = {};
        // The press is at (20, 20) on the board and the image is held at (3, 2), so its top left
        // corner starts at (17, 18). Screen drags use the same point shifted by the board's
        // position.
        first.at = c.screen ? POINT{40 + 17, 30 + 18} : POINT{17, 18};
        if (c.screen)
            first.read = [](int x, int y) { return zw::test::screen_pixel(x, y); };
        else
            first.read = [this](int x, int y) { return zw::test::window_pixel(board, x, y); };
        // Read before the drag, while the image does not yet cover this pixel; a transparent
        // corner must show this colour.
        COLORREF under_corner = first.read(first.at.x, first.at.y);
        on_press = [&](POINT* p) {
            *p = c.screen ? POINT{40 + 17, 30 + 18} : POINT{17, 18};
            first.armed = true;
            return c.run(*this, p);
        };
        // A move far longer than the image, in a few steps.
        zw::test::drag(40 + 20, 30 + 20, 40 + 120, 30 + 90, 3);
        EXPECT_EQ(result, TRUE);
        // The button is released at (120, 90) on the board; less the hold point (3, 2), that gives
        // (117, 88).
        POINT want = c.screen ? POINT{40 + 117, 30 + 88} : POINT{117, 88};
        EXPECT_EQ(dropped.x, want.x);
        EXPECT_EQ(dropped.y, want.y);
        ASSERT_TRUE(first.seen);
        EXPECT_EQ(first.inner, RGB(255, 255, 255));
        EXPECT_EQ(first.corner, c.transparent ? under_corner : RGB(255, 0, 255));
        zw::test::paint_all();
        EXPECT_EQ(Pixels(c.screen), before);
        EXPECT_EQ(later.size(), 1u); // posted during the drag, delivered after it
    }
    UnhookWindowsHookEx(hook);
}

// With no button held the drag ends at once, still returning TRUE and leaving point and surface
// alone. A null image or DIB gives FALSE instead.
TEST_F(DragImagesTest, EmptyImagesAndAButtonAlreadyUp) {
    POINT p{5, 6};
    auto before = Pixels();
    EXPECT_EQ(ZwDragBitmapInWindow(board, image, &p, 0, 0), TRUE); // no button down
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(ZwDragBitmap(HBITMAP{}, &p, 0, 0), FALSE);
    EXPECT_EQ(ZwDragDibInWindow(board, HGLOBAL{}, &p, 0, 0), FALSE);
}

// The quit is already pending when the drag begins. The drag must still follow the mouse to its
// release, 10 + (90 - 50) = 50, and must not swallow the quit.
TEST_F(DragImagesTest, AQuitMetDuringTheDragStaysForTheProgram) {
    on_press = [&](POINT* p) {
        PostQuitMessage(9);
        *p = POINT{10, 10};
        return ZwDragBitmapInWindow(board, image, p, 0, 0);
    };
    zw::test::drag(50, 40, 90, 70, 2);
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(dropped.x, 50);
    MSG m{};
    // Removing the message also keeps the quit from ending a message loop in a later test.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 9u);
}

} // namespace
} // namespace uikit32::test

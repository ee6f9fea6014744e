/*
 * Starts and ends a workstation inside the test process, and makes the images, surfaces and
 * expected colours that drawing tests compare with. start() fills the global module, window and
 * colour state before it starts the context; TearDown() frees the context first and the libraries
 * after it, then resets the test screen. The image makers allocate a zeroed DIB block, fill its
 * rows and leave the handle to the caller. The colour functions are plain arithmetic on their
 * arguments and share no state.
 */
#include "viewer_fixture.h"

#include <algorithm>
#include <cstring>

#include "program_state.h"
#include "shared_gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"

namespace viewer_test {

namespace {

LRESULT CALLBACK plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// Set once the context has started, so that stop() does nothing after a failed start or on a
// second call.
bool g_started = false;

} // namespace

void ViewerTest::start(int bits) {
    zw::test::reset();
    zw::test::use_test_clock();
    zw::test::set_screen(800, 600, bits);
    zw::gdi::use_test_font(true);
    Modules.program = GetModuleHandle(nullptr);
    Modules.language = LoadLibrary("XRRESEN.DLL");
    Modules.bitmaps = LoadLibrary("zwbmp32.dll");
    ASSERT_TRUE(Modules.language);
    MainWindows.main = make_window("ViewerTestMain", plain_proc, 600, 500, 100, 60);
    SharedGdi.colours[kButtonFace] = RGB(192, 192, 192);
    ASSERT_EQ(InitWorkstationContext(), 1);
    g_started = true;
}

void ViewerTest::stop() {
    if (!g_started) return;
    g_started = false;
    FreeWorkstationContext();
}

// The context goes while its window and libraries still exist. Without the clearing and the 1280 x
// 1024 screen, the next test would find this one's handles and depth.
void ViewerTest::TearDown() {
    stop();
    if (IsWindow(MainWindows.main)) DestroyWindow(MainWindows.main);
    MainWindows = {};
    if (Modules.bitmaps) FreeLibrary(Modules.bitmaps);
    if (Modules.language) FreeLibrary(Modules.language);
    Modules = {};
    zw::test::reset();
    zw::gdi::reset_system_palette();
    zw::test::set_screen(1280, 1024, 32);
}

// The procedure first registered for a class name stays in force: a later call with the same name
// and another proc still gets the earlier one.
HWND make_window(const char* class_name, WNDPROC proc, int x, int y, int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = class_name;
    RegisterClass(&wc); // kept from an earlier test when already there
    HWND w = CreateWindowEx(0, class_name, class_name, WS_POPUP | WS_VISIBLE, x, y, width, height,
                            HWND(), HMENU(), wc.hInstance, nullptr);
    UpdateWindow(w);
    return w;
}

namespace {

HGLOBAL new_block(int width, int height, int bits, int colours) {
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3) & ~3 = 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) & ~std::size_t{3};
    const std::size_t size = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) +
                             stride * static_cast<std::size_t>(height);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bits);
    h->biCompression = BI_RGB;
    h->biClrUsed = static_cast<DWORD>(colours);
    auto* table = reinterpret_cast<RGBQUAD*>(h + 1);
    // A colour table of its own, so that a drawing writing into it shows.
    for (int i = 0; i < colours; ++i)
        table[i] = {static_cast<BYTE>(255 - i), static_cast<BYTE>(i), static_cast<BYTE>(i / 2), 0};
    GlobalUnlock(block);
    return block;
}

// bytes and colours must match the depth and colour count given to new_block, or the rows would
// land in the colour table or run past the block's end.
template <class Fill>
void fill_rows(HGLOBAL block, int width, int height, int bytes, int colours, Fill fill) {
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    auto* bits = reinterpret_cast<std::uint8_t*>(h + 1) + colours * sizeof(RGBQUAD);
    const std::size_t stride = (static_cast<std::size_t>(width) * bytes + 3) & ~std::size_t{3};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) fill(bits + y * stride + x * bytes, x, y);
    GlobalUnlock(block);
}

} // namespace

HGLOBAL grey_image(int width, int height, const std::function<int(int, int)>& level) {
    HGLOBAL block = new_block(width, height, 8, 256);
    fill_rows(block, width, height, 1, 256,
              [&](std::uint8_t* p, int x, int y) { *p = static_cast<std::uint8_t>(level(x, y)); });
    return block;
}

HGLOBAL rgb_image(int width, int height, const std::function<COLORREF(int, int)>& colour) {
    HGLOBAL block = new_block(width, height, 24, 0);
    fill_rows(block, width, height, 3, 0, [&](std::uint8_t* p, int x, int y) {
        const COLORREF c = colour(x, y);
        // A 24-bit DIB stores blue first, while a COLORREF has red in its low byte.
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    });
    return block;
}

std::vector<std::uint8_t> block_bytes(HGLOBAL block) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
    std::vector<std::uint8_t> out(p, p + GlobalSize(block));
    GlobalUnlock(block);
    return out;
}

ScreenBitmap::ScreenBitmap(int width, int height, COLORREF fill) {
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(HWND(), screen);
    previous_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

ScreenBitmap::~ScreenBitmap() {
    // A bitmap still selected into a DC can't be deleted, so the previous one goes back first.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

int adjusted(int v, int contrast, int brightness, bool negative) {
    const int a = contrast + 100, b = brightness + 100;
    // Contrast 50 and brightness 0 take 100 to 100 * 200 / 150 + 100 - 150 = 83, or 172 as a
    // negative; the division drops the fraction.
    const int out = std::clamp(v * (a + 50) / 150 + b - a, 0, 255);
    return negative ? 255 - out : out;
}

int adjusted(int v, int contrast, int brightness, bool negative, bool boost) {
    if (!boost) return adjusted(v, contrast, brightness, negative);
    // With contrast and brightness 0, k is 6 and o is 780: levels up to 130 become 0, 150 becomes
    // 120, and 173 upwards gives 255.
    const int k = contrast / 25 + 6, o = k * (130 - brightness * 8 / 3);
    const int out = std::clamp(v * k - o, 0, 255);
    return negative ? 255 - out : out;
}

COLORREF palette_colour(int i) {
    if (i < 64 || (i >= 128 && i < 192)) return grey(band_grey(i % 64));
    if (i < 128) {
        const int s = 17 * ((i - 64) % 16);
        switch ((i - 64) / 16) {
        case 0:
            return RGB(s, 0, 0);
        case 1:
            return RGB(255 - s / 3, s, 0);
        case 2:
            return RGB(2 * (255 - s) / 3, 255 - s / 2, s);
        default:
            return RGB(s, (255 - s) / 2 + s, 255);
        }
    }
    constexpr int levels[4] = {0, 128, 192, 255};
    // Four levels per channel, red changing slowest: i = 219 gives c = 27 and indices 1, 2, 3, so
    // RGB(128, 192, 255).
    const int c = i - 192;
    return RGB(levels[c / 16], levels[c / 4 % 4], levels[c % 4]);
}

COLORREF false_colour(int v) {
    // v = 100 gives i = 36 and a = 148, so RGB(181, 148, 64). At i = 63 the sum is 256 and is held
    // to 255.
    const int i = v % 64, a = std::min(4 * i + 4, 255);
    switch (v / 64) {
    case 0:
        return RGB(a, i, i);
    case 1:
        return RGB(255 - a / 2, a, 64);
    case 2:
        return RGB((255 - a) / 2, 255 - a / 2, a);
    default:
        return RGB(a, (255 - a) / 2 + a, 255);
    }
}

} // namespace viewer_test

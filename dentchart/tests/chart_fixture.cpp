/*
 * Prepares a repeatable state for chart tests and supplies their windows, off-screen surfaces and
 * library handle. SetUp() registers the window class, so it must run before create_chart_window().
 * The screen settings are shared: a MemorySurface changes the colour depth and leaves it changed
 * until reset_graphics() or another surface sets it.
 */
#include "chart_fixture.h"

#include <algorithm>

#include "zw/gdi_surface.h"
#include "zw/test_input.h"

namespace chart_test {
namespace {

constexpr const char* kClassName = "ChartTestWindow";

void reset_graphics() {
    zw::gdi::set_screen_settings(zw::gdi::ScreenSettings{});
    zw::gdi::reset_system_palette();
    zw::gdi::reset_sys_colors();
    zw::gdi::use_test_font(true);
}

}  // namespace

void ChartTest::SetUp() {
    zw::test::reset();
    zw::test::use_test_clock();
    reset_graphics();
    WNDCLASS wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
}

void ChartTest::TearDown() {
    zw::test::reset();
    // This fails while a window of the class still exists, so a test's windows must be gone by
    // now.
    UnregisterClass(kClassName, HINSTANCE());
    reset_graphics();
}

HWND create_chart_window(int client_width, int client_height) {
    HWND w = CreateWindowEx(0, kClassName, "Chart", WS_POPUP | WS_VISIBLE, 10, 10, client_width, client_height,
                            HWND(), HMENU(), HINSTANCE(), nullptr);
    zw::test::pump();
    // Drops the update left from creation, so a test sees only the updates it causes.
    validate(w);
    return w;
}

std::vector<RECT> update_rects(HWND window) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(window, region, FALSE);
    std::vector<RECT> rects;
    // The first call asks for the size alone, the second fills the buffer with nCount rectangles.
    // Without a pending update the result is empty.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<unsigned char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (size && GetRegionData(region, size, data)) {
        const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
        rects.assign(r, r + data->rdh.nCount);
    }
    DeleteObject(region);
    return rects;
}

RECT update_box(HWND window) {
    RECT box{};
    GetUpdateRect(window, &box, FALSE);
    return box;
}

void validate(HWND window) { ValidateRect(window, nullptr); }

MemorySurface::MemorySurface(int bits, int width, int height, COLORREF fill) : width_(width), height_(height) {
    zw::gdi::ScreenSettings s = zw::gdi::screen_settings();
    // Set before the screen DC is taken, because the bitmap below gets its depth from that DC.
    s.bits_per_pixel = bits;
    zw::gdi::set_screen_settings(s);
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // dc_ would be monochrome too.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(HWND(), screen);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

MemorySurface::~MemorySurface() {
    // A bitmap cannot be deleted properly while selected, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

COLORREF MemorySurface::pixel(int x, int y) const { return zw::gdi::surface_of_dc(dc_)->pixel(x, y); }

// Walks this surface's size, so the other must be at least as large.
bool MemorySurface::same_pixels(const MemorySurface& other) const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (pixel(x, y) != other.pixel(x, y)) return false;
    return true;
}

int MemorySurface::count_not(COLORREF colour) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) n += pixel(x, y) != colour;
    return n;
}

bool MemorySurface::write_png(const std::string& path) const {
    return zw::gdi::write_png(*zw::gdi::surface_of_dc(dc_), path);
}

LoadedLibrary::LoadedLibrary() : module_(LoadLibrary("DENTCHART.DLL")) {}
LoadedLibrary::~LoadedLibrary() {
    if (module_) FreeLibrary(module_);
}

}  // namespace chart_test

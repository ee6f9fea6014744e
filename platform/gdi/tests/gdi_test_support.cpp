/*
 * Builds a memory DC around a bitmap, reads its pixels back through the surface behind the DC, and
 * resets graphics state shared by the tests. Construction selects the bitmap and paints it white,
 * so drawing starts from a known background. Pixel lookups and pictures go through the surface,
 * not through GDI calls, so they ignore the DC's mapping mode and clipping, while the fill goes
 * through the DC and obeys both.
 */
#include "gdi_test_support.h"

#include "win/user_draw.h"

namespace gdi_test {

MemoryDc::MemoryDc(int width, int height, int bits_per_pixel) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(HDC());
    if (bits_per_pixel == 1) {
        bitmap_ = CreateBitmap(width, height, 1, 1, nullptr);
    } else if (bits_per_pixel == 8) {
        bitmap_ = CreateBitmap(width, height, 1, 8, nullptr);
    } else {
        bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    }
    old_ = SelectObject(dc_, bitmap_);
    fill(RGB(255, 255, 255));
}

MemoryDc::~MemoryDc() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

std::shared_ptr<zw::gdi::Surface> MemoryDc::surface() const { return zw::gdi::surface_of_dc(dc_); }

COLORREF MemoryDc::at(int x, int y) const { return surface()->pixel(x, y); }

void MemoryDc::fill(COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    RECT r{0, 0, width_, height_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
}

std::vector<std::string> MemoryDc::picture(const std::map<COLORREF, char>& legend, int left, int top, int right,
                                           int bottom) const {
    auto s = surface();
    std::vector<std::string> out;
    for (int y = top; y < bottom; ++y) {
        std::string row;
        for (int x = left; x < right; ++x) {
            auto it = legend.find(s->pixel(x, y));
            // The legend must match the exact colour, so a near-black pixel shows as '?', not '#'.
            row += it == legend.end() ? '?' : it->second;
        }
        out.push_back(row);
    }
    return out;
}

std::vector<std::string> MemoryDc::picture(const std::map<COLORREF, char>& legend) const {
    return picture(legend, 0, 0, width_, height_);
}

const std::map<COLORREF, char>& ink() {
    static const std::map<COLORREF, char> legend{{RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), '.'}};
    return legend;
}

std::string rows(const std::vector<std::string>& lines) {
    std::string s = "\n";
    for (const auto& l : lines) s += l + "\n";
    return s;
}

void reset_graphics() {
    zw::gdi::set_screen_settings(zw::gdi::ScreenSettings{});
    zw::gdi::reset_system_palette();
    zw::gdi::reset_sys_colors();
    zw::gdi::use_test_font(true);
}

}  // namespace gdi_test

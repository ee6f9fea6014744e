// What the chart tests share: a chart window of a known client size, memory
// surfaces of a chosen depth with the chart mapping, and the library loaded
// by its file name.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"

// Rectangles compared and printed in expectations.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace chart_test {

// The client size on which one chart unit is one device pixel.
inline constexpr int kClientWidth = 589;
inline constexpr int kClientHeight = 321;

// Clean windowing and graphics state, 32-bit screen, test font.
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A top-level window of a CS_OWNDC class with the given client size, shown
// and painted, so that its update region starts empty.
HWND create_chart_window(int client_width = kClientWidth, int client_height = kClientHeight);

// The rectangles of the window's update region, empty when nothing waits.
std::vector<RECT> update_rects(HWND window);
// The bounding box of the update region.
RECT update_box(HWND window);
void validate(HWND window);

// A memory DC on a bitmap in the screen's format at `bits` per pixel (8,
// 16 or 32: the screen is switched to that depth), `width` x `height`,
// filled with `fill`.
class MemorySurface {
public:
    MemorySurface(int bits, int width = kClientWidth, int height = kClientHeight, COLORREF fill = RGB(255, 255, 255));
    ~MemorySurface();
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    HDC dc() const { return dc_; }
    operator HDC() const { return dc_; }
    COLORREF pixel(int x, int y) const;
    // Same pixels as another surface of the same size.
    bool same_pixels(const MemorySurface& other) const;
    // Pixels differing from `colour`.
    int count_not(COLORREF colour) const;
    bool write_png(const std::string& path) const;

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    int width_, height_;
};

// The library, loaded from the program folder for the test's lifetime.
class LoadedLibrary {
public:
    LoadedLibrary();
    ~LoadedLibrary();
    HMODULE module() const { return module_; }
    template <class Proc>
    Proc proc(int ordinal) const {
        return reinterpret_cast<Proc>(GetProcAddress(module_, MAKEINTRESOURCE(ordinal)));
    }

private:
    HMODULE module_;
};

}  // namespace chart_test

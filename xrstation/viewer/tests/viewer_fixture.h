// A workstation started in the test process on a screen of a chosen depth:
// the language and bitmap libraries, a main window, the workstation context
// with its palette; and the images and surfaces the drawing tests use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "win/gdi.h"
#include "win/types.h"

namespace viewer_test {

class ViewerTest : public ::testing::Test {
  protected:
    // Starts the workstation context on a screen of `bits` bits per pixel
    // (after any set-up of the system palette the test wants saved).
    void start(int bits);
    void TearDown() override;
    // Frees the context now (the palette restored); TearDown then skips it.
    void stop();
};

// A window of a class whose procedure is `proc`, shown at (x, y).
HWND make_window(const char* class_name, WNDPROC proc, int x, int y, int width, int height);

// Images in global memory blocks, rows in storage order (row 0 at the bottom).
HGLOBAL grey_image(int width, int height, const std::function<int(int x, int y)>& level);
HGLOBAL rgb_image(int width, int height, const std::function<COLORREF(int x, int y)>& colour);
// Every byte of a block.
std::vector<std::uint8_t> block_bytes(HGLOBAL block);

// A bitmap in the screen's format selected into a memory DC, filled with a
// marker colour.
class ScreenBitmap {
  public:
    ScreenBitmap(int width, int height, COLORREF fill = RGB(255, 0, 255));
    ~ScreenBitmap();
    ScreenBitmap(const ScreenBitmap&) = delete;
    ScreenBitmap& operator=(const ScreenBitmap&) = delete;
    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

  private:
    HDC dc_{};
    HBITMAP bitmap_{};
    HGDIOBJ previous_{};
};

// Colours as the formulas give them.
constexpr COLORREF grey(int v) {
    return RGB(v, v, v);
}
// Grey of entry i of the grey bands.
constexpr int band_grey(int i) {
    return i * 255 / 63;
}
// The linear contrast and brightness step, then the negative.
int adjusted(int v, int contrast, int brightness, bool negative);
// The whole table of a drawing: the boost curve or the linear step, then
// the negative (gamma 100 leaves levels as they are).
int adjusted(int v, int contrast, int brightness, bool negative, bool boost);
// The false-colour scale shown off palette screens.
COLORREF false_colour(int v);
// The application palette's colours, in palette order (bands 0, 1, 3, 2).
COLORREF palette_colour(int i);

} // namespace viewer_test

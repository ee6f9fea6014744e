// Helpers for pixel tests: a memory DC on a bitmap of a chosen format, and
// pictures of its pixels as rows of characters, so expected results read
// as small drawings.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/gdi.h"
#include "zw/gdi_surface.h"

namespace gdi_test {

// A memory DC holding a bitmap: 32-bit, 8-bit (system palette indices) or
// monochrome. Starts filled with white (colour) or 1 bits (monochrome).
class MemoryDc {
public:
    MemoryDc(int width, int height, int bits_per_pixel = 32);
    ~MemoryDc();
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    operator HDC() const { return dc_; }
    std::shared_ptr<zw::gdi::Surface> surface() const;

    COLORREF at(int x, int y) const;
    void fill(COLORREF color);

    // The pixels of rows [top, bottom) and columns [left, right), one
    // string per row; colours map to characters through `legend`, others
    // become '?'.
    std::vector<std::string> picture(const std::map<COLORREF, char>& legend, int left, int top, int right, int bottom) const;
    std::vector<std::string> picture(const std::map<COLORREF, char>& legend) const;

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    int width_, height_;
};

// Black as '#', white as '.'.
const std::map<COLORREF, char>& ink();

// Joins rows with newlines for readable failure output.
std::string rows(const std::vector<std::string>& lines);

// Puts the graphics layer back to its defaults between tests: screen
// settings, system palette, system colours, the test font on.
void reset_graphics();

}  // namespace gdi_test

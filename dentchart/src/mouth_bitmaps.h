// The mouth pictures of the realistic chart: three bitmap resources of the
// library (1 teeth on black, 2 their mask, black on white, 3 the gums)
// laid out like the chart space, and the picture composed of them (the
// teeth set into the gums). Loaded or built on first need and kept until
// the library is unloaded.
#pragma once

#include "win/gdi.h"

namespace dentchart {

enum MouthBitmapId : int { kTeethBitmap = 1, kMaskBitmap = 2, kGumsBitmap = 3 };

// The pictures' size: the chart's 587 x 319 units scaled onto it.
inline constexpr int kMouthWidth = 1024;
inline constexpr int kMouthHeight = 593;

// Loads the three bitmaps that are not loaded yet and builds the composed
// picture unless it exists or failed once already.
void load_mouth_bitmaps();
// Whether that picture exists after loading.
bool ensure_teeth_bitmap();
bool ensure_mask_bitmap();
bool ensure_gums_bitmap();

// gums AND mask OR teeth on a bitmap compatible with the screen; null when
// it cannot be made.
HBITMAP compose_mouth_picture(HBITMAP teeth, HBITMAP mask, HBITMAP gums);

// Chart units onto bitmap pixels, truncated: x * width / 587, y * height / 319.
int bitmap_x(int chart_x, HBITMAP picture);
int bitmap_y(int chart_y, HBITMAP picture);

// A rectangle as origin and size, as the blits take it.
struct Area {
    int x, y, width, height;
};
// The same area of a bitmap: origin and size each scaled.
Area bitmap_area(const Area& chart, HBITMAP picture);

// Realistic drawing needs more than 8 bits per pixel.
bool realistic_depth(HDC dc);

// A memory DC compatible with a DC, deleted at the end, its first bitmap
// put back.
class MemoryDc {
  public:
    explicit MemoryDc(HDC compatible_with) : dc_(CreateCompatibleDC(compatible_with)) {}
    ~MemoryDc();
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    explicit operator bool() const { return dc_ != nullptr; }
    operator HDC() const { return dc_; }
    // Selects a bitmap; the DC's own first bitmap goes back at the end.
    void select(HBITMAP bitmap);

  private:
    HDC dc_;
    HGDIOBJ first_ = nullptr;
};

// Every copy from a bitmap picks pixels (COLORONCOLOR); the DC's previous
// stretch mode comes back at the end.
class PixelStretch {
  public:
    explicit PixelStretch(HDC dc) : dc_(dc), previous_(SetStretchBltMode(dc, COLORONCOLOR)) {}
    ~PixelStretch() {
        if (previous_) SetStretchBltMode(dc_, previous_);
    }
    PixelStretch(const PixelStretch&) = delete;
    PixelStretch& operator=(const PixelStretch&) = delete;

  private:
    HDC dc_;
    int previous_;
};

// Copies a picture through its mask: the mask ANDed (black where the
// picture is), then the picture ORed, with black text and white background
// on the destination for the copies. `source` is the area of both bitmaps.
bool blit_masked(HDC dc, const Area& destination, HBITMAP picture, HBITMAP mask,
                 const Area& source);
// One copy of a bitmap's area onto the destination with `rop`.
bool blit_picture(HDC dc, const Area& destination, HBITMAP picture, const Area& source, DWORD rop);

} // namespace dentchart

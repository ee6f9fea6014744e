// Colours derived from a control's colours, and the hue turn of palette
// pictures.
#include <algorithm>

#include "aspects.h"
#include "global_lock.h"
#include "win/bitmap_types.h"
#include "win/color_hls.h"

namespace uikit32 {
namespace {

// A COLORREF is laid out as 0x00BBGGRR, so red is the low byte: 0x0000FF is pure red.
int red(COLORREF c) {
    return c & 0xFF;
}
int green(COLORREF c) {
    return (c >> 8) & 0xFF;
}
int blue(COLORREF c) {
    return (c >> 16) & 0xFF;
}

} // namespace

COLORREF ContrastColor(COLORREF c) {
    int r = red(c), g = green(c), b = blue(c);
    // Any one test is enough for black. Pure green at 129 has a sum of only 129 yet counts as
    // light through its own limit, while grey (100,100,100) passes none and gets white.
    bool light = r + g + b > 400 || r > 192 || g > 128;
    return light ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

COLORREF HiliteColor(COLORREF c) {
    // The brightest channel limits the step, so none passes 255: (200,100,50) gives d = 55 and
    // (255,155,105).
    int d = std::min(255 - std::max({red(c), green(c), blue(c)}), 64);
    return RGB(red(c) + d, green(c) + d, blue(c) + d);
}

COLORREF ShadowColor(COLORREF c) {
    // Here the darkest channel is the limit, so none drops below 0: (200,100,50) gives d = 50 and
    // (150,50,0).
    int d = std::min(std::min({red(c), green(c), blue(c)}), 64);
    return RGB(red(c) - d, green(c) - d, blue(c) - d);
}

void RotateDibHue(int degrees, HGLOBAL dib) {
    Locked<BITMAPINFOHEADER> header(dib);
    if (!header || GlobalSize(dib) < sizeof(BITMAPINFOHEADER) || header->biBitCount != 8) return;
    if (header->biSize > GlobalSize(dib)) return;
    if (header->biClrUsed == 0) header->biClrUsed = 256;
    if (degrees < 0) degrees += 360;
    if (degrees > 360) degrees %= 360;
    int delta = degrees * 252 / 360;
    auto* palette =
        reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(header.get()) + header->biSize);
    std::size_t room = (GlobalSize(dib) - header->biSize) / sizeof(RGBQUAD);
    // The loop stays inside the block even when the header claims more colours than it holds. The
    // biSize test above keeps the subtraction for room from wrapping.
    std::size_t count = std::min<std::size_t>({header->biClrUsed, 256, room});
    for (std::size_t i = 0; i < count; ++i) {
        RGBQUAD& q = palette[i];
        WORD hue = 0, lum = 0, sat = 0;
        ColorRGBToHLS(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), &hue, &lum, &sat);
        int turned = hue + delta;
        if (turned > 252) turned -= 252;
        COLORREF c = ColorHLSToRGB(static_cast<WORD>(turned), lum, sat);
        q.rgbRed = static_cast<BYTE>(red(c));
        q.rgbGreen = static_cast<BYTE>(green(c));
        q.rgbBlue = static_cast<BYTE>(blue(c));
    }
}

} // namespace uikit32

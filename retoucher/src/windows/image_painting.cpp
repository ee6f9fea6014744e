// Painting the visible part of the image: through the frame's own context,
// because the canvas's context carries the image-to-client mapping and the
// canvas covers the frame's client area exactly.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "canvas_window.h"
#include "dib_lock.h"
#include "dib_utils.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user_draw.h"

namespace {

// The image pixel each of `count` device pixels from `first` shows, counted
// from the whole image's device edge `origin` over its device `extent`: the
// nearest-pixel rule of a stretch of the whole image, so a part repainted
// shows exactly what a repaint of the whole shows at any zoom.
// `at` is a buffer kept between paints, so a stroke's small repaints
// allocate nothing.
void image_pixels(std::vector<LONG>& at, int first, int count, int origin, int extent, LONG size) {
    at.resize(static_cast<std::size_t>(count));
    if (extent == size) { // 1:1, where k x size / extent is k
        for (int i = 0; i < count; ++i) {
            const std::int64_t k = std::int64_t{first} + i - origin;
            at[static_cast<std::size_t>(i)] =
                static_cast<LONG>(std::clamp<std::int64_t>(k, 0, size - 1));
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::int64_t k = std::int64_t{first} + i - origin;
        at[static_cast<std::size_t>(i)] =
            static_cast<LONG>(std::clamp<std::int64_t>(k * size / extent, 0, size - 1));
    }
}

} // namespace

void PaintImageRect(HWND frame, HDC canvasDc, HGLOBAL image, const RECT* rect) {
    if (!frame || !canvasDc || !image || !rect) return;
    // Locked once for the sizes and the pixels.
    const retoucher::DibLock from(image);
    if (!from.is24()) return;
    const LONG image_width = from.width(), image_height = from.height();
    RECT inside{};
    const RECT whole_image{0, 0, image_width, image_height};
    if (!IntersectRect(&inside, rect, &whole_image)) return;
    POINT whole[2] = {{0, 0}, {image_width, image_height}};
    POINT corners[2] = {{inside.left, inside.top}, {inside.right, inside.bottom}};
    LPtoDP(canvasDc, whole, 2);
    LPtoDP(canvasDc, corners, 2);
    const int whole_width = whole[1].x - whole[0].x, whole_height = whole[1].y - whole[0].y;
    if (whole_width <= 0 || whole_height <= 0) return;
    const int left = std::max(corners[0].x, whole[0].x), top = std::max(corners[0].y, whole[0].y);
    const int width = std::min(corners[1].x, whole[1].x) - left,
              height = std::min(corners[1].y, whole[1].y) - top;
    if (width <= 0 || height <= 0) return;

    // A small part (a stroke repaints one at every move) is built in a
    // buffer kept from one paint to the next; a large one in a buffer of its
    // own, given back at once. Painting happens on the thread of the run.
    constexpr std::size_t kKeptBytes = 256 * 1024;
    static std::vector<BYTE> kept;
    std::unique_ptr<BYTE[]> own;
    const std::size_t row_bytes = static_cast<std::size_t>(retoucher::DibRowBytes(width, 24));
    const std::size_t bytes =
        sizeof(BITMAPINFOHEADER) + row_bytes * static_cast<std::size_t>(height);
    if (bytes <= kKeptBytes)
        kept.resize(bytes);
    else
        own = std::make_unique_for_overwrite<BYTE[]>(bytes);
    BYTE* const part = own ? own.get() : kept.data();
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(part);
    *header = BITMAPINFOHEADER{};
    InitDibHeader(header, width, height, 24);
    BYTE* const pixels = part + sizeof(BITMAPINFOHEADER);
    {
        static std::vector<LONG> columns, rows;
        image_pixels(columns, left, width, whole[0].x, whole_width, image_width);
        image_pixels(rows, top, height, whole[0].y, whole_height, image_height);
        // Consecutive columns (a canvas at 1:1) are one copy per row.
        const bool straight = columns.back() - columns.front() == width - 1;
        for (int y = 0; y < height; ++y) {
            const BYTE* source = from.row(rows[static_cast<std::size_t>(y)]);
            BYTE* out = pixels + row_bytes * static_cast<std::size_t>(height - 1 - y);
            if (straight) {
                std::memcpy(out, source + 3 * static_cast<std::size_t>(columns.front()),
                            3 * static_cast<std::size_t>(width));
                continue;
            }
            for (int x = 0; x < width; ++x)
                std::memcpy(out + 3 * x, source + 3 * columns[static_cast<std::size_t>(x)], 3);
        }
    }
    HDC held = retoucher::FrameStrokeDc(frame);
    HDC screen = held ? held : GetDC(frame);
    // The part is built at its device size, so nothing is stretched and the
    // context's stretch mode plays no part.
    StretchDIBits(screen, left, top, width, height, 0, 0, width, height, pixels,
                  reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    if (!held) ReleaseDC(frame, screen);
}

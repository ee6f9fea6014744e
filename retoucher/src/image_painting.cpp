// Painting the visible part of the image: through the frame's own context,
// because the canvas's context carries the image-to-client mapping and the
// canvas covers the frame's client area exactly.
#include "dib_utils.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user_draw.h"

void PaintImageRect(HWND frame, HDC canvasDc, HGLOBAL image, const RECT* rect) {
    if (!frame || !canvasDc || !image || !rect) return;
    // Only the image's own pixels: a cut-out reaching past its edges would be
    // cut to the image's size and stretched over the whole rectangle.
    LONG image_width = 0, image_height = 0;
    WORD bits = 0;
    if (!DibInfo(image, &image_width, &image_height, &bits)) return;
    RECT inside{};
    const RECT whole_image{0, 0, image_width, image_height};
    if (!IntersectRect(&inside, rect, &whole_image)) return;
    rect = &inside;
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    LPtoDP(canvasDc, corners, 2);
    const int width = corners[1].x - corners[0].x, height = corners[1].y - corners[0].y;
    if (width <= 0 || height <= 0) return;
    HGLOBAL part = DibExtractRect(image, rect);
    if (!part) return;
    HDC screen = GetDC(frame);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    if (memory && bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        const RECT whole{0, 0, width, height};
        DibStretchToDC(memory, part, &whole, SRCCOPY);
        BitBlt(screen, corners[0].x, corners[0].y, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(frame, screen);
    GlobalFree(part);
}

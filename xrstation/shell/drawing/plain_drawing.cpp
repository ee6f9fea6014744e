/*
 * Draws outlines, nested focus rectangles and bitmaps with what the caller passes in, keeping no
 * state between calls.
 */
#include "plain_drawing.h"

#include "win/gdi.h"
#include "win/user_draw.h"

void DrawRectOutline(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x1, y2);
    LineTo(dc, x2, y2);
    LineTo(dc, x2, y1);
    LineTo(dc, x1, y1);
}

void DrawRectOutlineR(HDC dc, const RECT* r) {
    DrawRectOutline(dc, r->left, r->top, r->right, r->bottom);
}

BOOL DrawNestedFocusRects(HDC dc, const RECT* rect, int nx, int ny) {
    RECT r = *rect;
    // The smaller count decides: 3 and 2 give two rectangles.
    while (nx && ny) {
        DrawFocusRect(dc, &r);
        InflateRect(&r, -1, -1);
        --nx;
        --ny;
    }
    return 1;
}

BOOL DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
    BITMAP info{};
    // Having nothing to draw counts as success, so a null bitmap answers 1.
    if (!bitmap || !GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return 1;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return 0;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context, or the caller could not select it elsewhere or
    // delete it.
    SelectObject(memory, old);
    DeleteDC(memory);
    return 1;
}

// The lens as a sprite over the pane's window DC: a save-under buffer of
// its size holds the pane's pixels under it. A move gives back only the
// part of the old square the new one leaves, shifts what both cover inside
// the buffer, reads only the part of the new square the old one did not
// cover, then puts the lens down with one copy of its square.
#include <algorithm>
#include <cstdlib>

#include "loupe.h"
#include "loupe_lens.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"

namespace {

struct Sprite {
    HWND pane{};
    HDC window{};
    HDC memory{};
    HBITMAP saved{};
    HGDIOBJ previous{};
    POINT at{};
    int width = 0, height = 0;
};
Sprite g_sprite;

void release_sprite() {
    if (g_sprite.memory) {
        if (g_sprite.previous) SelectObject(g_sprite.memory, g_sprite.previous);
        DeleteDC(g_sprite.memory);
    }
    if (g_sprite.saved) DeleteObject(g_sprite.saved);
    if (g_sprite.window) ReleaseDC(g_sprite.pane, g_sprite.window);
    g_sprite = {};
}

SIZE bitmap_size(HBITMAP bitmap) {
    BITMAP b{};
    if (!bitmap || !GetObject(bitmap, sizeof b, &b)) return SIZE{0, 0};
    return SIZE{b.bmWidth, b.bmHeight};
}

// Client coordinates to those of the pane's window DC.
POINT to_window(HWND pane, POINT client) {
    POINT origin{0, 0};
    ClientToScreen(pane, &origin);
    RECT frame{};
    GetWindowRect(pane, &frame);
    return POINT{client.x + origin.x - frame.left, client.y + origin.y - frame.top};
}

// Between the pane (window DC, at `at`) and the save-under buffer: a
// rectangle of the square, in square coordinates.
void give_back(POINT at, int x, int y, int w, int h) {
    if (w > 0 && h > 0)
        BitBlt(g_sprite.window, at.x + x, at.y + y, w, h, g_sprite.memory, x, y, SRCCOPY);
}
void take_in(POINT at, int x, int y, int w, int h) {
    if (w > 0 && h > 0)
        BitBlt(g_sprite.memory, x, y, w, h, g_sprite.window, at.x + x, at.y + y, SRCCOPY);
}

void move_to(POINT position) {
    const int w = g_sprite.width, h = g_sprite.height;
    const POINT old = g_sprite.at;
    const int dx = position.x - old.x, dy = position.y - old.y;
    if (std::abs(dx) >= w || std::abs(dy) >= h) {
        give_back(old, 0, 0, w, h);
        take_in(position, 0, 0, w, h);
        return;
    }
    // The old square's columns and rows the new one leaves.
    give_back(old, dx > 0 ? 0 : w + dx, 0, std::abs(dx), h);
    give_back(old, 0, dy > 0 ? 0 : h + dy, w, std::abs(dy));
    // What both cover moves inside the buffer by the step.
    BitBlt(g_sprite.memory, std::max(0, -dx), std::max(0, -dy), w - std::abs(dx),
           h - std::abs(dy), g_sprite.memory, std::max(0, dx), std::max(0, dy), SRCCOPY);
    // The new square's columns and rows the old one did not cover.
    take_in(position, dx > 0 ? w - dx : 0, 0, std::abs(dx), h);
    take_in(position, 0, dy > 0 ? h - dy : 0, w, std::abs(dy));
}

void put_lens(HBITMAP bitmap) {
    const int w = g_sprite.width, h = g_sprite.height;
    if (const HDC kept = LoupeBitmapDc(bitmap)) {
        BitBlt(g_sprite.window, g_sprite.at.x, g_sprite.at.y, w, h, kept, 0, 0, SRCCOPY);
        return;
    }
    const HDC memory = CreateCompatibleDC(g_sprite.window);
    if (!memory) return;
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(g_sprite.window, g_sprite.at.x, g_sprite.at.y, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace

HDC SpriteWindowDc(HWND pane) {
    return g_sprite.window && g_sprite.pane == pane ? g_sprite.window : HDC();
}

int MoveSprite(HWND pane, HBITMAP bitmap, POINT position, UINT message) {
    position = to_window(pane, position);
    if (message == WM_LBUTTONDOWN) {
        release_sprite();
        const SIZE size = bitmap_size(bitmap);
        g_sprite.pane = pane;
        g_sprite.width = size.cx;
        g_sprite.height = size.cy;
        g_sprite.window = GetWindowDC(pane);
        if (g_sprite.window) {
            g_sprite.saved = CreateCompatibleBitmap(g_sprite.window, std::max(1, size.cx),
                                                    std::max(1, size.cy));
            g_sprite.memory = CreateCompatibleDC(g_sprite.window);
        }
        if (!g_sprite.window || !g_sprite.saved || !g_sprite.memory) {
            release_sprite();
            return 0;
        }
        g_sprite.previous = SelectObject(g_sprite.memory, g_sprite.saved);
        g_sprite.at = position;
        take_in(position, 0, 0, size.cx, size.cy);
    } else if (message == WM_MOUSEMOVE) {
        if (!g_sprite.memory || g_sprite.pane != pane) return 0;
        if (position.x == g_sprite.at.x && position.y == g_sprite.at.y) return 1;
        move_to(position);
        g_sprite.at = position;
    } else if (message == WM_LBUTTONUP) {
        if (!g_sprite.memory) return 0;
        give_back(g_sprite.at, 0, 0, g_sprite.width, g_sprite.height);
        release_sprite();
        return 1;
    }
    put_lens(bitmap);
    return 1;
}

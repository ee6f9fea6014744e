// The lens as a sprite over the pane's window DC. The pane is not
// repainted while the button is held, so its pixels are saved once, at the
// press, in a save-under buffer the size of the pane's window: a move then
// gives back only the part of the old square the new one leaves, and puts
// the lens down with one copy of its square.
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
    SIZE frame{0, 0}; // the pane's window, which the buffer covers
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
// A rectangle of the pane's window given back from the save-under buffer.
void give_back(int x, int y, int w, int h) {
    if (w > 0 && h > 0) BitBlt(g_sprite.window, x, y, w, h, g_sprite.memory, x, y, SRCCOPY);
}

void move_to(POINT position) {
    const int w = g_sprite.width, h = g_sprite.height;
    const POINT old = g_sprite.at;
    const int dx = position.x - old.x, dy = position.y - old.y;
    if (std::abs(dx) >= w || std::abs(dy) >= h) {
        give_back(old.x, old.y, w, h);
        return;
    }
    // The old square's columns and rows the new one leaves.
    give_back(dx > 0 ? old.x : old.x + w + dx, old.y, std::abs(dx), h);
    give_back(old.x, dy > 0 ? old.y : old.y + h + dy, w, std::abs(dy));
}

void put_lens(HBITMAP bitmap) {
    const int w = g_sprite.width, h = g_sprite.height;
    if (DrawLoupePicture(bitmap, g_sprite.window, g_sprite.at.x, g_sprite.at.y)) return;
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
        RECT frame{};
        GetWindowRect(pane, &frame);
        g_sprite.frame = SIZE{std::max<LONG>(1, frame.right - frame.left),
                              std::max<LONG>(1, frame.bottom - frame.top)};
        g_sprite.window = GetWindowDC(pane);
        if (g_sprite.window) {
            g_sprite.saved =
                CreateCompatibleBitmap(g_sprite.window, g_sprite.frame.cx, g_sprite.frame.cy);
            g_sprite.memory = CreateCompatibleDC(g_sprite.window);
        }
        if (!g_sprite.window || !g_sprite.saved || !g_sprite.memory) {
            release_sprite();
            return 0;
        }
        g_sprite.previous = SelectObject(g_sprite.memory, g_sprite.saved);
        g_sprite.at = position;
        BitBlt(g_sprite.memory, 0, 0, g_sprite.frame.cx, g_sprite.frame.cy, g_sprite.window, 0, 0,
               SRCCOPY);
    } else if (message == WM_MOUSEMOVE) {
        if (!g_sprite.memory || g_sprite.pane != pane) return 0;
        if (position.x == g_sprite.at.x && position.y == g_sprite.at.y) return 1;
        move_to(position);
        g_sprite.at = position;
    } else if (message == WM_LBUTTONUP) {
        if (!g_sprite.memory) return 0;
        give_back(g_sprite.at.x, g_sprite.at.y, g_sprite.width, g_sprite.height);
        release_sprite();
        return 1;
    }
    put_lens(bitmap);
    return 1;
}

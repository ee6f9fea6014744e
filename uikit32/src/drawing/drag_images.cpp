// Drag images: a bitmap or packed bitmap follows the mouse over a window or
// the whole screen until the left button is released. The loop takes only
// mouse and keyboard input from the queue; every other message (paints,
// timers, posted messages, a quit) waits there until the drag ends.
#include "bouton_paint_common.h"
#include "drawing.h"
#include "global_lock.h"
#include "packed_dib.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/user.h"

namespace uikit32 {
namespace {

struct DragImage {
    HBITMAP bitmap;
    bool transparent;
    COLORREF colour;
};

// The surface: a window's client area, or the screen.
class Surface {
  public:
    explicit Surface(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~Surface() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC dc() const { return dc_; }
    // A point of a message's window in the surface's coordinates.
    POINT from(HWND source, POINT p) const {
        if (source) ClientToScreen(source, &p);
        if (window_) ScreenToClient(window_, &p);
        return p;
    }

  private:
    HWND window_;
    HDC dc_;
};

bool next_input(MSG* msg) {
    for (;;) {
        if (PeekMessage(msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) return true;
        if (PeekMessage(msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) return true;
        if (GetKeyState(VK_LBUTTON) >= 0) return false; // released, no input left
        WaitMessage();
    }
}

void draw(HDC dc, const DragImage& image, POINT at) {
    if (image.transparent)
        DrawTransparentBitmapAt(dc, image.bitmap, at.x, at.y, image.colour);
    else
        DrawBitmapAt(dc, image.bitmap, at.x, at.y);
}

BOOL drag(HWND window, const DragImage& image, POINT* position, int dx, int dy) {
    SIZE size = BitmapSize(image.bitmap);
    if (!position || size.cx <= 0 || size.cy <= 0) return FALSE;
    Surface surface(window);
    if (!surface.dc()) return FALSE;
    HBITMAP saved = CreateCompatibleBitmap(surface.dc(), size.cx, size.cy);
    HDC memory = CreateCompatibleDC(surface.dc());
    if (!saved || !memory) {
        if (saved) DeleteObject(saved);
        if (memory) DeleteDC(memory);
        return FALSE;
    }
    HGDIOBJ old = SelectObject(memory, saved);
    POINT at = *position;
    auto save = [&] { BitBlt(memory, 0, 0, size.cx, size.cy, surface.dc(), at.x, at.y, SRCCOPY); };
    auto restore = [&] {
        BitBlt(surface.dc(), at.x, at.y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    };
    save();
    draw(surface.dc(), image, at);
    MSG msg{};
    bool quit = false;
    WPARAM quit_code = 0;
    while (GetKeyState(VK_LBUTTON) < 0 && next_input(&msg)) {
        // A quit comes out whatever the filter: it goes back after the drag.
        if (msg.message == WM_QUIT) {
            quit = true;
            quit_code = msg.wParam;
            continue;
        }
        if (msg.message == WM_LBUTTONUP) break;
        if (msg.message != WM_MOUSEMOVE) continue;
        POINT p = surface.from(msg.hwnd, {static_cast<short>(LOWORD(msg.lParam)),
                                          static_cast<short>(HIWORD(msg.lParam))});
        POINT next{p.x - dx, p.y - dy};
        if (next.x == at.x && next.y == at.y) continue;
        restore();
        at = next;
        save();
        draw(surface.dc(), image, at);
    }
    restore();
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(saved);
    *position = at;
    if (quit) PostQuitMessage(static_cast<int>(quit_code));
    return TRUE;
}

// A screen-compatible bitmap of a packed bitmap; its colour table has the
// size its header gives (biClrUsed, else 2^bpp), so every depth converts.
HBITMAP bitmap_of(HGLOBAL dib) {
    if (!dib) return nullptr;
    Locked<BITMAPINFOHEADER> lock(dib);
    const BITMAPINFOHEADER* h = lock.get();
    if (!h || GlobalSize(dib) < sizeof *h || !packed_dib::is_valid(*h, GlobalSize(dib)))
        return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, h, CBM_INIT, packed_dib::bits(h),
                                    reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

BOOL drag_dib(HWND window, HGLOBAL dib, POINT* position, int dx, int dy, bool transparent,
              COLORREF colour) {
    HBITMAP bitmap = bitmap_of(dib);
    if (!bitmap) return FALSE;
    BOOL done = drag(window, {bitmap, transparent, colour}, position, dx, dy);
    DeleteObject(bitmap);
    return done;
}

} // namespace
} // namespace uikit32

using uikit32::drag;
using uikit32::drag_dib;

BOOL WINAPI ZwDragBitmap(HBITMAP bitmap, POINT* position, int dx, int dy) {
    return drag(nullptr, {bitmap, false, 0}, position, dx, dy);
}
BOOL WINAPI ZwDragBitmapInWindow(HWND window, HBITMAP bitmap, POINT* position, int dx, int dy) {
    return drag(window, {bitmap, false, 0}, position, dx, dy);
}
BOOL WINAPI ZwDragTransparentBitmap(HBITMAP bitmap, POINT* position, int dx, int dy,
                                    COLORREF colour) {
    return drag(nullptr, {bitmap, true, colour}, position, dx, dy);
}
BOOL WINAPI ZwDragTransparentBitmapInWindow(HWND window, HBITMAP bitmap, POINT* position, int dx,
                                            int dy, COLORREF colour) {
    return drag(window, {bitmap, true, colour}, position, dx, dy);
}
BOOL WINAPI ZwDragDibInWindow(HWND window, HGLOBAL dib, POINT* position, int dx, int dy) {
    return drag_dib(window, dib, position, dx, dy, false, 0);
}
BOOL WINAPI ZwDragTransparentDib(HGLOBAL dib, POINT* position, int dx, int dy, COLORREF colour) {
    return drag_dib(nullptr, dib, position, dx, dy, true, colour);
}
BOOL WINAPI ZwDragTransparentDibInWindow(HWND window, HGLOBAL dib, POINT* position, int dx, int dy,
                                         COLORREF colour) {
    return drag_dib(window, dib, position, dx, dy, true, colour);
}

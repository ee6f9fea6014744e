/*
 * Draws a blinking caret by inverting pixels, so the same drawing operation both shows and removes
 * it. The `drawn` flag records which half of that pair is due, and position, size and bitmap may
 * change only while the image is off the screen. Visibility is a counter: the caret blinks when it
 * has a window and hide_count is 0. caret_tick flips the image once next_blink has passed, and
 * next_caret_blink gives that deadline to whoever waits. Painting is bracketed by
 * hide_caret_for_paint and show_caret_after_paint.
 */
#include "caret.h"

#include "clock_bridge.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/paint.h"
#include "window_table.h"

namespace zw::win {

namespace {

UINT g_blink_ms = 530;

// Draws or removes the caret image (XOR is its own inverse).
void toggle_image(CaretState& c) {
    Window* w = find_window(c.hwnd);
    if (!w) return;
    HDC dc = GetDC(c.hwnd);
    if (!dc) return;
    // Handle value 1 is the Windows request for a grey caret, not a real bitmap. It is drawn like
    // a null handle, as an inverted rectangle.
    if (c.bitmap && c.bitmap.value > 1) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, c.bitmap);
        BitBlt(dc, c.pos.x, c.pos.y, c.width, c.height, mem, 0, 0, SRCINVERT);
        SelectObject(mem, old);
        DeleteDC(mem);
    } else {
        PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    }
    ReleaseDC(c.hwnd, dc);
    // Flipped only after drawing; the early returns above leave the flag matching the screen.
    c.drawn = !c.drawn;
}

void erase_if_drawn(CaretState& c) {
    if (c.drawn) toggle_image(c);
}

bool caret_active(const CaretState& c) {
    return c.hwnd && c.hide_count == 0;
}

} // namespace

void caret_tick(ThreadState& t) {
    CaretState& c = t.caret;
    if (!caret_active(c)) return;
    std::uint64_t now = clock::now_ms();
    if (now < c.next_blink) return;
    toggle_image(c);
    c.next_blink = now + g_blink_ms;
}

std::optional<std::uint64_t> next_caret_blink(const ThreadState& t) {
    if (!caret_active(t.caret)) return std::nullopt;
    return t.caret.next_blink;
}

void forget_caret_window(HWND hwnd) {
    CaretState& c = this_thread().caret;
    // Resets the state without erasing, so nothing is drawn into the window being forgotten.
    if (c.hwnd == hwnd) c = CaretState{};
}

void hide_caret_for_paint(HWND hwnd) {
    CaretState& c = this_thread().caret;
    if (c.hwnd == hwnd) erase_if_drawn(c);
}

void show_caret_after_paint(HWND hwnd) {
    CaretState& c = this_thread().caret;
    // Toggles without looking at `drawn`, so hide_caret_for_paint must have run first; otherwise a
    // visible caret would be wiped.
    if (c.hwnd == hwnd && caret_active(c)) {
        toggle_image(c);
        c.next_blink = clock::now_ms() + g_blink_ms;
    }
}

} // namespace zw::win

using namespace zw::win;

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    Window* w = checked_window(hwnd);
    if (!w || w->thread_id != current_thread_id()) return FALSE;
    CaretState& c = this_thread().caret;
    // The old image has to go while its window, position and size are still known.
    erase_if_drawn(c);
    c = CaretState{};
    c.hwnd = hwnd;
    c.bitmap = bitmap;
    if (bitmap && bitmap.value > 1) {
        BITMAP bm{};
        if (GetObject(bitmap, sizeof bm, &bm)) {
            width = bm.bmWidth;
            height = bm.bmHeight;
        }
    }
    c.width = width ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height ? height : GetSystemMetrics(SM_CYBORDER);
    // A new caret starts hidden and needs one ShowCaret to appear.
    c.hide_count = 1;
    return TRUE;
}

BOOL DestroyCaret() {
    CaretState& c = this_thread().caret;
    if (!c.hwnd) return FALSE;
    erase_if_drawn(c);
    c = CaretState{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    CaretState& c = this_thread().caret;
    if (!c.hwnd) return FALSE;
    if (c.pos.x == x && c.pos.y == y) return TRUE;
    bool was_drawn = c.drawn;
    // Erased at the old position before pos changes, since inverting other pixels would leave a
    // ghost behind.
    erase_if_drawn(c);
    c.pos = {x, y};
    if (caret_active(c) && was_drawn) toggle_image(c);
    c.next_blink = clock::now_ms() + g_blink_ms;
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = this_thread().caret.pos;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    CaretState& c = this_thread().caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return FALSE;
    if (c.hide_count == 0) return TRUE;
    // Calls nest: a HideCaret after creation brings the count to 2, and two ShowCaret calls are
    // then needed. At 0 further calls change nothing.
    if (--c.hide_count == 0) {
        toggle_image(c);
        c.next_blink = clock::now_ms() + g_blink_ms;
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    CaretState& c = this_thread().caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return FALSE;
    if (c.hide_count++ == 0) erase_if_drawn(c);
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return g_blink_ms;
}

BOOL SetCaretBlinkTime(UINT ms) {
    g_blink_ms = ms ? ms : 530;
    return TRUE;
}

// The trackbar ("msctls_trackbar32"): a thumb on a channel with tick marks,
// moved by dragging, by clicks on the channel (a page at a time) and by the
// keys; every move is told to the parent as WM_HSCROLL or WM_VSCROLL.
#include <algorithm>

#include "common/control_util.h"
#include "common/state_table.h"
#include "trackbar_model.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace zw::controls {

namespace {

// One timer id serves both delays. The press arms it at 400 ms, and on_timer arms the same id
// again at 100 ms, which replaces the longer wait.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 100;

// What one trackbar window remembers between messages. The window procedure gets it from the table
// for each message and drops it at WM_NCDESTROY, so a reference to it dies with the window. A
// press sets either dragging or paging; release or loss of the capture clears both.
struct Trackbar {
    explicit Trackbar(HWND h) : hwnd(h) {}
    HWND hwnd;
    TrackbarModel model;
    // 0 or less lets the layout choose the length from the room in the client area.
    int thumb_length = 0;
    bool focused = false;
    bool dragging = false;
    int grab = 0;        // pointer's distance from the thumb's centre
    // -1 when no paging is under way. The TB_* codes start at 0, so the tests for paging are
    // written as >= 0.
    int paging = -1;     // TB_PAGEUP / TB_PAGEDOWN while the channel is held
    POINT pointer{};     // where the channel is held
};

// The table is allocated once and not deleted, so no destructor at program exit can take it from
// under a window that still gets messages.
StateTable<Trackbar>& states() {
    static auto* t = new StateTable<Trackbar>;
    return *t;
}

DWORD style(const Trackbar& t) {
    return style_of(t.hwnd);
}

bool vertical(const Trackbar& t) {
    return (style(t) & TBS_VERT) != 0;
}

// Works out the geometry afresh from the client size, the style bits and the model. Nothing is
// cached, so a layout taken before the position or the size changes no longer fits after it.
TrackbarLayout layout(const Trackbar& t) {
    return layout_trackbar(client_rect(t.hwnd), style(t), t.model, t.thumb_length);
}

// Sends the code to the parent and returns when the parent has handled it. The parent may destroy
// the trackbar meanwhile, so a caller that goes on must check a saved handle with IsWindow before
// it touches t.
void notify(Trackbar& t, int code) {
    HWND parent = parent_of(t.hwnd);
    if (!parent) return;
    // The position has just 16 bits here: 70000 arrives as 4464. A parent with a larger range
    // reads TBM_GETPOS for the full value.
    WORD pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(t.model.pos) : 0;
    SendMessage(parent, vertical(t) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), pos),
                static_cast<LPARAM>(t.hwnd.value));
}

// The TBM_* messages pass their redraw flag as `now`. With FALSE the model has changed but the
// window keeps its old picture until something else invalidates it.
void redraw(Trackbar& t, BOOL now = TRUE) {
    if (now) InvalidateRect(t.hwnd, nullptr, TRUE);
}

// Moves the thumb by a code and tells the parent.
void move(Trackbar& t, int code) {
    // step keeps the result within the range, so at either end `to` equals the current position
    // and nothing is redrawn.
    int to = t.model.step(code);
    if (to != t.model.pos) {
        t.model.pos = to;
        redraw(t);
    }
    // Sent even if the thumb could not move. It comes after the new position is stored, so a
    // parent that asks TBM_GETPOS while handling it reads the new value.
    notify(t, code);
}

// Draws a plain raised block when ticks are on both sides or absent, since there is then no single
// side to point at. Otherwise it fills a five-cornered shape and draws its edges one by one.
void draw_thumb(HDC dc, RECT r, DWORD st, bool vert, bool enabled) {
    bool both = (st & TBS_BOTH) || (st & TBS_NOTICKS);
    bool toward_start = (st & TBS_TOP) != 0; // the point faces the ticks
    HBRUSH face = GetSysColorBrush(enabled ? COLOR_3DFACE : COLOR_3DLIGHT);
    if (both) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
        if (!enabled) {
            RECT in = r;
            InflateRect(&in, -2, -2);
            FillRect(dc, &in, face);
        }
        return;
    }
    // A body and a pointed end, outlined in the 3-D colours.
    int w = vert ? r.bottom - r.top : r.right - r.left;
    // Half the width gives slants of 45 degrees: a thumb 11 pixels wide has a point 5 deep.
    int tip = w / 2;
    POINT p[5];
    if (!vert) {
        // Rectangles exclude their right and bottom edges, hence the - 1 for the last pixel
        // inside. The corners must be listed in order around the shape, because the edge loop
        // joins each one to the next.
        int l = r.left, rr = r.right - 1, t = r.top, b = r.bottom - 1, mid = l + tip;
        if (toward_start)
            p[0] = {l, b}, p[1] = {l, t + tip}, p[2] = {mid, t}, p[3] = {rr, t + tip}, p[4] = {rr, b};
        else
            p[0] = {l, t}, p[1] = {rr, t}, p[2] = {rr, b - tip}, p[3] = {mid, b}, p[4] = {l, b - tip};
    } else {
        int t = r.top, b = r.bottom - 1, l = r.left, rr = r.right - 1, mid = t + tip;
        if (toward_start)
            p[0] = {rr, t}, p[1] = {l + tip, t}, p[2] = {l, mid}, p[3] = {l + tip, b}, p[4] = {rr, b};
        else
            p[0] = {l, t}, p[1] = {rr - tip, t}, p[2] = {rr, mid}, p[3] = {rr - tip, b}, p[4] = {l, b};
    }
    HGDIOBJ old_brush = SelectObject(dc, face);
    // With no pen the polygon is just filled; its outline comes from the lit and dark lines below.
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, p, 5);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    // Edges facing up or left are lit, the others in shadow.
    int cx = 0, cy = 0;
    for (const POINT& q : p) {
        cx += q.x;
        cy += q.y;
    }
    for (int i = 0; i < 5; ++i) {
        POINT a = p[i], b = p[(i + 1) % 5];
        // Compares the edge's midpoint with the centre of the corners, both doubled to stay in
        // whole numbers. For corners (0,0) (10,0) (10,13) (5,18) (0,13) the doubled centre is
        // (10,17): the top edge gives 0 - 17, so it is lit, and the right edge gives 10 - 4 = 6,
        // so it is dark.
        int mx = a.x + b.x - 2 * cx / 5, my = a.y + b.y - 2 * cy / 5;
        SelectObject(dc, mx + my < 0 ? light : dark);
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
    }
    // Takes the last created pen out of the device context, as a pen must not be deleted while it
    // is selected.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(light);
    DeleteObject(dark);
}

// Paints from back to front: background, channel, selection, ticks, thumb, focus frame. Each layer
// may cover the one before, so the order matters.
void paint(Trackbar& t, HDC dc) {
    RECT client = client_rect(t.hwnd);
    DWORD st = style(t);
    HBRUSH back = control_brush(t.hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, back);
    TrackbarLayout l = layout(t);
    bool enabled = IsWindowEnabled(t.hwnd) != 0;
    // A copy, because BF_ADJUST shrinks the rectangle to the inside of the sunken edge. The fill
    // and the selection then stay within that edge.
    RECT channel = l.channel;
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &channel, GetSysColorBrush(COLOR_WINDOW));
    if ((st & TBS_ENABLESELRANGE) && t.model.sel_end > t.model.sel_start) {
        int a = pixel_of(l, t.model, t.model.sel_start), b = pixel_of(l, t.model, t.model.sel_end);
        // The + 1 includes the pixel of the selection's end, since FillRect leaves out the right
        // and bottom edges.
        RECT sel = l.vertical ? RECT{channel.left, a, channel.right, b + 1} : RECT{a, channel.top, b + 1, channel.bottom};
        FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    if (!(st & TBS_NOTICKS)) {
        HPEN ink = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ old = SelectObject(dc, ink);
        bool both = (st & TBS_BOTH) != 0, top = (st & TBS_TOP) != 0;
        for (int p : t.model.tick_positions((st & TBS_AUTOTICKS) != 0)) {
            // Ticks use the same mapping as the thumb's centre, so the thumb stands exactly at the
            // tick of its position.
            int x = pixel_of(l, t.model, p);
            bool end = p == t.model.min || p == t.model.max;
            int len = end ? 4 : 3;
            // LineTo leaves out its end point, so a tick from 20 with length 3 covers pixels 20,
            // 21 and 22.
            auto tick = [&](int from, int dir) {
                if (l.vertical) {
                    MoveToEx(dc, from, x, nullptr);
                    LineTo(dc, from + dir * len, x);
                } else {
                    MoveToEx(dc, x, from, nullptr);
                    LineTo(dc, x, from + dir * len);
                }
            };
            int lo = l.vertical ? l.thumb.left : l.thumb.top;
            int hi = l.vertical ? l.thumb.right : l.thumb.bottom;
            // `hi` is the first pixel past the thumb and `lo` its first pixel inside, so hi + 1
            // and lo - 2 both leave a gap of one pixel.
            if (both || !top) tick(hi + 1, 1);
            if (both || top) tick(lo - 2, -1);
        }
        SelectObject(dc, old);
        DeleteObject(ink);
    }
    if (!(st & TBS_NOTHUMB)) draw_thumb(dc, l.thumb, st, l.vertical, enabled);
    if (t.focused) DrawFocusRect(dc, &client);
}

int along(const Trackbar& t, POINT p) {
    return vertical(t) ? p.y : p.x;
}

LRESULT on_button_down(Trackbar& t, LPARAM lParam) {
    HWND hwnd = t.hwnd;
    // SetFocus runs focus handlers before it returns, and one of them may destroy this window and
    // with it t. The saved handle is therefore checked before t is used again.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return 0;
    POINT p = lparam_point(lParam);
    TrackbarLayout l = layout(t);
    // With the capture, moves and the release still arrive when the pointer leaves the window.
    SetCapture(hwnd);
    if (PtInRect(&l.thumb, p)) {
        t.dragging = true;
        // Keeps the thumb from jumping to the pointer. Pressed 3 pixels past a centre at 50, grab
        // is 3, and a move to 63 asks for the position at 60.
        t.grab = along(t, p) - pixel_of(l, t.model, t.model.pos);
        return 0;
    }
    // A press on the channel pages towards the pointer, and again while held.
    t.paging = along(t, p) < pixel_of(l, t.model, t.model.pos) ? TB_PAGEUP : TB_PAGEDOWN;
    t.pointer = p;
    move(t, t.paging);
    // move has told the parent, which may have destroyed the window, so the repeat starts only if
    // it still exists.
    if (IsWindow(hwnd)) SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    return 0;
}

LRESULT on_mouse_move(Trackbar& t, LPARAM lParam) {
    POINT p = lparam_point(lParam);
    // Paging follows the pointer while the button is held, so moving it further along the channel
    // lets the thumb travel further.
    if (t.paging >= 0) t.pointer = p;
    if (!t.dragging) return 0;
    TrackbarLayout l = layout(t);
    int to = position_at(l, t.model, along(t, p) - t.grab);
    // Several pixels can stand for one position; the parent hears of a new value, not of each
    // pixel moved.
    if (to == t.model.pos) return 0;
    t.model.pos = to;
    redraw(t);
    notify(t, TB_THUMBTRACK);
    return 0;
}

// Ends a drag or a paging, on release or when the focus is lost. The flags are copied and cleared
// first because ReleaseCapture sends WM_CAPTURECHANGED at once, and its handler must find nothing
// left to end.
LRESULT on_button_up(Trackbar& t) {
    HWND hwnd = t.hwnd;
    bool was_dragging = t.dragging, was_paging = t.paging >= 0;
    t.dragging = false;
    t.paging = -1;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
    // After a drag the parent hears the final position first and then TB_ENDTRACK. The first
    // message may destroy the window, hence the check before the second. A release that ends no
    // press sends neither.
    if (was_dragging) notify(t, TB_THUMBPOSITION);
    if ((was_dragging || was_paging) && IsWindow(hwnd)) notify(t, TB_ENDTRACK);
    return 0;
}

LRESULT on_timer(Trackbar& t) {
    // A WM_TIMER already queued can still arrive after KillTimer.
    if (t.paging < 0) return 0;
    SetTimer(t.hwnd, kRepeatTimer, kRepeatMs, nullptr);
    TrackbarLayout l = layout(t);
    int at = pixel_of(l, t.model, t.model.pos);
    // Paging stops once the thumb reaches the pointer.
    bool before = along(t, t.pointer) < at - 5, after = along(t, t.pointer) > at + 5;
    // The 5 pixels are the half width of the thumb. Paging down with the pointer at 60, a centre
    // at 40 moves on (60 > 45) and one at 56 stops (60 > 61 fails). The direction stays that of
    // the press, so a thumb that has passed the pointer does not come back.
    if ((t.paging == TB_PAGEUP && before) || (t.paging == TB_PAGEDOWN && after)) move(t, t.paging);
    return 0;
}

// Left and Up lower the position, Right and Down raise it, whichever way the bar lies. Other keys
// send nothing.
LRESULT on_key_down(Trackbar& t, WPARAM vk) {
    int code;
    switch (vk) {
    case VK_LEFT:
    case VK_UP: code = TB_LINEUP; break;
    case VK_RIGHT:
    case VK_DOWN: code = TB_LINEDOWN; break;
    case VK_PRIOR: code = TB_PAGEUP; break;
    case VK_NEXT: code = TB_PAGEDOWN; break;
    case VK_HOME: code = TB_TOP; break;
    case VK_END: code = TB_BOTTOM; break;
    default: return 0;
    }
    move(t, code);
    return 0;
}

// Closes what on_key_down began: held keys repeat their moves, and the release of the same eight
// keys sends one TB_ENDTRACK.
LRESULT on_key_up(Trackbar& t, WPARAM vk) {
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        notify(t, TB_ENDTRACK);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT set_tic(Trackbar& t, int pos) {
    if (pos < t.model.min || pos > t.model.max) return FALSE;
    auto& v = t.model.tics;
    // Inserts at the place that keeps the list sorted: 20 goes before 30 in {10, 30}. A value set
    // twice is stored twice.
    v.insert(std::upper_bound(v.begin(), v.end(), pos), pos);
    redraw(t);
    return TRUE;
}

} // namespace

LRESULT CALLBACK trackbar_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before ensure, which would otherwise make a new entry for a window that is going
    // away.
    if (message == WM_NCDESTROY) {
        states().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    Trackbar& t = states().ensure(hwnd);
    TrackbarModel& m = t.model;
    switch (message) {
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between its controls.
        return DLGC_WANTARROWS;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PaintScope ps(hwnd, message == WM_PRINTCLIENT ? wParam : 0);
        if (ps.dc()) paint(t, ps.dc());
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background is erased, since paint fills the whole client area itself; erasing
        // first would flicker.
        return 1;
    case WM_SIZE:
    case WM_ENABLE:
        redraw(t);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        t.focused = message == WM_SETFOCUS;
        // Losing the focus in the middle of a press ends it like a release, with the same
        // notifications.
        if (!t.focused && (t.dragging || t.paging >= 0)) on_button_up(t);
        redraw(t);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treated as a press, it pages
    // again.
    case WM_LBUTTONDBLCLK:
        return on_button_down(t, lParam);
    case WM_MOUSEMOVE:
        return on_mouse_move(t, lParam);
    case WM_LBUTTONUP:
        return on_button_up(t);
    case WM_CAPTURECHANGED:
        // Another window took the capture: the press is dropped without telling the parent.
        if (t.dragging || t.paging >= 0) {
            t.dragging = false;
            t.paging = -1;
            KillTimer(hwnd, kRepeatTimer);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) return on_timer(t);
        return 0;
    case WM_KEYDOWN:
        return on_key_down(t, wParam);
    case WM_KEYUP:
        return on_key_up(t, wParam);
    case TBM_GETPOS:
        return m.pos;
    case TBM_SETPOS:
        // A position set by message is clamped but not reported to the parent, unlike a move by
        // the user.
        m.pos = m.clamp(static_cast<int>(lParam));
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_GETRANGEMIN:
        return m.min;
    case TBM_GETRANGEMAX:
        return m.max;
    case TBM_SETRANGE:
        // The casts to short keep negative limits: the word 0xFFF6 becomes -10.
        m.set_range(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETRANGEMIN:
        // A minimum above the current maximum pulls the maximum up with it: 150 on a range of 0 to
        // 100 gives 150 to 150.
        m.set_range(static_cast<int>(lParam), m.max);
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETRANGEMAX:
        m.set_range(m.min, static_cast<int>(lParam));
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETPAGESIZE: {
        int old = m.page;
        m.page = static_cast<int>(lParam);
        // From now on set_range leaves the page size alone.
        m.page_set = true;
        return old;
    }
    case TBM_GETPAGESIZE:
        return m.page;
    case TBM_SETLINESIZE: {
        int old = m.line;
        m.line = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETLINESIZE:
        return m.line;
    case TBM_SETTICFREQ:
        m.frequency = std::max(1, static_cast<int>(wParam));
        redraw(t);
        return 0;
    case TBM_SETTIC:
        return set_tic(t, static_cast<int>(lParam));
    case TBM_CLEARTICS:
        m.tics.clear();
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_GETNUMTICS: {
        if (style(t) & TBS_NOTICKS) return 0;
        return static_cast<LRESULT>(m.tick_positions((style(t) & TBS_AUTOTICKS) != 0).size());
    }
    case TBM_GETTIC: {
        // The tick marks between the ends, by index.
        auto v = m.tick_positions((style(t) & TBS_AUTOTICKS) != 0);
        // Index 0 means the first tick after the minimum. Marks {0, 5, 10} give 5 for index 0 and
        // -1 for index 1, which would be the closing end.
        int i = static_cast<int>(wParam) + 1;
        if (i <= 0 || i >= static_cast<int>(v.size()) - 1) return -1;
        return v[static_cast<std::size_t>(i)];
    }
    case TBM_GETTICPOS: {
        auto v = m.tick_positions((style(t) & TBS_AUTOTICKS) != 0);
        int i = static_cast<int>(wParam) + 1;
        if (i <= 0 || i >= static_cast<int>(v.size()) - 1) return -1;
        return pixel_of(layout(t), m, v[static_cast<std::size_t>(i)]);
    }
    case TBM_GETPTICS:
        // Points into the model's own vector, so it holds only until a tick is added or the ticks
        // are cleared.
        return m.tics.empty() ? 0 : reinterpret_cast<LRESULT>(m.tics.data());
    case TBM_SETSEL:
        // Stored as given; pixel_of clamps both ends when the selection is painted.
        m.sel_start = static_cast<short>(LOWORD(lParam));
        m.sel_end = static_cast<short>(HIWORD(lParam));
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETSELSTART:
        m.sel_start = static_cast<int>(lParam);
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETSELEND:
        m.sel_end = static_cast<int>(lParam);
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_GETSELSTART:
        return m.sel_start;
    case TBM_GETSELEND:
        return m.sel_end;
    case TBM_CLEARSEL:
        m.sel_start = m.sel_end = 0;
        redraw(t, static_cast<BOOL>(wParam));
        return 0;
    case TBM_GETTHUMBRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = layout(t).thumb;
        return 0;
    case TBM_GETCHANNELRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = layout(t).channel;
        return 0;
    case TBM_SETTHUMBLENGTH:
        t.thumb_length = static_cast<int>(wParam);
        redraw(t);
        return 0;
    case TBM_GETTHUMBLENGTH: {
        TrackbarLayout l = layout(t);
        // Measured across the channel, so it is the width of a vertical bar's thumb and the height
        // of a horizontal one's.
        return l.vertical ? l.thumb.right - l.thumb.left : l.thumb.bottom - l.thumb.top;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::controls

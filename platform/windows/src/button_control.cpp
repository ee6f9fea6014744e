// The BUTTON class: push buttons, default push buttons, check boxes, radio
// buttons and group boxes, with their notifications.
#include <cstring>

#include "control_data.h"
#include "dialogs.h"
#include "messaging.h"
#include "system_classes.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"

namespace zw::win {

namespace {

// The state is made on first use and owned by the window through `control`, so every handler that
// asks gets the same object. The reference lasts only as long as the window does.
ControlData& data_of(Window* w) {
    if (!w->control) w->control = std::make_unique<ControlData>();
    return *w->control;
}

// The type bits hold one number, not independent flags, so types are compared with == and never
// tested bit by bit.
UINT type_of(const Window* w) {
    return w->style & BS_TYPEMASK;
}
bool is_check(UINT t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool is_radio(UINT t) {
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

// The id goes in the low word and the code in the high word: id 7 with BN_DOUBLECLICKED (5)
// arrives as 0x00050007. A button without a parent tells nobody.
void notify(Window* w, WORD code) {
    if (!w->parent) return;
    send(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
         static_cast<LPARAM>(w->handle.value));
}

void redraw(Window* w) {
    InvalidateRect(w->handle, nullptr, FALSE);
}

// The answer is worked out from the current style at each call, so a BM_SETSTYLE that makes a push
// button the default one shows up in the next WM_GETDLGCODE. Check boxes and owner-drawn buttons
// take the plain DLGC_BUTTON.
LRESULT dialog_code(Window* w) {
    switch (type_of(w)) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

// A call that changes nothing ends early, so mouse moves within a held button neither redraw it
// nor repeat BN_HILITE; the parent hears once per real change.
void set_pushed(Window* w, bool pushed) {
    ControlData& d = data_of(w);
    bool was = (d.state & BST_PUSHED) != 0;
    if (was == pushed) return;
    d.state = pushed ? (d.state | BST_PUSHED) : (d.state & ~BST_PUSHED);
    if (w->style & BS_NOTIFY) notify(w, pushed ? BN_HILITE : BN_UNHILITE);
    redraw(w);
}

// Auto radio buttons uncheck the others of their group.
void uncheck_group(Window* w) {
    if (!w->parent) return;
    HWND parent = w->parent->handle;
    HWND self = w->handle;
    HWND c = self;
    // GetNextDlgGroupItem goes round the group, so coming back to the start ends the walk. The
    // guard stops it after 1000 steps should the chain never return to this button.
    for (int guard = 0; guard < 1000; ++guard) {
        c = GetNextDlgGroupItem(parent, c, FALSE);
        if (!c || c == self) break;
        Window* other = find_window(c);
        // Other kinds of control in the group are stepped over. Going through BM_SETCHECK also
        // takes WS_TABSTOP off the button, as on_set_check() does for this type.
        if (other && type_of(other) == BS_AUTORADIOBUTTON)
            SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The click itself: auto buttons change their check, then the parent hears.
void clicked(Window* w) {
    // Kept because the messages below run window procedures that may destroy the button; the
    // handle can be looked up again, the pointer cannot be trusted after that.
    HWND hwnd = w->handle;
    UINT t = type_of(w);
    ControlData& d = data_of(w);
    if (t == BS_AUTOCHECKBOX) {
        SendMessage(hwnd, BM_SETCHECK, (d.state & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (t == BS_AUTO3STATE) {
        // The cycle is unchecked (0), checked (1), indeterminate (2), then unchecked again.
        UINT next = (d.state & BST_CHECKED)         ? BST_INDETERMINATE
                    : (d.state & BST_INDETERMINATE) ? BST_UNCHECKED
                                                    : BST_CHECKED;
        SendMessage(hwnd, BM_SETCHECK, next, 0);
    } else if (t == BS_AUTORADIOBUTTON) {
        SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        if (find_window(hwnd)) uncheck_group(w);
    }
    // Types without AUTO reach this point with their check untouched: the parent's BN_CLICKED
    // handler is the one to change it. A button destroyed by its own check message sends nothing.
    if (Window* again = find_window(hwnd)) notify(again, BN_CLICKED);
}

// Without a WM_SETFONT font the stock system font is used for drawing, while WM_GETFONT still
// answers 0.
HFONT font_of(Window* w) {
    HFONT f = data_of(w).font;
    return f ? f : HFONT(static_cast<std::uint32_t>(GetStockObject(SYSTEM_FONT).value));
}

void draw_text(Window* w, HDC dc, RECT r, UINT format, COLORREF color) {
    SetBkMode(dc, TRANSPARENT);
    if (!w->enabled()) {
        // Disabled text: embossed, as the classic style draws it.
        RECT shade = r;
        // The light copy goes down first, one pixel lower and to the right, so that the gray text
        // drawn last lies over it. The other order would cover the gray strokes.
        OffsetRect(&shade, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawText(dc, w->text.c_str(), -1, &shade, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, color);
    }
    DrawText(dc, w->text.c_str(), -1, &r, format);
}

// BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM together, so
// each pair is masked and compared whole. With no horizontal bits the caller's fallback holds:
// centred for push buttons, left for check boxes. With no vertical bits the text is centred.
UINT align(const Window* w, UINT fallback) {
    UINT h = w->style & BS_CENTER;
    UINT f = h == BS_LEFT     ? DT_LEFT
             : h == BS_RIGHT  ? DT_RIGHT
             : h == BS_CENTER ? DT_CENTER
                              : fallback;
    UINT v = w->style & BS_VCENTER;
    f |= v == BS_TOP ? DT_TOP : v == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER;
    if (w->style & BS_MULTILINE)
        f |= DT_WORDBREAK;
    else
        f |= DT_SINGLELINE;
    return f;
}

void paint_push(Window* w, HDC dc, RECT r) {
    ControlData& d = data_of(w);
    bool def = type_of(w) == BS_DEFPUSHBUTTON;
    // The parent is asked as for other controls, but its brush is not used: DrawFrameControl
    // paints the face.
    send(w->parent, WM_CTLCOLORBTN, static_cast<WPARAM>(dc.value),
         static_cast<LPARAM>(w->handle.value));
    // The default frame takes one pixel on each side and everything else moves inward. On a 100x30
    // button the face becomes (1,1)-(99,29) and the text area (5,3)-(95,27), or (6,4)-(96,28)
    // while pushed.
    if (def) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    RECT face = r;
    UINT state = DFCS_BUTTONPUSH | ((d.state & BST_PUSHED) ? DFCS_PUSHED : 0);
    DrawFrameControl(dc, &face, DFC_BUTTON, state);
    RECT text = r;
    InflateRect(&text, -4, -2);
    if (d.state & BST_PUSHED) OffsetRect(&text, 1, 1);
    draw_text(w, dc, text, align(w, DT_CENTER), GetSysColor(COLOR_BTNTEXT));
    if (d.state & BST_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void paint_check(Window* w, HDC dc, RECT r) {
    ControlData& d = data_of(w);
    HBRUSH brush = HBRUSH(
        static_cast<std::uint32_t>(send(w->parent, WM_CTLCOLORSTATIC, static_cast<WPARAM>(dc.value),
                                        static_cast<LPARAM>(w->handle.value))));
    // WM_ERASEBKGND paints nothing, so the parent's brush has to cover the old pixels here, before
    // the mark and the text.
    if (brush) FillRect(dc, &r, brush);
    int box = 13;
    bool left_text = (w->style & BS_LEFTTEXT) != 0;
    // The 13-pixel mark is centred in the height: in a client area 20 high it covers rows 3 to 15.
    int top = r.top + (r.bottom - r.top - box) / 2;
    RECT mark = left_text ? RECT{r.right - box, top, r.right, top + box}
                          : RECT{r.left, top, r.left + box, top + box};
    UINT state = is_radio(type_of(w))                                       ? DFCS_BUTTONRADIO
                 : (type_of(w) == BS_3STATE || type_of(w) == BS_AUTO3STATE) ? DFCS_BUTTON3STATE
                                                                            : DFCS_BUTTONCHECK;
    if (d.state & (BST_CHECKED | BST_INDETERMINATE)) state |= DFCS_CHECKED;
    if (d.state & BST_PUSHED) state |= DFCS_PUSHED;
    if (!w->enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &mark, DFC_BUTTON, state);
    // Four pixels separate mark and text. In a width of 100 the mark takes 0-13 and the text
    // 17-100; with BS_LEFTTEXT the mark takes 87-100 and the text 0-83.
    RECT text = left_text ? RECT{r.left, r.top, mark.left - 4, r.bottom}
                          : RECT{mark.right + 4, r.top, r.right, r.bottom};
    draw_text(w, dc, text, align(w, DT_LEFT), GetSysColor(COLOR_WINDOWTEXT));
    if (d.state & BST_FOCUS) {
        // DT_CALCRECT only measures. The focus rectangle is then put round the measured text with
        // one pixel to spare: text of 40x14 in the area (17,0)-(100,20) gives (16,2)-(58,18).
        RECT calc = text;
        DrawText(dc, w->text.c_str(), -1, &calc, align(w, DT_LEFT) | DT_CALCRECT);
        RECT focus{text.left - 1,
                   text.top + (text.bottom - text.top - (calc.bottom - calc.top)) / 2 - 1,
                   text.left + (calc.right - calc.left) + 1,
                   text.top + (text.bottom - text.top + (calc.bottom - calc.top)) / 2 + 1};
        DrawFocusRect(dc, &focus);
    }
}

void paint_group(Window* w, HDC dc, RECT r) {
    HBRUSH brush = HBRUSH(
        static_cast<std::uint32_t>(send(w->parent, WM_CTLCOLORSTATIC, static_cast<WPARAM>(dc.value),
                                        static_cast<LPARAM>(w->handle.value))));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The top line runs through the middle of the caption: with a text height of 16 the frame
    // starts at row 8 and the caption fills rows 0 to 15.
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (w->text.empty()) return;
    RECT text{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
    RECT calc = text;
    DrawText(dc, w->text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    // This strip, two pixels wider than the caption on both sides, breaks the frame line behind
    // it. It must be filled after the frame and before the text.
    RECT back{text.left - 2, text.top, text.left + (calc.right - calc.left) + 2, text.bottom};
    if (brush) FillRect(dc, &back, brush);
    draw_text(w, dc, text, DT_LEFT | DT_TOP | DT_SINGLELINE, GetSysColor(COLOR_WINDOWTEXT));
}

void paint_owner_draw(Window* w, HDC dc, RECT r, UINT action) {
    ControlData& d = data_of(w);
    // The structure lives on the stack, so the parent may use it only while it handles the
    // message. Presses and focus changes also arrive as ODA_DRAWENTIRE, the one action paint()
    // passes.
    DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(w->id), 0, action, 0, w->handle, dc, r, 0};
    if (d.state & BST_PUSHED) dis.itemState |= ODS_SELECTED;
    if (d.state & BST_FOCUS) dis.itemState |= ODS_FOCUS;
    if (!w->enabled()) dis.itemState |= ODS_DISABLED;
    send(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
}

void paint(Window* w, HDC dc) {
    RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    // The font is selected before the painters run because they measure text with it. The old one
    // goes back at the end, since a WM_PRINTCLIENT DC belongs to the caller.
    HGDIOBJ old = SelectObject(dc, font_of(w));
    UINT t = type_of(w);
    if (t == BS_OWNERDRAW)
        paint_owner_draw(w, dc, r, ODA_DRAWENTIRE);
    else if (t == BS_GROUPBOX)
        paint_group(w, dc, r);
    else if (is_check(t) || is_radio(t))
        paint_check(w, dc, r);
    else
        paint_push(w, dc, r);
    SelectObject(dc, old);
}

// Right and bottom edges are outside: in a width of 80, x = 79 hits and x = 80 misses. The
// coordinates are signed because captured mouse moves can lie left of or above the button.
bool inside(Window* w, LPARAM lParam) {
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    return x >= 0 && y >= 0 && x < w->client.right - w->client.left &&
           y < w->client.bottom - w->client.top;
}

LRESULT on_button_down(Window* w) {
    ControlData& d = data_of(w);
    HWND hwnd = w->handle;
    SetFocus(hwnd);
    // Changing the focus runs other handlers, which may have destroyed the button.
    if (!find_window(hwnd)) return 0;
    SetCapture(hwnd);
    // From here mouse moves, the release and a loss of capture count as part of this press;
    // without the flag they are ignored.
    d.tracking = true;
    set_pushed(w, true);
    return 0;
}

LRESULT on_button_up(Window* w, LPARAM lParam) {
    ControlData& d = data_of(w);
    if (!d.tracking) return 0;
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be taken for an
    // abandoned press.
    d.tracking = false;
    bool hit = inside(w, lParam);
    HWND hwnd = w->handle;
    ReleaseCapture();
    if (!find_window(hwnd)) return 0;
    // The button comes up before the click is reported, so BN_UNHILITE precedes BN_CLICKED. A
    // release outside brings it up without a click.
    set_pushed(w, false);
    if (hit) clicked(w);
    return 0;
}

LRESULT on_set_check(Window* w, WPARAM check) {
    ControlData& d = data_of(w);
    UINT t = type_of(w);
    if (!is_check(t) && !is_radio(t)) return 0;
    // Check, pushed and focus bits share one word; the mask keeps a caller's value from touching
    // the last two. Indeterminate sent to a two-state button counts as checked.
    UINT value = static_cast<UINT>(check) & (BST_CHECKED | BST_INDETERMINATE);
    if (value == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) value = BST_CHECKED;
    UINT old = d.state & (BST_CHECKED | BST_INDETERMINATE);
    d.state = (d.state & ~(BST_CHECKED | BST_INDETERMINATE)) | value;
    // A checked radio button becomes the tab stop of its group.
    if (t == BS_AUTORADIOBUTTON) {
        if (value)
            w->style |= WS_TABSTOP;
        else
            w->style &= ~WS_TABSTOP;
    }
    if (old != value) redraw(w);
    return 0;
}

} // namespace

LRESULT button_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find_window(hwnd);
    if (!w) return 0;
    ControlData& d = data_of(w);
    switch (message) {
    case WM_GETDLGCODE:
        return dialog_code(w);
    case WM_NCHITTEST:
        // The mouse passes through a group box, so the controls it surrounds get their clicks.
        if (type_of(w) == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) paint(w, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        paint(w, HDC(static_cast<std::uint32_t>(wParam)));
        return 0;
    case WM_LBUTTONDBLCLK:
        // These types report the double click and start no press. For the others it is simply
        // another press, so two fast clicks on an auto check box toggle it twice.
        if (is_radio(type_of(w)) || type_of(w) == BS_OWNERDRAW || (w->style & BS_NOTIFY)) {
            notify(w, BN_DOUBLECLICKED);
            return 0;
        }
        return on_button_down(w);
    case WM_LBUTTONDOWN:
        return type_of(w) == BS_GROUPBOX ? 0 : on_button_down(w);
    case WM_MOUSEMOVE:
        if (d.tracking) set_pushed(w, inside(w, lParam));
        return 0;
    case WM_LBUTTONUP:
        return on_button_up(w, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the capture in mid-press: the button comes up and no click follows.
        if (d.tracking) {
            d.tracking = false;
            set_pushed(w, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type_of(w) != BS_GROUPBOX) {
            // Bit 30 tells that the key was already down, so auto-repeat is swallowed without
            // effect.
            if (!(lParam & (1 << 30))) set_pushed(w, true);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        // The pushed state is required, so a space bar pressed while another control had the focus
        // does not click this one when released.
        if (wParam == VK_SPACE && (d.state & BST_PUSHED)) {
            set_pushed(w, false);
            clicked(w);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
        d.state |= BST_FOCUS;
        if (w->style & BS_NOTIFY) notify(w, BN_SETFOCUS);
        redraw(w);
        return 0;
    case WM_KILLFOCUS:
        d.state &= ~BST_FOCUS;
        if (d.tracking) {
            // Losing the focus cancels a press, by mouse or space bar, without a click. The flag
            // goes first so that the WM_CAPTURECHANGED from ReleaseCapture finds nothing to do.
            d.tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        set_pushed(w, false);
        if (find_window(hwnd) && (w->style & BS_NOTIFY)) notify(w, BN_KILLFOCUS);
        redraw(w);
        return 0;
    case WM_ENABLE:
        redraw(w);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        redraw(w);
        return r;
    }
    case WM_SETFONT:
        // The font is borrowed: nothing here deletes it, so it has to outlive its use by the
        // button.
        d.font = HFONT(static_cast<std::uint32_t>(wParam));
        if (lParam) redraw(w);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(d.font.value);
    case BM_GETCHECK:
        return d.state & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK:
        return on_set_check(w, wParam);
    case BM_GETSTATE:
        return d.state;
    case BM_SETSTATE:
        set_pushed(w, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the low word, with the button styles, is replaced; window styles stay. 0x50010000
        // set to BS_DEFPUSHBUTTON (1) becomes 0x50010001.
        w->style = (w->style & 0xFFFF0000u) | LOWORD(wParam);
        if (lParam) redraw(w);
        return 0;
    case BM_CLICK: {
        if (!w->enabled()) return 0;
        RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        LPARAM center = MAKELPARAM((r.right) / 2, (r.bottom) / 2);
        // A full press and release at the centre, so focus, notifications and check changes follow
        // the mouse path. An empty client area has no inside point, so no click results.
        send(w, WM_LBUTTONDOWN, MK_LBUTTON, center);
        if (find_window(hwnd)) send(w, WM_LBUTTONUP, 0, center);
        return 0;
    }
    case BM_GETIMAGE:
        return static_cast<LRESULT>(d.image);
    case BM_SETIMAGE: {
        // The previous image goes back to the caller, and nothing is freed here.
        LRESULT old = static_cast<LRESULT>(d.image);
        d.image = static_cast<ULONG_PTR>(lParam);
        d.image_type = static_cast<UINT>(wParam);
        redraw(w);
        return old;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::win

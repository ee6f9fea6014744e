// The STATIC control: texts, frames and rectangles, etched lines, icons
// and bitmaps, owner-drawn statics, and the SS_NOTIFY notifications.
#include <algorithm>

#include "common/control_util.h"
#include "common/state_table.h"
#include "win/dialog.h"

namespace zw::controls {

namespace {

// What one control keeps between messages. image holds the value of an icon or bitmap handle, and
// image_type says which of the two it is.
struct StaticState {
    explicit StaticState(HWND h) : hwnd(h) {}
    HWND hwnd;
    HFONT font;
    ULONG_PTR image = 0;
    UINT image_type = 0;
    bool own_image = false; // loaded from the creation text: the control frees it
};

// Never deleted, so controls destroyed during process exit can still reach it.
StateTable<StaticState>& states() {
    static auto* t = new StateTable<StaticState>;
    return *t;
}

// The type is a number held in the masked bits, not a set of flags, so it has to be compared as a
// whole.
UINT type_of(HWND hwnd) {
    return style_of(hwnd) & SS_TYPEMASK;
}

bool is_image_type(UINT t) {
    return t == SS_ICON || t == SS_BITMAP;
}

// An icon or bitmap named by the creation text: 0xFF and a resource
// number (a template's ordinal), "#number", or a resource name.
LPCSTR resource_name(const char* text) {
    if (!text || !*text) return nullptr;
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    // The bytes FF 05 01 give 5 + 256 = 261. They are read as unsigned, since a plain char may be
    // signed and would then never equal 0xFF.
    if (b[0] == 0xFF) return MAKEINTRESOURCE(b[1] | (b[2] << 8));
    return text;
}

// Gives 0 by 0 without an image or when a bitmap cannot be read, and 32 by 32 for an icon that
// cannot be read.
SIZE image_size(const StaticState& s) {
    SIZE size{0, 0};
    if (!s.image) return size;
    if (s.image_type == IMAGE_ICON) {
        ICONINFO ii{};
        size = {32, 32};
        if (GetIconInfo(HICON(static_cast<std::uint32_t>(s.image)), &ii)) {
            BITMAP bm{};
            // A monochrome icon has no colour bitmap, and its mask stacks two images: a mask of 32
            // by 64 means an icon of 32 by 32.
            if (GetObject(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm))
                size = {bm.bmWidth, ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
            // GetIconInfo creates both bitmaps for the caller, so they would leak with each call
            // if not deleted here.
            if (ii.hbmColor) DeleteObject(ii.hbmColor);
            if (ii.hbmMask) DeleteObject(ii.hbmMask);
        }
    } else {
        BITMAP bm{};
        if (GetObject(HBITMAP(static_cast<std::uint32_t>(s.image)), sizeof bm, &bm))
            size = {bm.bmWidth, bm.bmHeight};
    }
    return size;
}

// Without SS_CENTERIMAGE or SS_REALSIZEIMAGE the control takes the size of
// its image.
void fit_to_image(StaticState& s) {
    DWORD st = style_of(s.hwnd);
    if (st & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)) return;
    SIZE size = image_size(s);
    // Without an image the control keeps its size instead of collapsing to nothing.
    if (size.cx <= 0 || size.cy <= 0) return;
    SetWindowPos(s.hwnd, HWND(), 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Deletes only a bitmap that load_image created. It leaves the old handle value in image, so each
// caller must store a new image or drop the state afterwards.
void free_own_image(StaticState& s) {
    if (!s.own_image || !s.image) return;
    if (s.image_type == IMAGE_BITMAP) DeleteObject(HBITMAP(static_cast<std::uint32_t>(s.image)));
    s.own_image = false;
}

void load_image(StaticState& s, const char* text) {
    LPCSTR name = resource_name(text);
    // An empty text leaves the current image in place.
    if (!name) return;
    HINSTANCE instance(static_cast<std::uint32_t>(GetWindowLongPtr(s.hwnd, GWLP_HINSTANCE)));
    free_own_image(s);
    if (type_of(s.hwnd) == SS_ICON) {
        HICON icon = LoadIcon(instance, name);
        // The second try, without an instance, finds the system's predefined icons.
        if (!icon) icon = LoadIcon(HINSTANCE(), name);
        s.image = icon.value;
        s.image_type = IMAGE_ICON;
        s.own_image = false; // shared icons are never destroyed
    } else {
        HBITMAP bitmap = LoadBitmap(instance, name);
        s.image = bitmap.value;
        s.image_type = IMAGE_BITMAP;
        // LoadBitmap makes a new object on each call, so a successful load has to be freed by this
        // control.
        s.own_image = bitmap ? true : false;
    }
    fit_to_image(s);
}

void notify(HWND hwnd, int code) {
    if (style_of(hwnd) & SS_NOTIFY) notify_parent(hwnd, code);
}

// Translates the style into DrawText flags. Left, centred and right texts wrap at words, while
// SS_LEFTNOWORDWRAP only breaks at line ends in the text.
UINT text_format(DWORD st) {
    UINT t = st & SS_TYPEMASK;
    UINT f = DT_EXPANDTABS;
    switch (t) {
    case SS_CENTER: f |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: f |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFT: f |= DT_LEFT | DT_WORDBREAK; break;
    // Assigns instead of adding, so a simple text loses tab expansion as well.
    case SS_SIMPLE: f = DT_LEFT | DT_SINGLELINE; break;
    default: f |= DT_LEFT; break; // SS_LEFTNOWORDWRAP
    }
    if (st & SS_NOPREFIX) f |= DT_NOPREFIX;
    // DrawText centres vertically only for a single line, so wrapping has to be dropped.
    if (st & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    // The ellipsis bits form one value: SS_WORDELLIPSIS contains the bits of the two others, so
    // testing single bits would mix them up.
    switch (st & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: f |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: f |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: f |= DT_WORD_ELLIPSIS; break;
    default: break;
    }
    return f;
}

void paint_text(StaticState& s, HDC dc, RECT r) {
    DWORD st = style_of(s.hwnd);
    HBRUSH back = control_brush(s.hwnd, dc, WM_CTLCOLORSTATIC);
    // Read after control_brush, because the answer to WM_CTLCOLORSTATIC may set the DC's text
    // colour.
    COLORREF color = GetTextColor(dc);
    if ((st & SS_TYPEMASK) != SS_SIMPLE || back) FillRect(dc, &r, back);
    std::string text = window_text(s.hwnd);
    UINT format = text_format(st);
    SetBkMode(dc, TRANSPARENT);
    // Disabled text is drawn twice: a highlight copy one pixel down and to the right, then the
    // grey text over it, which gives the engraved look.
    if (st & WS_DISABLED) {
        RECT shade = r;
        OffsetRect(&shade, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawText(dc, text.c_str(), -1, &shade, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, color);
    }
    DrawText(dc, text.c_str(), -1, &r, format);
}

void paint_image(StaticState& s, HDC dc, RECT r) {
    DWORD st = style_of(s.hwnd);
    HBRUSH back = control_brush(s.hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, back);
    if (!s.image) return;
    SIZE size = image_size(s);
    int x = 0, y = 0;
    if (st & SS_CENTERIMAGE) {
        // Negative when the image is larger than the control: 32 in a width of 20 gives -6, which
        // crops both sides equally.
        x = (width(r) - size.cx) / 2;
        y = (height(r) - size.cy) / 2;
    }
    UINT disabled = (st & WS_DISABLED) ? DSS_DISABLED : 0;
    if (s.image_type == IMAGE_ICON)
        DrawState(dc, HBRUSH(), nullptr, static_cast<LPARAM>(s.image), 0, x, y, size.cx, size.cy,
                  DST_ICON | disabled);
    else
        DrawState(dc, HBRUSH(), nullptr, static_cast<LPARAM>(s.image), 0, x, y, size.cx, size.cy,
                  DST_BITMAP | disabled);
}

// Paints the whole client area according to the type. The types that draw only an edge or a frame
// leave the rest of the area as it was.
void paint(StaticState& s, HDC dc) {
    RECT r = client_rect(s.hwnd);
    Selected font(dc, font_or_system(s.font));
    DWORD st = style_of(s.hwnd);
    switch (st & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        paint_text(s, dc, r);
        break;
    case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT)); break;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT)); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); break;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); break;
    case SS_ICON:
    case SS_BITMAP:
        paint_image(s, dc, r);
        break;
    case SS_OWNERDRAW: {
        HWND parent = parent_of(s.hwnd);
        if (!parent) break;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(s.hwnd));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (st & WS_DISABLED) ? ODS_DISABLED : 0;
        dis.hwndItem = s.hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        // SendMessage returns only after the parent has drawn, so the structure on the stack and
        // the DC stay valid for it.
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        break;
    }
    default:
        break;
    }
    // Comes last, so the sunken edge lies on top of what the type has drawn.
    if (st & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

// Puts in an image that the caller goes on owning: own_image stays false, so the control does not
// free it. An icon for a bitmap control, or the reverse, is refused with 0. Otherwise the result
// is the previous handle value.
LRESULT set_image(StaticState& s, UINT type, LPARAM image) {
    UINT t = type_of(s.hwnd);
    if ((type == IMAGE_ICON && t != SS_ICON) || (type == IMAGE_BITMAP && t != SS_BITMAP)) return 0;
    LRESULT old = static_cast<LRESULT>(s.image);
    free_own_image(s);
    s.image = static_cast<ULONG_PTR>(image);
    s.image_type = type;
    fit_to_image(s);
    InvalidateRect(s.hwnd, nullptr, TRUE);
    return old;
}

} // namespace

LRESULT CALLBACK static_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before ensure below, which would otherwise create new state for a window that is
    // going away.
    if (message == WM_NCDESTROY) {
        if (StaticState* s = states().find(hwnd)) free_own_image(*s);
        states().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    StaticState& s = states().ensure(hwnd);
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (is_image_type(type_of(hwnd)) && cs) load_image(s, cs->lpszName);
        return 0;
    }
    case WM_NCHITTEST:
        // Labels let the mouse through unless they report clicks.
        if (!(style_of(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    // Claims the background is erased without touching it; the text and image types fill their own
    // background in paint, which avoids flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // WM_PRINTCLIENT brings the DC to draw on in wParam, whereas WM_PAINT has none to pass on.
        PaintScope ps(hwnd, message == WM_PRINTCLIENT ? wParam : 0);
        if (ps.dc()) paint(s, ps.dc());
        return 0;
    }
    case WM_LBUTTONDOWN:
        notify(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        notify(hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        notify(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        // The look depends on WS_DISABLED, so the control has to be painted again.
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        // For icons and bitmaps the new text names a resource to load. It does not reach
        // DefWindowProc, so the window text stays as it was.
        if (is_image_type(type_of(hwnd))) {
            load_image(s, reinterpret_cast<const char*>(lParam));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        // DefWindowProc stores the text that paint_text later reads back, so the repaint is asked
        // for only after it.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        // The font still belongs to the sender; the control only remembers the handle and does not
        // delete it.
        s.font = HFONT(static_cast<std::uint32_t>(wParam));
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(s.font.value);
    case STM_GETICON:
        return type_of(hwnd) == SS_ICON ? static_cast<LRESULT>(s.image) : 0;
    case STM_SETICON:
        return set_image(s, IMAGE_ICON, static_cast<LPARAM>(wParam));
    case STM_SETIMAGE:
        return set_image(s, static_cast<UINT>(wParam), lParam);
    case STM_GETIMAGE:
        // Asking for a type other than the stored one gives 0, not a handle of the wrong kind.
        return static_cast<UINT>(wParam) == s.image_type ? static_cast<LRESULT>(s.image) : 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::controls

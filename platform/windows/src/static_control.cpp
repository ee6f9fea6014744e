// The STATIC class: texts, rectangles, frames, etched lines, icons and
// bitmaps.
#include <cstring>

#include "control_data.h"
#include "messaging.h"
#include "system_classes.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"

namespace zw::win {

namespace {

// Made on first use, because messages such as WM_NCCREATE reach the window procedure before
// WM_CREATE does.
ControlData& data_of(Window* w) {
    if (!w->control) w->control = std::make_unique<ControlData>();
    return *w->control;
}

// The type is a number in the low style bits, not a set of flags, so compare it with == and never
// test it with &.
UINT type_of(const Window* w) {
    return w->style & SS_TYPEMASK;
}

// The id goes into the low word of wParam and the code into the high word: id 5 with STN_DBLCLK
// (1) gives 0x00010005. Without SS_NOTIFY the parent hears nothing.
void notify(Window* w, WORD code) {
    if (w->parent && (w->style & SS_NOTIFY))
        send(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
             static_cast<LPARAM>(w->handle.value));
}

// An icon or bitmap named by the creation text: 0xFF and a resource number,
// or a resource name.
LPCSTR resource_name(const char* text) {
    // The bytes are read unsigned, since with a signed char 0xFF would compare as -1. The number
    // is stored low byte first: FF 2C 01 gives 0x2C | 0x01 << 8 = 300. An empty text gives no
    // name.
    if (!text) return nullptr;
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    if (b[0] == 0xFF) return MAKEINTRESOURCE(b[1] | (b[2] << 8));
    return *text ? text : nullptr;
}

// Without a name the present image stays as it is. Otherwise the new handle is stored and the
// control may resize itself to fit the image.
void load_image(Window* w, const char* text) {
    ControlData& d = data_of(w);
    LPCSTR name = resource_name(text);
    if (!name) return;
    if (type_of(w) == SS_ICON) {
        HICON icon = LoadIcon(w->instance, name);
        d.image = icon.value;
        d.image_type = IMAGE_ICON;
        // The control becomes 32 by 32, the size paint assumes when it centres an icon. Either of
        // the two styles keeps the size given at creation.
        if (icon && !(w->style & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)))
            SetWindowPos(w->handle, HWND(), 0, 0, 32, 32,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (type_of(w) == SS_BITMAP) {
        HBITMAP bitmap = LoadBitmap(w->instance, name);
        d.image = bitmap.value;
        d.image_type = IMAGE_BITMAP;
        BITMAP bm{};
        // The control takes the bitmap's own size, provided the load succeeded and GetObject could
        // read the dimensions.
        if (bitmap && GetObject(bitmap, sizeof bm, &bm) && !(w->style & SS_CENTERIMAGE))
            SetWindowPos(w->handle, HWND(), 0, 0, bm.bmWidth, bm.bmHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The parent may set text colours in the DC while it handles this message, so call it before
// drawing any text. An answer of 0 selects the dialog face colour.
HBRUSH background(Window* w, HDC dc) {
    if (!w->parent) return GetSysColorBrush(COLOR_3DFACE);
    auto b = send(w->parent, WM_CTLCOLORSTATIC, static_cast<WPARAM>(dc.value),
                  static_cast<LPARAM>(w->handle.value));
    return b ? HBRUSH(static_cast<std::uint32_t>(b)) : GetSysColorBrush(COLOR_3DFACE);
}

// background() runs first, so the background mode and the grey text colour set further down win
// over what the parent put into the DC.
void paint_text(Window* w, HDC dc, RECT r) {
    FillRect(dc, &r, background(w, dc));
    UINT t = type_of(w);
    UINT format = DT_EXPANDTABS;
    // The three aligned types wrap at words; SS_SIMPLE and SS_LEFTNOWORDWRAP end in the last
    // branch and stay on one line.
    if (t == SS_CENTER)
        format |= DT_CENTER | DT_WORDBREAK;
    else if (t == SS_RIGHT)
        format |= DT_RIGHT | DT_WORDBREAK;
    else if (t == SS_LEFT)
        format |= DT_LEFT | DT_WORDBREAK;
    else
        format |= DT_LEFT | DT_SINGLELINE;
    if (w->style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so centred text does not wrap.
    if (w->style & SS_CENTERIMAGE) format |= DT_VCENTER | DT_SINGLELINE;
    // The ellipsis styles share a bit field, hence the comparison under the mask.
    if ((w->style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    SetBkMode(dc, TRANSPARENT);
    if (!w->enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, w->text.c_str(), -1, &r, format);
}

void paint(Window* w, HDC dc) {
    // Moves the client rectangle to origin (0, 0), so r.right and r.bottom are also its width and
    // height.
    RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    ControlData& d = data_of(w);
    HFONT font =
        d.font ? d.font : HFONT(static_cast<std::uint32_t>(GetStockObject(SYSTEM_FONT).value));
    // Selected before any type draws and put back at the end, so a case must leave by break and
    // not by return.
    HGDIOBJ old = SelectObject(dc, font);
    switch (type_of(w)) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        paint_text(w, dc, r);
        break;
    case SS_BLACKRECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
        break;
    case SS_GRAYRECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
        break;
    case SS_WHITERECT:
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT));
        break;
    case SS_BLACKFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
        break;
    case SS_GRAYFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
        break;
    case SS_WHITEFRAME:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT));
        break;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        break;
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
        break;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
        break;
    case SS_ICON:
        FillRect(dc, &r, background(w, dc));
        if (d.image) {
            // In a client area 100 wide the icon starts at (100 - 32) / 2 = 34. Below 32 the
            // offset is negative and the icon is cut at both sides.
            int x = (w->style & SS_CENTERIMAGE) ? (r.right - 32) / 2 : 0;
            int y = (w->style & SS_CENTERIMAGE) ? (r.bottom - 32) / 2 : 0;
            DrawIcon(dc, x, y, HICON(static_cast<std::uint32_t>(d.image)));
        }
        break;
    case SS_BITMAP:
        if (d.image) {
            HDC mem = CreateCompatibleDC(dc);
            // BitBlt needs a source DC with the bitmap selected into it. The previous object goes
            // back in before DeleteDC, so the bitmap is no longer in use by a DC.
            HGDIOBJ prev = SelectObject(mem, HBITMAP(static_cast<std::uint32_t>(d.image)));
            BITMAP bm{};
            GetObject(HBITMAP(static_cast<std::uint32_t>(d.image)), sizeof bm, &bm);
            BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            SelectObject(mem, prev);
            DeleteDC(mem);
        }
        break;
    case SS_OWNERDRAW: {
        // The parent draws the whole control; no background is filled here. The structure lives on
        // the stack, so the parent must not keep its address.
        DRAWITEMSTRUCT dis{
            ODT_STATIC, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, 0, w->handle, dc, r, 0};
        if (!w->enabled()) dis.itemState |= ODS_DISABLED;
        send(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
        break;
    }
    default:
        break;
    }
    // Drawn last, so that the edge lies on top of the contents of whichever type was painted.
    if (w->style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    SelectObject(dc, old);
}

} // namespace

LRESULT static_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find_window(hwnd);
    if (!w) return 0;
    ControlData& d = data_of(w);
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // For these types the creation text names a resource. It is cleared once used, so that it
        // does not turn up as the window's text.
        if (type_of(w) == SS_ICON || type_of(w) == SS_BITMAP) {
            load_image(w, cs ? cs->lpszName : nullptr);
            w->text.clear();
        }
        return 0;
    }
    case WM_NCHITTEST:
        // Labels let the mouse through unless they report clicks.
        if (!(w->style & SS_NOTIFY)) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    // Reports the background as erased; text and icon types fill theirs during painting.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) paint(w, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The caller supplies the DC in wParam, so there is no BeginPaint and EndPaint pair here.
    case WM_PRINTCLIENT:
        paint(w, HDC(static_cast<std::uint32_t>(wParam)));
        return 0;
    case WM_LBUTTONDOWN:
        notify(w, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        notify(w, STN_DBLCLK);
        return 0;
    // The repaint is needed because the text colour depends on the enabled state.
    case WM_ENABLE:
        notify(w, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        // The new text is a resource name as at creation. It never reaches DefWindowProc, so the
        // window text stays empty.
        if (type_of(w) == SS_ICON || type_of(w) == SS_BITMAP) {
            load_image(w, reinterpret_cast<const char*>(lParam));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        // DefWindowProc stores the text first; the repaint then draws the new one.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        d.font = HFONT(static_cast<std::uint32_t>(wParam));
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(d.font.value);
    case STM_GETICON:
        return type_of(w) == SS_ICON ? static_cast<LRESULT>(d.image) : 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
        // The two messages carry their arguments differently: STM_SETICON has the icon in wParam,
        // STM_SETIMAGE the type in wParam and the handle in lParam. The old handle goes back to
        // the caller and is not deleted here.
        LRESULT old = static_cast<LRESULT>(d.image);
        d.image = message == STM_SETICON ? static_cast<ULONG_PTR>(wParam)
                                         : static_cast<ULONG_PTR>(lParam);
        d.image_type = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case STM_GETIMAGE:
        return static_cast<LRESULT>(d.image);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::win

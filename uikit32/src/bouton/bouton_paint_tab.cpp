// Tab-look automatic radio buttons: the tab shows its page's background
// and an outline that joins the page when it is the checked one.
#include <string>

#include "aspects.h"
#include "bouton.h"
#include "bouton_paint_common.h"
#include "caption_text.h"
#include "class_names.h"
#include "drawing.h"
#include "library_state.h"
#include "tab_links.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// The classic grey face gets a lighter grey for its inner highlight; any other face colour is used
// unchanged.
COLORREF light_colour() {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    return face == RGB(192, 192, 192) ? RGB(0xE0, 0xE0, 0xE0) : face;
}

std::string tab_caption(HWND w) {
    char text[512] = {};
    GetWindowText(w, text, sizeof text);
    std::string caption = text;
    // Cuts at the last at sign only, so "a@b@c" becomes "a@b".
    if (auto at = caption.rfind('@'); at != std::string::npos) caption.resize(at);
    return std::string(ButtonFaceText(caption));
}

// A page that has no skin record yet gets one, so that its tab shows it.
void ensure_page_aspects(HWND page) {
    if (!BackgroundsOn || !page || GetAspectBoutonType(page) != 0) return;
    if (!DlgAspectsOf(page) && ZwGetNumDlg(page)) CreateDlgAspects(page);
}

// A checked tab is 2 pixels larger on the left, top and right, so it overlaps its neighbours.
// Cutting them out of the clip keeps an unchecked tab from painting over it.
void exclude_neighbours(HWND w, HDC dc) {
    HWND parent = GetParent(w);
    if (!parent) return;
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    int y = r.bottom - LOWORD(GetDialogBaseUnits());
    // One probe lies just outside each side, one horizontal base unit above the bottom edge: at a
    // unit of 8, 8 pixels up.
    for (POINT probe : {POINT{r.left - 1, y}, POINT{r.right, y}}) {
        HWND n = ChildWindowFromPointEx(parent, probe, CWP_SKIPINVISIBLE);
        if (!n || n == parent || n == w || UpperClassName(n) != "BOUTON" || !IsTabLook(n)) continue;
        RECT nr{};
        GetWindowRect(n, &nr);
        // Mapped into this tab's client coordinates, which the clip of its DC uses.
        MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&nr), 2);
        ExcludeClipRect(dc, nr.left, nr.top, nr.right, nr.bottom);
    }
}

// When the page is linked to this very tab, the page is asked to erase itself into the tab's DC,
// so that both show one continuous background. Otherwise the parent's background is used.
void paint_tab_background(HWND w, HDC dc, HWND page) {
    if (!page || TabButtonOf(page) != w) {
        BorrowParentBackground(w, dc);
        return;
    }
    POINT left{0, 0};
    MapWindowPoints(w, page, &left, 1);
    SavedDC saved(dc);
    // Shifts the page's drawing to line up with the tab: for a tab 40 pixels right of the page's
    // left edge, page pixel 40,1 lands on 0,0.
    SetWindowOrgEx(dc, left.x, 1, nullptr);
    // In force only for the erase call; the SavedDC takes it back before the caption is painted.
    SetTextColor(dc, BORROW_BACKGROUND_MARK);
    SendMessage(page, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0);
}

void paint_outline(HWND w, HDC dc, const RECT& c, bool checked) {
    bool bordered = BoutonWord(w, kWordBorder) != 0;
    COLORREF first = bordered ? kBlack : GetSysColor(COLOR_BTNHIGHLIGHT);
    LONG l = c.left, t = c.top, r = c.right, b = c.bottom;
    HPEN pen = CreatePen(PS_SOLID, 1, first);
    HGDIOBJ old = SelectObject(dc, pen);
    // Starts above the bottom row and cuts the upper left corner by 2 pixels; the black stroke
    // below does the same on the right.
    POINT outer[] = {{l, b - 2}, {l, t + 2}, {l + 2, t}, {r - 3, t}};
    Polyline(dc, outer, 4);
    SelectObject(dc, old);
    DeleteObject(pen);
    pen = CreatePen(PS_SOLID, 1, kBlack);
    old = SelectObject(dc, pen);
    POINT corner[] = {{r - 3, t}, {r - 1, t + 2}, {r - 1, b - 1}};
    Polyline(dc, corner, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
    COLORREF light = light_colour();
    DrawLine(dc, l + 1, b - 2, l + 1, t + 2, light);
    DrawLine(dc, l + 2, t + 1, r - 3, t + 1, light);
    DrawLine(dc, r - 2, t + 2, r - 2, b - 1, GetSysColor(COLOR_BTNSHADOW));
    // A checked tab gets no bottom lines and so stays open towards its page.
    if (checked) return;
    DrawLine(dc, l, b - 1, r, b - 1, light);
    DrawLine(dc, l, b - 2, r, b - 2, first);
}

// White counts as light, and so does a green of 129 alone, but pure blue does not: its sum is 255.
// The disabled grey of 128 each sums to 384 and just stays dark.
bool light_text(COLORREF c) {
    int red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
    return red + green + blue > 400 || red > 192 || green >= 129;
}

} // namespace

void PaintTabButton(HWND w, HDC dc) {
    SavedDC saved(dc);
    HWND parent = GetParent(w);
    HWND page = TabPageOf(parent, GetDlgCtrlID(w));
    // Must come before the background is painted, since the page may be asked to draw it.
    ensure_page_aspects(page);
    bool checked = BoutonState(w) & kStateChecked;
    bool enabled = IsWindowEnabled(w);
    COLORREF text_colour = !enabled        ? RGB(0x80, 0x80, 0x80)
                           : BackgroundsOn ? GetAspectBoutonTextColor(w)
                                           : GetSysColor(COLOR_BTNTEXT);
    LONG style = GetWindowLong(w, GWL_STYLE);
    UINT flags = (style & kStyleAlignLeft)     ? DT_LEFT
                 : (style & kStyleAlignCentre) ? DT_CENTER
                                               : DT_RIGHT;
    flags |= (style & kStyleAlignTop)       ? DT_TOP
             : (style & kStyleAlignVCentre) ? (DT_VCENTER | DT_SINGLELINE)
                                            : (DT_BOTTOM | DT_SINGLELINE);
    // The checked tab skips this and paints its full, enlarged area.
    if (!checked) exclude_neighbours(w, dc);
    RECT c = ClientRect(w);
    paint_tab_background(w, dc, page);
    paint_outline(w, dc, c, checked);
    if (HFONT font = BoutonPaintFont(w, false)) SelectObject(dc, font);
    RECT text{c.left + 4, c.top + 2, c.right - 4, c.bottom - (checked ? 2 : 0)};
    std::string caption = tab_caption(w);
    // The checked caption stands on a green shadow: dark green under a light skin colour, bright
    // green under dark text or the system's own text colour.
    if (checked) {
        bool dark_green =
            BackgroundsOn && text_colour != GetSysColor(COLOR_BTNTEXT) && light_text(text_colour);
        RECT s = text;
        OffsetRect(&s, 1, 1);
        DrawTextIn(dc, caption, s, flags, dark_green ? RGB(0, 0x40, 0) : RGB(0, 0xFF, 0));
    }
    DrawTextIn(dc, caption, text, flags, text_colour);
    // Drawn here on each paint, because blink_rect gives tabs an empty rectangle.
    if (GetFocus() == w) DrawFocusRect(dc, &text);
}

} // namespace uikit32

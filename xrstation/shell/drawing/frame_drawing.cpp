/*
 * Draws solid and dotted 3-D frames, and a window's own caption bar and sizing frame. A solid
 * frame is one continuous path: changing the pen halfway leaves the current position alone, so the
 * next LineTo carries on from the corner just reached. LineTo leaves out its end point, which
 * decides the pen that colours each corner. Pens, brushes and the bold font come by index from
 * SharedGdi, so CreateSharedGdiObjects must have run first.
 */
#include "frame_drawing.h"

#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace {

// Selects a shared pen for the object's life.
class PenScope {
  public:
    PenScope(HDC dc, int index) : dc_(dc), old_(SelectSharedPen(dc, index)) {}
    ~PenScope() {
        if (old_) SelectObject(dc_, old_);
    }
    void use(int index) { SelectSharedPen(dc_, index); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

} // namespace

// The right and bottom edges lie on r->right and r->bottom themselves, so {10, 10, 20, 20} covers
// 11 by 11 pixels. The top right corner takes pen a and the bottom left corner keeps pen b.
void DrawFrame3DPens(HDC dc, const RECT* r, int a, int b) {
    PenScope pen(dc, b);
    MoveToEx(dc, r->left, r->bottom, nullptr);
    LineTo(dc, r->right, r->bottom);
    LineTo(dc, r->right, r->top);
    pen.use(a);
    LineTo(dc, r->left, r->top);
    LineTo(dc, r->left, r->bottom);
}

void DrawFrame3D(HDC dc, const RECT* rect, WORD a, WORD b) {
    DrawFrame3DPens(dc, rect, a, b);
}

void DrawSunkenFrame(HDC dc, const RECT* rect) {
    DrawFrame3DPens(dc, rect, kGrey, kWhite);
}

void DrawSunkenFrameAround(HWND control) {
    HWND parent = GetParent(control);
    if (!parent) return;
    RECT r;
    GetWindowRect(control, &r);
    // A RECT is two points in a row, so one call maps both corners from screen to parent
    // coordinates.
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT*>(&r), 2);
    // Only left and top move out: right and bottom are already one past the control's last pixel,
    // and the frame is drawn on them.
    r.left -= 1;
    r.top -= 1;
    HDC dc = GetDC(parent);
    DrawSunkenFrame(dc, &r);
    ReleaseDC(parent, dc);
}

void DrawCross(HDC dc, int x, int y, int width, int height) {
    int hw = width / 2, hh = height / 2;
    line(dc, x - hw, y - hh, x + hw, y + hh);
    line(dc, x + hw, y - hh, x - hw, y + hh);
}

void DrawDottedLine(HDC dc, int x, int y, int length, COLORREF colour, BOOL vertical) {
    if (vertical)
        draw_dotVLine(dc, x, y, length, colour);
    else
        draw_dotHLine(dc, x, y, length, colour);
}

void DrawDottedFrame3D(HDC dc, const RECT* r, int a, int b) {
    // An index outside the table gives 0, which is black.
    auto colour = [](int i) { return i >= 0 && i < kSharedColourCount ? SharedGdi.colours[i] : 0; };
    int width = r->right - r->left, height = r->bottom - r->top;
    draw_dotHLine(dc, r->left, r->bottom, width, colour(b));
    draw_dotVLine(dc, r->right, r->top, height, colour(b));
    draw_dotHLine(dc, r->left, r->top, width, colour(a));
    draw_dotVLine(dc, r->left, r->top, height, colour(a));
}

void PaintCaptionBar(HWND window, HDC dc, BOOL active, BOOL with_text) {
    HDC own = HDC();
    if (!dc) dc = own = GetDC(window);
    COLORREF text_colour, left, right;
    if (active) {
        text_colour = GetSysColor(COLOR_CAPTIONTEXT);
        left = GetSysColor(COLOR_ACTIVECAPTION);
        right = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
        // GetSysColor answers 0 for a colour the system lacks; the bar is then one flat colour.
        if (right == 0) right = left;
    } else {
        text_colour = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
        left = right = GetSysColor(COLOR_INACTIVECAPTION);
    }
    HGDIOBJ old_font = SelectSharedFont(dc, kBoldFont);
    RECT client;
    GetClientRect(window, &client);
    if (GetScreenBitsPerPixel() <= 8) {
        HBRUSH brush = CreateSolidBrush(left);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    } else {
        fill_rect_Hgradient(dc, &client, left, right);
    }
    if (with_text) {
        char text[128] = "";
        if (GetWindowText(window, text, sizeof text) > 0) {
            int old_mode = SetBkMode(dc, TRANSPARENT);
            COLORREF old_colour = SetTextColor(dc, text_colour);
            DrawText(dc, text, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            SetTextColor(dc, old_colour);
            SetBkMode(dc, old_mode);
        }
    }
    if (old_font) SelectObject(dc, old_font);
    // A device context passed in by the caller stays with the caller; only one obtained here is
    // released.
    if (own) ReleaseDC(window, own);
}

void DrawCustomFrame(HWND window) {
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    int c = GetSystemMetrics(SM_CYCAPTION);
    RECT wr;
    GetWindowRect(window, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;

    // The window's device context starts at its top left corner, so the bands count from 0. Each
    // is one pixel thinner than the frame, leaving room for the inner line: with h = 100 and fy =
    // 4 the bands take rows 0 to 2 and 97 to 99, and the inner lines rows 3 and 96.
    const RECT bands[4] = {{0, 0, w, fy - 1}, {0, 0, fx - 1, h}, {0, h - fy + 1, w, h},
                           {w - fx + 1, 0, w, h}};
    for (const RECT& band : bands) FillRect(dc, &band, SharedBrush(kButtonFace));

    {
        // The enclosing block ends before ReleaseDC, so the old pen goes back while the context is
        // still held.
        PenScope pen(dc, kButtonShadow);
        MoveToEx(dc, 0, h - 1, nullptr);
        LineTo(dc, w - 1, h - 1);
        LineTo(dc, w - 1, 0);
        pen.use(kButtonFace);
        LineTo(dc, 0, 0);
        // Going on to h, not h - 1, also colours the corner pixel at h - 1.
        LineTo(dc, 0, h);

        pen.use(kButtonShadow);
        MoveToEx(dc, 1, h - 2, nullptr);
        LineTo(dc, w - 2, h - 2);
        LineTo(dc, w - 2, 1);
        pen.use(kButtonHighlight);
        LineTo(dc, 1, 1);
        LineTo(dc, 1, h - 2);

        pen.use(kButtonHighlight);
        MoveToEx(dc, fx, h - fy, nullptr);
        LineTo(dc, w - fx, h - fy);
        LineTo(dc, w - fx, fy - 1);
        pen.use(kButtonShadow);
        LineTo(dc, fx - 1, fy - 1);
        LineTo(dc, fx - 1, h - fy);

        // Grip marks across the bands near each corner, shadow then highlight
        // one pixel further right or down.
        int a = c + fy, b = c + fx;
        // With a caption of 19 and a frame of 4, the marks lie 23 pixels from the corner, and
        // their highlights at 24 from the left or top.
        for (int pass = 0; pass < 2; ++pass) {
            pen.use(pass == 0 ? kButtonShadow : kButtonHighlight);
            int d = pass;
            line(dc, 0, a + d, fx, a + d);
            line(dc, w, a + d, w - fx, a + d);
            line(dc, 0, h - a + d, fx, h - a + d);
            line(dc, w, h - a + d, w - fx, h - a + d);
            line(dc, b + d, 0, b + d, fy);
            line(dc, b + d, h, b + d, h - fy);
            line(dc, w - b + d, 0, w - b + d, fy);
            line(dc, w - b + d, h, w - b + d, h - fy);
        }
    }
    ReleaseDC(window, dc);
}

void RedrawCustomFrame(HWND window) {
    // Sent first, because the default handling of this message repaints the non-client area and
    // would cover the custom frame.
    SendMessage(window, WM_NCACTIVATE, GetActiveWindow() == window, 0);
    DrawCustomFrame(window);
}

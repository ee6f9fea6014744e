/*
 * Draws a pane's annotations over its image. PaintAnnotations takes the list, orientation and
 * image size from the pane's record, then sends each object through paint_object, which turns
 * stored points into displayed ones, maps them to the window and draws by type. The selected
 * object is marked by an inverted pen and a focus rectangle. Symbols need the shared symbol font,
 * which PaintPaneAnnotations creates on first use.
 */
#include "annotation_paint.h"

#include <algorithm>
#include <vector>

#include "annotation_blocks.h"
#include "annotation_bounds.h"
#include "annotation_list.h"
#include "annotation_mapping.h"
#include "annotation_state.h"
#include "implant_object.h"
#include "pen_scope.h"
#include "point_orientation.h"
#include "record_lock.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"

using annotation::ObjectView;
using annotation::PenScope;

namespace {

// Owned here and replaced by CreateScreenSymbolFont, so a handle obtained earlier is no longer
// valid after that runs again.
HFONT g_symbol_font{};

// What is needed to take a stored point to the window, gathered once per paint; only selected
// changes from object to object.
struct PaneMap {
    HWND pane;
    int area_width, area_height;
    int width, height; // displayed image
    int code;
    int selected = 0; // the object painted is the selected one

    POINT window(LONG x, LONG y) const {
        const POINT stored{x, y};
        POINT p;
        OrientPoint(code, width, height, &stored, &p);
        AnnotationPointToWindow(pane, area_width, area_height, width, height, &p);
        return p;
    }
    // Two stored corners to a normalised window rectangle.
    RECT window_rect(LONG x1, LONG y1, LONG x2, LONG y2) const {
        // Sorting comes after orienting, because a turn or mirror can exchange the corners.
        const POINT a_in{x1, y1}, b_in{x2, y2};
        POINT a, b;
        OrientPoint(code, width, height, &a_in, &a);
        OrientPoint(code, width, height, &b_in, &b);
        RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        AnnotationRectToWindow(pane, &r);
        return r;
    }
};

// Drawings come from files: a point far outside the image or a pen far wider
// than the palette's widest is not a drawing the tools made, and painting it
// would cost time without end (a line millions of pixels long).
constexpr int kWidestPen = 32;

// The limit is twice the image's longer side: a 1000 x 800 image accepts coordinates up to 2000.
bool near_image(const PaneMap& map, LONG x, LONG y) {
    const LONG reach = 2 * std::max(std::max(map.width, map.height), 1);
    return x >= -reach && x <= reach && y >= -reach && y <= reach;
}

void paint_object(const PaneMap& map, HDC dc, ObjectView& object) {
    const AnnotationHeader& h = object.header();
    if (h.pen_width > kWidestPen) return;
    switch (h.type) {
    case annotation::kStroke: {
        const std::size_t n = object.stroke_points();
        if (n == 0) return;
        std::vector<POINT> points(n);
        for (std::size_t i = 0; i < n; ++i) {
            const AnnotationPoint p = object.point(i);
            // One far point drops the whole stroke, before anything has been drawn.
            if (!near_image(map, p.x, p.y)) return;
            points[i] = map.window(p.x, p.y);
        }
        PenScope pen(dc, PS_SOLID, h.pen_width, h.color);
        // Polyline needs at least two points, so a single point is drawn as a line one pixel long;
        // LineTo leaves out its end point.
        if (n == 1) {
            MoveToEx(dc, points[0].x, points[0].y, nullptr);
            LineTo(dc, points[0].x + 1, points[0].y);
        } else {
            Polyline(dc, points.data(), static_cast<int>(n));
        }
        return;
    }
    case annotation::kLine: {
        AnnotationBoxObject b;
        if (!object.box(&b) || h.count != 4) return;
        if (!near_image(map, b.left, b.top) || !near_image(map, b.right, b.bottom)) return;
        // The ends are mapped one by one and not through window_rect, whose sorting would flip a
        // line that rises to the right into one that falls.
        const POINT a = map.window(b.left, b.top), e = map.window(b.right, b.bottom);
        PenScope pen(dc, PS_SOLID, h.pen_width, h.color);
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, e.x, e.y);
        return;
    }
    case annotation::kText: {
        AnnotationTextHead t;
        if (!object.text_head(&t)) return;
        // The position is clamped into the area, so a text scrolled out of view is drawn at its
        // edge.
        const POINT at = map.window(t.x, t.y);
        DrawTextObject(dc, object.text(), static_cast<int>(object.text_length()), at.x, at.y,
                       h.color);
        return;
    }
    case annotation::kRectangle:
    case annotation::kEllipse: {
        AnnotationBoxObject b;
        if (!object.box(&b)) return;
        if (!near_image(map, b.left, b.top) || !near_image(map, b.right, b.bottom)) return;
        const RECT r = map.window_rect(b.left, b.top, b.right, b.bottom);
        // PS_INSIDEFRAME keeps a wide pen within the rectangle, and the null brush below leaves
        // the image visible inside the shape.
        PenScope pen(dc, PS_INSIDEFRAME, h.pen_width, h.color);
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (h.type == annotation::kRectangle)
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        else
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, brush);
        return;
    }
    case annotation::kSymbol: {
        AnnotationSymbolObject s;
        if (!object.symbol(&s)) return;
        // The corners oriented, then the glyph's own extent from the smaller one.
        const POINT a_in{s.x, s.y}, b_in{s.x + s.width, s.y + s.height};
        POINT a, b;
        OrientPoint(map.code, map.width, map.height, &a_in, &a);
        OrientPoint(map.code, map.width, map.height, &b_in, &b);
        RECT r{std::min(a.x, b.x), std::min(a.y, b.y), 0, 0};
        // The size comes from the object and not from the turned corners. After a quarter turn the
        // corners of a 32 x 20 symbol span 20 x 32, but the glyph is still drawn upright in 32 x
        // 20.
        r.right = r.left + s.width;
        r.bottom = r.top + s.height;
        AnnotationRectToWindow(map.pane, &r);
        DrawSymbol(dc, s.code, &r, h.color);
        return;
    }
    case annotation::kImplant:
        // PaintImplant is given the whole object, header included, unlike OrientImplant.
        PaintImplant(map.pane, dc, map.code, map.selected, map.width, map.height,
                     std::span<const std::uint8_t>(object.data(), object.length()));
        return;
    default:
        return;
    }
}

} // namespace

// Each call makes a new font and deletes the previous one. The negative height asks for character
// height instead of cell height.
HFONT CreateScreenSymbolFont() {
    if (g_symbol_font) DeleteObject(g_symbol_font);
    g_symbol_font = CreateFont(-GetSystemMetrics(SM_CYICON), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                               SYMBOL_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                               DRAFT_QUALITY, VARIABLE_PITCH, "WingDings");
    return g_symbol_font;
}

HFONT ScreenSymbolFont() {
    return g_symbol_font;
}

void DrawTextObject(HDC dc, const char* text, int length, int x, int y, COLORREF color) {
    if (length <= 0) return;
    HGDIOBJ font = SelectObject(dc, SharedFontHandle(kDialogFont));
    const COLORREF old_text = SetTextColor(dc, color);
    const COLORREF old_back = SetBkColor(dc, AnnotationColor(15));
    const int old_mode = SetBkMode(dc, OPAQUE);
    RECT r{x, y, x, y};
    // The first call only measures, growing the empty rectangle to the text's size; without it the
    // second call would clip everything away. DT_NOPREFIX keeps an ampersand as a plain character.
    DrawText(dc, text, length, &r, DT_NOPREFIX | DT_CALCRECT);
    DrawText(dc, text, length, &r, DT_NOPREFIX | DT_WORDBREAK);
    SetBkMode(dc, old_mode);
    SetBkColor(dc, old_back);
    SetTextColor(dc, old_text);
    SelectObject(dc, font);
}

// Draws nothing until the symbol font exists. Only the low byte of the code is used.
void DrawSymbol(HDC dc, int code, const RECT* rect, COLORREF color) {
    if (!g_symbol_font) return;
    HGDIOBJ font = SelectObject(dc, g_symbol_font);
    const COLORREF old_text = SetTextColor(dc, color);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    const char glyph = static_cast<char>(code & 0xFF);
    RECT r = *rect;
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOCLIP lets a glyph larger than
    // the rectangle appear whole.
    DrawText(dc, &glyph, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_text);
    SelectObject(dc, font);
}

void PaintPaneAnnotations(HWND pane, HDC dc) {
    if (!g_symbol_font) CreateScreenSymbolFont();
    PaintAnnotations(pane, dc);
}

void PaintAnnotations(HWND pane, HDC dc) {
    HGLOBAL list{};
    int code = 0, w = 0, h = 0;
    // The list handle is used after this callback has returned, so the list must not be freed or
    // replaced while painting goes on.
    const int ok = ReadPaneRecord(pane, [&](const RadioInfo& r) {
        list = HGLOBAL(r.annotations);
        code = r.orientation;
        return GetWorkingImageSize(r, &w, &h) ? 1 : 0;
    });
    if (!ok || !list) return;
    RECT client{};
    GetClientRect(pane, &client);
    PaneMap map{pane, client.right, client.bottom, w, h, code};
    const int selected = AnnotationTools.selected;
    {
        annotation::ListView view(list);
        for (int i = 1; i <= view.count(); ++i) {
            ObjectView object(view.object(i));
            if (!object) continue;
            // The inverted mode affects pen drawing but not text output, so a selected text is
            // marked by the focus rectangle alone. Indices start at 1, and a selection of 0
            // matches no object.
            SetROP2(dc, i == selected ? R2_NOTCOPYPEN : R2_COPYPEN);
            map.selected = i == selected ? 1 : 0;
            paint_object(map, dc, object);
            SetROP2(dc, R2_COPYPEN);
        }
    }
    RECT bounds;
    // A selection beyond the end of the list yields no bounds and so no frame.
    if (selected && AnnotationObjectBounds(list, selected, code, w, h, dc, &bounds)) {
        AnnotationRectToWindow(pane, &bounds);
        InflateRect(&bounds, -1, -1);
        // DrawFocusRect works by XOR, so drawing the same frame twice without repainting beneath
        // it would erase it.
        DrawFocusRect(dc, &bounds);
    }
}

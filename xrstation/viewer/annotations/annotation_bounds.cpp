/*
 * Works out the rectangle a drawn object covers in the oriented image and finds the object under a
 * point. stored_extent measures an object in its stored coordinates; AnnotationObjectBounds widens
 * that by the pen and turns it with OrientPoint. The two pane functions take the list, image size
 * and orientation from one record inside ReadPaneRecord. Hit testing uses the same rectangles, so
 * it tests bounds, not the drawn shape.
 */
#include "annotation_bounds.h"

#include "implant_object.h"

#include <algorithm>
#include <cstring>

#include "annotation_blocks.h"
#include "annotation_list.h"
#include "point_orientation.h"
#include "record_lock.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"

using annotation::ObjectView;

namespace {

// A text's extent at (x, y) in the dialog font.
RECT text_extent(ObjectView& object, int x, int y, HDC dc) {
    std::size_t n = object.text_length();
    // Trailing control characters of a stored text are cut for good.
    auto* text = reinterpret_cast<std::uint8_t*>(object.data()) + sizeof(AnnotationTextHead);
    while (n > 0 && text[n - 1] < 32) text[--n] = 0;
    RECT r{x, y, x, y};
    if (n == 0) return r;
    // Without a caller's DC the screen's is borrowed and must be released; either one gets its old
    // font back first.
    HDC measure = dc ? dc : GetDC(HWND());
    HGDIOBJ old = SelectObject(measure, SharedFontHandle(kDialogFont));
    // DT_CALCRECT draws nothing and only sizes r; DT_NOPREFIX measures an ampersand as a plain
    // character.
    DrawText(measure, reinterpret_cast<const char*>(text), static_cast<int>(n), &r,
             DT_NOPREFIX | DT_CALCRECT);
    SelectObject(measure, old);
    if (!dc) ReleaseDC(HWND(), measure);
    return r;
}

struct Extent {
    RECT rect{};
    bool text = false;
};

bool stored_extent(ObjectView& object, HDC dc, Extent* e) {
    const auto& h = object.header();
    switch (h.type) {
    case annotation::kStroke: {
        const std::size_t n = object.stroke_points();
        if (n == 0) return false;
        // Starts inside out so that the points set the sides; an empty stroke has already
        // returned.
        RECT r{32767, 32767, -32767, -32767};
        for (std::size_t i = 0; i < n; ++i) {
            const AnnotationPoint p = object.point(i);
            r.left = std::min<LONG>(r.left, p.x);
            r.top = std::min<LONG>(r.top, p.y);
            r.right = std::max<LONG>(r.right, p.x);
            r.bottom = std::max<LONG>(r.bottom, p.y);
        }
        e->rect = r;
        return true;
    }
    case annotation::kLine:
    case annotation::kRectangle:
    case annotation::kEllipse: {
        AnnotationBoxObject b;
        if (!object.box(&b)) return false;
        // Corners may be stored in either order: (50, 10) to (20, 40) gives left 20, top 10, right
        // 50, bottom 40.
        e->rect = {std::min(b.left, b.right), std::min(b.top, b.bottom),
                   std::max(b.left, b.right), std::max(b.top, b.bottom)};
        return true;
    }
    case annotation::kText: {
        AnnotationTextHead t;
        if (!object.text_head(&t)) return false;
        e->rect = text_extent(object, t.x, t.y, dc);
        e->text = true;
        return true;
    }
    case annotation::kSymbol: {
        AnnotationSymbolObject s;
        if (!object.symbol(&s)) return false;
        e->rect = {s.x, s.y, s.x + s.width, s.y + s.height};
        return true;
    }
    case annotation::kImplant: {
        if (!object.holds(sizeof(AnnotationHeader) + 1)) return false;
        const std::span<const std::uint8_t> state(object.data() + sizeof(AnnotationHeader),
                                                  object.length() - sizeof(AnnotationHeader));
        return GetImplantBounds(state, &e->rect) != 0;
    }
    default: // the selection tool has no extent
        return false;
    }
}

} // namespace

int AnnotationObjectBounds(HGLOBAL list, int index, int code, int width, int height, HDC dc,
                           RECT* rect) {
    annotation::ListView view(list);
    ObjectView object(view.object(index));
    if (!object) return 0;
    // Implants are not shown under a quarter turn: nothing to hit or frame.
    if (object.header().type == annotation::kImplant && !IsImplantOrientation(code)) return 0;
    Extent e;
    if (!stored_extent(object, dc, &e)) return 0;
    // Half the pen width, rounded up: widths 3 and 4 both grow by 2. This also gives a level line
    // some height, without which PtInRect could not hit it.
    const int grow = (object.header().pen_width + 1) / 2;
    InflateRect(&e.rect, grow, grow);
    const POINT a_in{e.rect.left, e.rect.top}, b_in{e.rect.right, e.rect.bottom};
    POINT a, b;
    OrientPoint(code, width, height, &a_in, &a);
    // Only the grown top left corner is turned; width and height carry over unswapped, even under
    // a quarter turn.
    if (e.text) {
        *rect = {a.x, a.y, a.x + (e.rect.right - e.rect.left), a.y + (e.rect.bottom - e.rect.top)};
        return 1;
    }
    // A turn can exchange the corners, so the sides are sorted again.
    OrientPoint(code, width, height, &b_in, &b);
    *rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return 1;
}

int GetAnnotationBounds(HWND pane, int index, RECT* rect) {
    return ReadPaneRecord(pane, [&](const RadioInfo& r) {
        int w, h;
        if (!GetWorkingImageSize(r, &w, &h)) return 0;
        return AnnotationObjectBounds(HGLOBAL(r.annotations), index, r.orientation, w, h, HDC(),
                                      rect);
    });
}

// The search begins after start and wraps round, so passing the last hit steps through overlapping
// objects: with count 3 and start 2 it tries 3, then 1, and stops at 2 untested.
int HitTestAnnotations(HWND pane, HDC dc, int x, int y, int start, RECT* rect) {
    return ReadPaneRecord(pane, [&](const RadioInfo& r) {
        int w, h;
        if (!GetWorkingImageSize(r, &w, &h)) return 0;
        const HGLOBAL list = HGLOBAL(r.annotations);
        const int count = annotation::ListView(list).count();
        if (start > count || start < 0) start = 0;
        const POINT p{x, y};
        auto hit = [&](int i) {
            RECT b;
            if (!AnnotationObjectBounds(list, i, r.orientation, w, h, dc, &b) || !PtInRect(&b, p))
                return false;
            if (rect) *rect = b;
            return true;
        };
        // A lone object is tested directly, because with start 1 the loop would break before
        // testing it.
        if (count == 1) return hit(1) ? 1 : 0;
        for (int step = 1; step <= count; ++step) {
            const int i = (start + step - 1) % count + 1;
            if (i == start) break;
            if (hit(i)) return i;
        }
        return 0;
    });
}

// Strokes, lines, texts, rectangles, ellipses and symbols of a radiograph's
// list printed over its image; implants are in print_annotation_implants.cpp.
#include "print_annotations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "annotation_blocks.h"
#include "annotation_list.h"
#include "annotation_state.h"
#include "pen_scope.h"
#include "point_orientation.h"
#include "record_lock.h"
#include "win/gdi.h"
#include "win/mul_div.h"
#include "win/system_info.h"
#include "win/user.h"
#include "win/user_draw.h"

using annotation::ObjectView;
using annotation::PenScope;

namespace {

// Drawings come from files: a pen far wider than the palette's widest, or
// a point far outside the image, is not one the tools made. The pane does
// not show them and the page does not print them (a line millions of
// device pixels long would take time without end).
constexpr int kWidestPen = 32;
// Images beyond this size are not radiographs; their drawings are not printed.
constexpr int kLargestImage = 1 << 20;

// Values past the LONG range stop at its ends instead of wrapping, so an extreme coordinate keeps
// its side of the page.
LONG clamp_long(std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

// v * extent / size, product first, truncated towards zero.
LONG scaled(LONG v, LONG extent, int size) {
    // Widened before the multiplication, since a coordinate times a page extent can pass 32 bits.
    // The caller makes sure that size is not zero.
    return clamp_long(std::int64_t(v) * extent / size);
}

// What the print functions share during one pass over a list. The target is the rectangle of the
// whole image, even when only a part of it is printed. PrintAnnotationList has checked that width
// and height are positive before it builds one.
struct PrintMap {
    RECT target;
    int code, width, height;

    // Tests stored coordinates, before orientation, so the larger side is used for both axes and
    // the answer holds for a quarter turn too. An image of 1000 x 800 accepts -2000 to 2000 in x
    // and in y.
    bool near_image(LONG x, LONG y) const {
        const LONG reach = 2 * std::max(width, height);
        return x >= -reach && x <= reach && y >= -reach && y <= reach;
    }
    POINT oriented(LONG x, LONG y) const {
        const POINT stored{x, y};
        POINT p;
        OrientPoint(code, width, height, &stored, &p);
        return p;
    }
    // Orientation comes first because OrientPoint works in image pixels; the scaling to device
    // pixels then needs the already turned point.
    POINT printed(LONG x, LONG y) const {
        POINT p = oriented(x, y);
        ScaleAnnotationsToPrint(&target, width, height, &p);
        return p;
    }
};

// All points are mapped before anything is drawn, so a single point out of reach drops the whole
// stroke rather than leaving half of it on the page.
void print_stroke(HDC dc, const PrintMap& map, const ObjectView& object) {
    const std::size_t n = object.stroke_points();
    if (n == 0) return;
    std::vector<POINT> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        const AnnotationPoint p = object.point(i);
        if (!map.near_image(p.x, p.y)) return;
        points[i] = map.printed(p.x, p.y);
    }
    const AnnotationHeader& h = object.header();
    PenScope pen(dc, PS_SOLID, h.pen_width, h.color);
    Polyline(dc, points.data(), static_cast<int>(n));
}

// Both ends are checked and mapped before the pen is made; an object whose header count is not 4
// prints nothing.
void print_line(HDC dc, const PrintMap& map, const ObjectView& object) {
    AnnotationBoxObject b;
    if (!object.box(&b) || b.header.count != 4) return;
    if (!map.near_image(b.left, b.top) || !map.near_image(b.right, b.bottom)) return;
    const POINT a = map.printed(b.left, b.top), e = map.printed(b.right, b.bottom);
    PenScope pen(dc, PS_SOLID, b.header.pen_width, b.header.color);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, e.x, e.y);
}

// Only the two corners are turned, which is enough because the box stays parallel to the axes.
// PS_INSIDEFRAME keeps a wide outline within the rectangle, and the null brush leaves the image
// visible inside it.
void print_box(HDC dc, const PrintMap& map, const ObjectView& object) {
    AnnotationBoxObject b;
    if (!object.box(&b)) return;
    if (!map.near_image(b.left, b.top) || !map.near_image(b.right, b.bottom)) return;
    const POINT a = map.oriented(b.left, b.top), e = map.oriented(b.right, b.bottom);
    RECT r{a.x, a.y, e.x, e.y};
    ScaleRectToPrint(&map.target, &r, map.width, map.height);
    PenScope pen(dc, PS_INSIDEFRAME, b.header.pen_width, b.header.color);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (b.header.type == annotation::kRectangle)
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    else
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, old_brush);
}

void print_symbol(HDC dc, const PrintMap& map, const ObjectView& object) {
    AnnotationSymbolObject s;
    if (!object.symbol(&s)) return;
    const LONG far_x = LONG(s.x) + s.width, far_y = LONG(s.y) + s.height;
    if (!map.near_image(s.x, s.y) || !map.near_image(far_x, far_y)) return;
    // The corners oriented; the glyph keeps its stored extent from the smaller one.
    const POINT a = map.oriented(s.x, s.y), b = map.oriented(far_x, far_y);
    // A turn or mirroring can exchange the corners. If a symbol 32 x 32 comes back with corners
    // (900, 50) and (868, 82), the minimum gives (868, 50) and the rectangle ends at (900, 82).
    RECT r{std::min(a.x, b.x), std::min(a.y, b.y), 0, 0};
    r.right = r.left + s.width;
    r.bottom = r.top + s.height;
    ScaleRectToPrint(&map.target, &r, map.width, map.height);
    PrintAnnotationSymbol(dc, s.code & 0xFF, &r, s.header.color);
}

// Sorts one object by its type. Text and implants get the raw bytes and check the length
// themselves; the others are read through the view. An unknown type prints nothing.
void print_object(HDC dc, const PrintMap& map, HGLOBAL handle) {
    const ObjectView object(handle);
    if (!object) return;
    const AnnotationHeader& h = object.header();
    const std::span<const std::uint8_t> bytes(object.data(), object.length());
    switch (h.type) {
    case annotation::kText:
        PlaceAnnotationText(dc, &map.target, bytes, map.code, map.width, map.height);
        return;
    case annotation::kImplant:
        PrintImplantAnnotation(dc, &map.target, bytes, map.code, map.width, map.height);
        return;
    default:
        break;
    }
    // Stands after the first switch, so the limit holds for strokes, lines, boxes and symbols but
    // not for the pen width in a text's or implant's header.
    if (h.pen_width > kWidestPen) return;
    switch (h.type) {
    case annotation::kStroke:
        print_stroke(dc, map, object);
        return;
    case annotation::kLine:
        print_line(dc, map, object);
        return;
    case annotation::kRectangle:
    case annotation::kEllipse:
        print_box(dc, map, object);
        return;
    case annotation::kSymbol:
        print_symbol(dc, map, object);
        return;
    default:
        return;
    }
}

// Nine points at the device's own resolution, starting from the system font's attributes. At 600
// dots per inch p is 75, which gives a height of -73 and a width of 31; the negative sign asks for
// character height without internal leading. The caller deletes the font.
HFONT make_text_font(HDC dc) {
    const int p = MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    LOGFONT font{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfHeight = -(p - 2);
    font.lfWidth = p * 5 / 12;
    font.lfWeight = 100;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    return CreateFontIndirect(&font);
}

} // namespace

// Changes the point in place and leaves it alone when a size is zero. With a target from 200 to
// 1200 and an image 500 wide, x = 100 becomes 100 * 1000 / 500 + 200 = 400.
void ScaleAnnotationsToPrint(const RECT* target, int width, int height, POINT* point) {
    if (width == 0 || height == 0) return;
    point->x = clamp_long(scaled(point->x, target->right - target->left, width) + std::int64_t(target->left));
    point->y = clamp_long(scaled(point->y, target->bottom - target->top, height) + std::int64_t(target->top));
}

// Each corner is scaled as a point of its own, so box edges fall where a line through the same
// image points would. Exchanged corners stay exchanged.
void ScaleRectToPrint(const RECT* target, RECT* rect, int width, int height) {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScaleAnnotationsToPrint(target, width, height, &a);
    ScaleAnnotationsToPrint(target, width, height, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

// The caller owns the font and deletes it. SYMBOL_CHARSET is needed for character codes to select
// pictures; an icon height of 32 gives a font height of 64.
HFONT CreateSymbolFont() {
    return CreateFont(-2 * GetSystemMetrics(SM_CYICON), 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET,
                      OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "WingDings");
}

void PrintAnnotationSymbol(HDC dc, int character, const RECT* rect, COLORREF colour) {
    HFONT font = CreateSymbolFont();
    if (!font) return;
    HGDIOBJ old_font = SelectObject(dc, font);
    const COLORREF old_text = SetTextColor(dc, colour);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    const char glyph = static_cast<char>(character & 0xFF);
    RECT r = *rect;
    // DT_VCENTER works only together with DT_SINGLELINE. DT_NOCLIP lets a glyph larger than the
    // rectangle print whole, and DT_NOPREFIX keeps an ampersand code from being taken as an
    // underline mark.
    DrawText(dc, &glyph, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_text);
    SelectObject(dc, old_font);
    DeleteObject(font);
}

// Returns the height of one text line plus 1, however many lines were printed, or 0 when there is
// no text. The letters stand on an opaque background, and the device context's settings are put
// back before returning.
int PrintAnnotationText(HDC dc, POINT at, const char* text, int length, COLORREF colour) {
    if (length <= 0) return 0;
    // In MM_TEXT one unit is one device pixel, which both the start point and the font height
    // computed from LOGPIXELSY count in.
    const int old_map = SetMapMode(dc, MM_TEXT);
    HFONT font = make_text_font(dc);
    HGDIOBJ old_font = SelectObject(dc, font);
    const COLORREF old_text = SetTextColor(dc, colour);
    const COLORREF old_back = SetBkColor(dc, AnnotationColor(15));
    const int old_mode = SetBkMode(dc, OPAQUE);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The extent first, from an empty rectangle at the start point: the
    // text then breaks only where its own line breaks are.
    RECT r{at.x, at.y, at.x, at.y};
    DrawText(dc, text, length, &r, DT_NOPREFIX | DT_CALCRECT);
    DrawText(dc, text, length, &r, DT_NOPREFIX | DT_WORDBREAK);
    SetBkMode(dc, old_mode);
    SetBkColor(dc, old_back);
    SetTextColor(dc, old_text);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, old_font);
    DeleteObject(font);
    SetMapMode(dc, old_map);
    return metrics.tmHeight + 1;
}

// Only the start point is turned and scaled; the text runs from there in its usual direction.
// Returns what PrintAnnotationText returns, or 0 for an object too short for its head.
int PlaceAnnotationText(HDC dc, const RECT* target, std::span<const std::uint8_t> object, int code, int width,
                        int height) {
    if (width <= 0 || height <= 0 || object.size() < sizeof(AnnotationTextHead)) return 0;
    AnnotationTextHead head;
    std::memcpy(&head, object.data(), sizeof head);
    const auto* text = reinterpret_cast<const char*>(object.data() + sizeof head);
    const std::size_t room = object.size() - sizeof head;
    const void* zero = std::memchr(text, 0, room);
    // The text ends at its first zero byte or, without one, at the end of the object, so reading
    // never passes the stored bytes.
    const std::size_t length = zero ? static_cast<const char*>(zero) - text : room;
    const POINT stored{head.x, head.y};
    POINT p;
    OrientPoint(code, width, height, &stored, &p);
    p.x = clamp_long(scaled(p.x, target->right - target->left, width) + std::int64_t(target->left));
    p.y = clamp_long(scaled(p.y, target->bottom - target->top, height) + std::int64_t(target->top));
    return PrintAnnotationText(dc, p, text, static_cast<int>(length), head.header.color);
}

// Objects are numbered from 1 and printed in list order, so later ones cover earlier ones. The
// raster mode found on entry is restored after the last.
void PrintAnnotationList(HDC dc, const RECT* target, HGLOBAL list, int code, int width, int height) {
    if (!list || width <= 0 || height <= 0 || width > kLargestImage || height > kLargestImage) return;
    const annotation::ListView view(list);
    if (!view) return;
    const PrintMap map{*target, code & 0xFF, width, height};
    const int old_rop = GetROP2(dc);
    for (int i = 1; i <= view.count(); ++i) print_object(dc, map, view.object(i));
    SetROP2(dc, old_rop);
}

void PrintAnnotations(HDC dc, const RECT* rectangle, const PrintedRecord* record) {
    if (!record || !rectangle) return;
    struct Drawings {
        HGLOBAL list{};
        int code = 0, width = 0, height = 0;
    };
    // Handle, orientation and size are taken in one read so that they belong to the same state of
    // the record. Without a list or a size the result is empty, and its null list makes
    // PrintAnnotationList return at once.
    const Drawings d = ReadRecord(record->list, record->index, [](const RadioInfo& r) {
        Drawings out;
        out.list = HGLOBAL(r.annotations);
        out.code = r.orientation;
        if (!out.list || !GetWorkingImageSize(r, &out.width, &out.height)) return Drawings{};
        return out;
    });
    const RECT& part = record->region;
    // An empty region stands for the whole image, which then fills the rectangle.
    if (part.right <= part.left || part.bottom <= part.top) {
        PrintAnnotationList(dc, rectangle, d.list, d.code, d.width, d.height);
        return;
    }
    // A part of the image printed enlarged: the whole image's rectangle is
    // as much larger, the part's corner on the printed one, and the
    // drawings are clipped to what is printed.
    const std::int64_t across = rectangle->right - rectangle->left, down = rectangle->bottom - rectangle->top;
    // Take a rectangle from 0 to 1000 showing columns 200 to 600 of an image 1000 wide. The whole
    // then runs from -500 to 2000, so column 200 prints at 0 and column 600 at 1000.
    const std::int64_t part_w = part.right - part.left, part_h = part.bottom - part.top;
    RECT whole;
    whole.left = clamp_long(rectangle->left - part.left * across / part_w);
    whole.top = clamp_long(rectangle->top - part.top * down / part_h);
    whole.right = clamp_long(whole.left + std::int64_t(d.width) * across / part_w);
    whole.bottom = clamp_long(whole.top + std::int64_t(d.height) * down / part_h);
    // IntersectClipRect can only narrow the clip region; restoring the saved state is what gives
    // the caller its former region back.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rectangle->left, rectangle->top, rectangle->right, rectangle->bottom);
    PrintAnnotationList(dc, &whole, d.list, d.code, d.width, d.height);
    RestoreDC(dc, saved);
}

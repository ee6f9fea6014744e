// The predefined cursors and icons, drawn by us at 32 x 32 with our own
// drawing calls: polygons and ellipses on a design surface whose colours
// stand for the planes (black, white, transparent, inverted).
#include <cmath>
#include <map>
#include <vector>

#include "dc.h"
#include "icons.h"
#include "pixels.h"
#include "win/gdi.h"

namespace zw::gdi {

namespace {

constexpr int kSize = 32;
constexpr COLORREF kClear = RGB(0, 255, 0);    // the screen shows through
constexpr COLORREF kInvert = RGB(255, 0, 255);  // the screen is inverted
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 32 x 32 colour drawing surface in a memory DC.
struct Design {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // The 32-bit bitmap lets the marker colours be read back exactly, which the comparisons in
    // make_cursor and make_icon rely on.
    explicit Design(COLORREF background) {
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateBitmap(kSize, kSize, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
        fill(background);
    }
    ~Design() {
        // The DC's first bitmap goes back in before the deletes, because GDI does not delete a
        // bitmap that is still selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void fill(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, kSize, kSize};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // A filled polygon with a one-pixel outline.
    void polygon(const std::vector<POINT>& pts, COLORREF fill_color, COLORREF outline) {
        HPEN pen = CreatePen(PS_SOLID, 1, outline);
        HBRUSH brush = CreateSolidBrush(fill_color);
        HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
        Polygon(dc, pts.data(), static_cast<int>(pts.size()));
        // Pen and brush are taken out of the DC before they are deleted, as GDI requires; ellipse
        // and line follow the same order.
        SelectObject(dc, op);
        SelectObject(dc, ob);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    void ellipse(int l, int t, int r, int b, COLORREF fill_color, COLORREF outline, int width = 1) {
        // PS_INSIDEFRAME keeps a wide outline inside the bounding box, where a solid pen would
        // spread over both sides of the edge.
        HPEN pen = CreatePen(PS_INSIDEFRAME, width, outline);
        HBRUSH brush = CreateSolidBrush(fill_color);
        HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
        Ellipse(dc, l, t, r, b);
        SelectObject(dc, op);
        SelectObject(dc, ob);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    // The right and bottom edges are not painted: rect(15, 7, 17, 25) covers columns 15 and 16 and
    // rows 7 to 24.
    void rect(int l, int t, int r, int b, COLORREF c) {
        HBRUSH brush = CreateSolidBrush(c);
        RECT rc{l, t, r, b};
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }
    void line(int x0, int y0, int x1, int y1, COLORREF c, int width = 1) {
        HPEN pen = CreatePen(PS_SOLID, width, c);
        HGDIOBJ op = SelectObject(dc, pen);
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
        SelectObject(dc, op);
        DeleteObject(pen);
    }
    // The reference is into the bitmap owned by this Design, so it must not be kept beyond it.
    const Surface& surface() const { return *find_bitmap(bitmap)->surface; }
};

// Splits the drawing into the two planes of a monochrome cursor. The screen is ANDed with the mask
// and then XORed with the image, so mask and image bits of 0/0 give black, 0/1 white, 1/0 the
// untouched screen and 1/1 the inverted screen. Any other colour would come out black.
HICON make_cursor(const Design& d, POINT hotspot) {
    auto ic = std::make_unique<IconObject>();
    ic->icon = false;
    ic->shared = true;
    ic->width = ic->height = kSize;
    ic->hotspot = hotspot;
    ic->mask = std::make_shared<Surface>(kSize, kSize, 1);
    ic->image = std::make_shared<Surface>(kSize, kSize, 1);
    const Surface& s = d.surface();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            COLORREF c = s.pixel(x, y);
            std::uint32_t and_bit = (c == kClear || c == kInvert) ? 1 : 0;
            std::uint32_t xor_bit = (c == kWhite || c == kInvert) ? 1 : 0;
            write_pixel(*ic->mask, x, y, and_bit);
            write_pixel(*ic->image, x, y, xor_bit);
        }
    return add_icon(std::move(ic));
}

HICON make_icon(const Design& d) {
    auto ic = std::make_unique<IconObject>();
    ic->icon = true;
    ic->shared = true;
    ic->width = ic->height = kSize;
    ic->hotspot = POINT{kSize / 2, kSize / 2};
    ic->mask = std::make_shared<Surface>(kSize, kSize, 1);
    ic->image = std::make_shared<Surface>(kSize, kSize, 32);
    const Surface& s = d.surface();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            COLORREF c = s.pixel(x, y);
            bool clear = c == kClear;
            write_pixel(*ic->mask, x, y, clear ? 1u : 0u);
            // Clear pixels get image value 0, so that the XOR step leaves the screen unchanged.
            // The others are copied as stored, since c is a COLORREF with its channels in another
            // order than the surface's.
            write_pixel(*ic->image, x, y, clear ? 0u : read_pixel(s, x, y));
        }
    return add_icon(std::move(ic));
}

std::vector<POINT> arrow_points(int dx = 0, int dy = 0) {
    // The tip is the first point, so an arrow without an offset fits a hotspot of 0, 0.
    std::vector<POINT> p{{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
    for (auto& q : p) {
        q.x += dx;
        q.y += dy;
    }
    return p;
}

// A double-headed arrow across the cell, turned by `degrees`.
std::vector<POINT> double_arrow(double degrees) {
    const double pts[10][2] = {{-12, 0}, {-7, -5}, {-7, -2}, {7, -2}, {7, -5}, {12, 0}, {7, 5}, {7, 2}, {-7, 2}, {-7, 5}};
    // The shape is laid out around 0, 0, turned and then moved to 16, 16. Positive angles turn
    // anticlockwise on screen because y grows downwards: at 90 degrees the tip at 12, 0 lands on
    // 16, 4, and at 45 on 24, 8. Rounding absorbs the tiny error in the cosine of 90 degrees,
    // which truncation could turn into a pixel's shift.
    double a = degrees * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a);
    std::vector<POINT> out;
    for (const auto& p : pts)
        out.push_back(POINT{static_cast<LONG>(std::lround(16 + p[0] * c + p[1] * s)), static_cast<LONG>(std::lround(16 - p[0] * s + p[1] * c))});
    return out;
}

// Two triangles meet in a waist two pixels wide at mid-height. For 9, 5, 14, 22 the waist points
// are 17, 16 and 15, 16, around the wait cursor's hotspot. The end bars reach to l + w + 1 because
// FillRect leaves out the last column while the polygon's outline includes it.
void hourglass(Design& d, int l, int t, int w, int h) {
    d.polygon({{l, t}, {l + w, t}, {l + w / 2 + 1, t + h / 2}, {l + w, t + h}, {l, t + h}, {l + w / 2 - 1, t + h / 2}}, kWhite, kBlack);
    d.rect(l, t, l + w + 1, t + 2, kBlack);
    d.rect(l, t + h - 1, l + w + 1, t + h + 1, kBlack);
}

HICON build_cursor(unsigned id) {
    // Whatever a case leaves unpainted stays transparent.
    Design d(kClear);
    switch (id) {
    case 32513:  // IDC_IBEAM
        d.rect(12, 6, 15, 7, kInvert);
        d.rect(17, 6, 20, 7, kInvert);
        d.rect(15, 7, 17, 25, kInvert);
        d.rect(12, 25, 15, 26, kInvert);
        d.rect(17, 25, 20, 26, kInvert);
        return make_cursor(d, POINT{16, 16});
    case 32514:  // IDC_WAIT
        hourglass(d, 9, 5, 14, 22);
        return make_cursor(d, POINT{16, 16});
    case 32515:  // IDC_CROSS
        // The bars cross at the centre, but they only paint the marker colour, so the overlap is
        // not inverted twice.
        d.rect(15, 4, 17, 29, kInvert);
        d.rect(4, 15, 29, 17, kInvert);
        return make_cursor(d, POINT{16, 16});
    case 32516:  // IDC_UPARROW
        d.polygon({{16, 2}, {24, 12}, {19, 12}, {19, 28}, {13, 28}, {13, 12}, {8, 12}}, kWhite, kBlack);
        return make_cursor(d, POINT{16, 2});
    case 32642: d.polygon(double_arrow(-45), kWhite, kBlack); return make_cursor(d, POINT{16, 16});  // IDC_SIZENWSE
    case 32643: d.polygon(double_arrow(45), kWhite, kBlack); return make_cursor(d, POINT{16, 16});   // IDC_SIZENESW
    case 32644: d.polygon(double_arrow(0), kWhite, kBlack); return make_cursor(d, POINT{16, 16});    // IDC_SIZEWE
    case 32645: d.polygon(double_arrow(90), kWhite, kBlack); return make_cursor(d, POINT{16, 16});   // IDC_SIZENS
    case 32640:
    case 32646:  // IDC_SIZE, IDC_SIZEALL
        d.polygon(double_arrow(0), kWhite, kBlack);
        d.polygon(double_arrow(90), kWhite, kBlack);
        // Covers the outlines left inside the crossing, so the two arrows read as one shape.
        d.rect(14, 14, 19, 19, kWhite);
        return make_cursor(d, POINT{16, 16});
    case 32648:  // IDC_NO
        // Three nested ellipses make a white ring with black edges, each clear fill wiping the
        // inside again. The bar comes last, as the inner fill would otherwise erase it.
        d.ellipse(4, 4, 29, 29, kClear, kBlack, 1);
        d.ellipse(5, 5, 28, 28, kClear, kWhite, 3);
        d.ellipse(8, 8, 25, 25, kClear, kBlack, 1);
        d.line(9, 9, 24, 24, kWhite, 3);
        return make_cursor(d, POINT{16, 16});
    case 32649:  // IDC_HAND: a pointing finger
        d.polygon({{11, 2}, {15, 2}, {15, 12}, {25, 14}, {25, 24}, {21, 30}, {11, 30}, {6, 22}, {6, 16}, {11, 16}}, kWhite, kBlack);
        // The hotspot is in the middle of the fingertip, which spans columns 11 to 15.
        return make_cursor(d, POINT{13, 2});
    case 32650:  // IDC_APPSTARTING: the arrow and a small hourglass
        d.polygon(arrow_points(), kWhite, kBlack);
        // Drawn after the arrow so that it lies on top where they meet; the hotspot stays at the
        // arrow's tip.
        hourglass(d, 14, 14, 8, 12);
        return make_cursor(d, POINT{0, 0});
    case 32651:  // IDC_HELP: the arrow and a question mark
        d.polygon(arrow_points(), kWhite, kBlack);
        d.rect(16, 4, 23, 6, kBlack);
        d.rect(22, 6, 24, 11, kBlack);
        d.rect(18, 10, 22, 12, kBlack);
        d.rect(18, 12, 20, 15, kBlack);
        d.rect(18, 17, 20, 19, kBlack);
        return make_cursor(d, POINT{0, 0});
    default:  // IDC_ARROW and IDC_ICON
        d.polygon(arrow_points(), kWhite, kBlack);
        return make_cursor(d, POINT{0, 0});
    }
}

HICON build_icon(unsigned id) {
    Design d(kClear);
    switch (id) {
    case 32513:  // IDI_HAND / IDI_ERROR: a red disc with a white cross
        d.ellipse(1, 1, 31, 31, RGB(255, 0, 0), RGB(128, 0, 0));
        d.line(10, 10, 22, 22, kWhite, 3);
        d.line(22, 10, 10, 22, kWhite, 3);
        break;
    case 32514:  // IDI_QUESTION: a blue disc with a white question mark
        d.ellipse(1, 1, 31, 31, RGB(0, 0, 255), RGB(0, 0, 128));
        d.rect(11, 7, 20, 10, kWhite);
        d.rect(18, 9, 21, 15, kWhite);
        d.rect(14, 14, 19, 17, kWhite);
        d.rect(14, 16, 17, 20, kWhite);
        d.rect(14, 22, 17, 25, kWhite);
        break;
    case 32515:  // IDI_EXCLAMATION / IDI_WARNING: a yellow triangle with "!"
        d.polygon({{16, 1}, {31, 29}, {1, 29}}, RGB(255, 255, 0), kBlack);
        d.rect(15, 9, 18, 21, kBlack);
        d.rect(15, 23, 18, 26, kBlack);
        break;
    case 32516:  // IDI_ASTERISK / IDI_INFORMATION: a blue disc with "i"
        d.ellipse(1, 1, 31, 31, RGB(0, 0, 255), RGB(0, 0, 128));
        d.rect(14, 7, 18, 11, kWhite);
        d.rect(14, 13, 18, 25, kWhite);
        break;
    case 32517:  // IDI_WINLOGO: four coloured tiles
        d.rect(3, 3, 15, 15, RGB(255, 0, 0));
        d.rect(17, 3, 29, 15, RGB(0, 255, 0));
        d.rect(3, 17, 15, 29, RGB(0, 0, 255));
        d.rect(17, 17, 29, 29, RGB(255, 255, 0));
        break;
    default:  // IDI_APPLICATION: a window
        // The black rectangle is painted first and the title bar and body are inset by one pixel,
        // which leaves a thin frame around them.
        d.rect(2, 4, 30, 28, kBlack);
        d.rect(3, 5, 29, 9, RGB(0, 0, 128));
        d.rect(3, 9, 29, 27, kWhite);
        break;
    }
    return make_icon(d);
}

}  // namespace

// Each cursor is drawn on first use and its handle is then returned again. It is redrawn only if
// find_icon no longer knows the handle.
HICON stock_cursor(unsigned id) {
    static std::map<unsigned, HICON> made;
    auto it = made.find(id);
    if (it != made.end() && find_icon(it->second)) return it->second;
    HICON h = build_cursor(id);
    made[id] = h;
    return h;
}

HICON stock_icon(unsigned id) {
    // Kept apart from the cursor map because the numbers overlap: 32513 is the I-beam there and
    // the error disc here.
    static std::map<unsigned, HICON> made;
    auto it = made.find(id);
    if (it != made.end() && find_icon(it->second)) return it->second;
    HICON h = build_icon(id);
    made[id] = h;
    return h;
}

}  // namespace zw::gdi

// Symbol glyphs of our own for the symbol face ("WingDings"): the pointing
// hands and the arrows the annotation palette offers, drawn as polygons
// scaled to the cell. Codes 69-72 are hands (left, right, up, down); each
// family of eight runs left, right, up, down, up-left, up-right, down-left,
// down-right: 195-202 hollow arrowheads, 215-222 solid arrowheads,
// 223-230 thin arrows, 231-238 thick arrows, 239-246 hollow thick arrows;
// 247 and 248 are double arrows across and upright. Other codes are blank.
#include <cmath>
#include <vector>

#include "font_engine.h"
#include "raster_shapes.h"

namespace zw::gdi {

namespace {

struct P {
    double x, y;
};
using Shape = std::vector<std::vector<P>>;  // polygons, filled alternately

Shape thin_arrow() { return {{{0.08, 0.44}, {0.58, 0.44}, {0.58, 0.26}, {0.92, 0.5}, {0.58, 0.74}, {0.58, 0.56}, {0.08, 0.56}}}; }
Shape thick_arrow() { return {{{0.08, 0.36}, {0.5, 0.36}, {0.5, 0.14}, {0.92, 0.5}, {0.5, 0.86}, {0.5, 0.64}, {0.08, 0.64}}}; }
Shape head() { return {{{0.22, 0.14}, {0.86, 0.5}, {0.22, 0.86}}}; }
Shape double_arrow() {
    return {{{0.06, 0.5}, {0.3, 0.26}, {0.3, 0.42}, {0.7, 0.42}, {0.7, 0.26}, {0.94, 0.5}, {0.7, 0.74}, {0.7, 0.58}, {0.3, 0.58}, {0.3, 0.74}}};
}
Shape hand() {
    return {{{0.06, 0.34}, {0.5, 0.34}, {0.5, 0.26}, {0.94, 0.26}, {0.94, 0.42}, {0.62, 0.42}, {0.62, 0.8}, {0.06, 0.8}}};
}

// The shape with a copy shrunk about its centre cut out of it.
Shape hollow(Shape s, double keep) {
    std::vector<P> outer = s[0];
    double cx = 0, cy = 0;
    for (const P& p : outer) {
        cx += p.x;
        cy += p.y;
    }
    cx /= static_cast<double>(outer.size());
    cy /= static_cast<double>(outer.size());
    std::vector<P> inner;
    for (const P& p : outer) inner.push_back(P{cx + (p.x - cx) * keep, cy + (p.y - cy) * keep});
    s.push_back(inner);
    return s;
}

Shape rotate(const Shape& s, double degrees) {
    double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), sn = std::sin(a);
    Shape out;
    for (const auto& poly : s) {
        std::vector<P> q;
        for (const P& p : poly) {
            double dx = p.x - 0.5, dy = p.y - 0.5;
            q.push_back(P{0.5 + dx * c + dy * sn, 0.5 - dx * sn + dy * c});
        }
        out.push_back(q);
    }
    return out;
}

constexpr double kDirections[8] = {180, 0, 90, 270, 135, 45, 225, 315};

bool shape_of(unsigned char code, Shape& s) {
    auto family = [&](int first, Shape base) {
        if (code < first || code >= first + 8) return false;
        s = rotate(base, kDirections[code - first]);
        return true;
    };
    if (code >= 69 && code <= 72) {
        s = rotate(hand(), kDirections[code - 69]);
        return true;
    }
    if (family(195, hollow(head(), 0.45))) return true;
    if (family(215, head())) return true;
    if (family(223, thin_arrow())) return true;
    if (family(231, thick_arrow())) return true;
    if (family(239, hollow(thick_arrow(), 0.55))) return true;
    if (code == 247) {
        s = double_arrow();
        return true;
    }
    if (code == 248) {
        s = rotate(double_arrow(), 90);
        return true;
    }
    return false;
}

class SymbolFont : public RealizedFont {
public:
    SymbolFont(const LOGFONTA& lf, int height, const std::string& face) : lf_(lf) {
        int h = height < 0 ? -height : height;
        if (h == 0) h = 16;
        h_ = h;
        face_ = face;
        TEXTMETRICA& m = metrics_;
        m.tmHeight = h;
        m.tmAscent = (8 * h + 5) / 10;
        m.tmDescent = h - m.tmAscent;
        m.tmAveCharWidth = h;
        m.tmMaxCharWidth = h;
        m.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
        m.tmDigitizedAspectX = 96;
        m.tmDigitizedAspectY = 96;
        m.tmFirstChar = 0x20;
        m.tmLastChar = 0xFF;
        m.tmDefaultChar = 0x20;
        m.tmBreakChar = 0x20;
        m.tmPitchAndFamily = static_cast<BYTE>(FF_DECORATIVE | TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH);
        m.tmCharSet = SYMBOL_CHARSET;
        underline_ = lf.lfUnderline != 0;
        strike_out_ = lf.lfStrikeOut != 0;
        underline_row_ = m.tmDescent / 2;
        strike_row_ = -(m.tmAscent * 2 / 5);
    }

protected:
    Glyph render(unsigned char code) override {
        Glyph g;
        g.advance = h_;
        g.width = h_;
        g.height = h_;
        g.left = 0;
        g.top = metrics_.tmAscent;
        g.bits.assign(static_cast<std::size_t>(h_) * static_cast<std::size_t>(h_), 0);
        Shape s;
        if (!shape_of(code, s)) return g;
        std::vector<POINT> points;
        std::vector<int> counts;
        // Polygon corners on a grid four times finer, rasterised at that size
        // and reduced: ink where any sample of a pixel is inside.
        const int fine = 4;
        const int size = h_ * fine;
        for (const auto& poly : s) {
            for (const P& p : poly)
                points.push_back(POINT{static_cast<LONG>(std::lround(p.x * size)), static_cast<LONG>(std::lround(p.y * size))});
            counts.push_back(static_cast<int>(poly.size()));
        }
        Region r = polygon_region(points.data(), counts.data(), static_cast<int>(counts.size()), ALTERNATE);
        for (const Band& band : r.bands())
            for (int y = band.top; y < band.bottom; ++y)
                for (const Span& sp : band.spans)
                    for (int x = sp.left; x < sp.right; ++x) {
                        int px = x / fine, py = y / fine;
                        if (px >= 0 && py >= 0 && px < h_ && py < h_) g.bits[static_cast<std::size_t>(py * h_ + px)] = 1;
                    }
        if (lf_.lfWeight >= FW_SEMIBOLD) embolden(g);
        return g;
    }

private:
    LOGFONTA lf_;
    int h_ = 16;
};

}  // namespace

std::shared_ptr<RealizedFont> make_symbol_font(const LOGFONTA& font, int height, int, const std::string& face) {
    return std::make_shared<SymbolFont>(font, height, face);
}

}  // namespace zw::gdi

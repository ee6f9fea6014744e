// A region: a set of pixels kept as horizontal bands of equal rows, each a
// sorted list of disjoint spans (left inclusive, right exclusive). Bands
// are sorted, never empty, never overlapping, and two touching bands never
// hold the same spans (they are merged), so equal regions compare equal.
#pragma once

#include <cstdint>
#include <vector>

#include "win/types.h"

namespace zw::gdi {

struct Span {
    int left;
    int right;
    friend bool operator==(const Span&, const Span&) = default;
};

struct Band {
    int top;
    int bottom;
    std::vector<Span> spans;
};

enum class RegionOp { And, Or, Xor, Diff };

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);
    Region(int left, int top, int right, int bottom) : Region(RECT{left, top, right, bottom}) {}

    // Builds a region from one list of spans per row, starting at row `top`;
    // the spans of a row may be unsorted and may overlap.
    static Region from_rows(int top, std::vector<std::vector<Span>> rows);

    static Region combine(const Region& a, const Region& b, RegionOp op);

    bool empty() const { return bands_.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int type() const;
    // The smallest rectangle around the region (all zero when empty).
    RECT bounds() const;
    const std::vector<Band>& bands() const { return bands_; }
    std::vector<RECT> rects() const;

    void offset(int dx, int dy);
    bool contains(int x, int y) const;
    // Every pixel of rect inside the region (a row at a time, each band met
    // holding it in one span).
    bool contains(const RECT& rect) const;
    bool intersects(const RECT& rect) const;

    // The band holding row y, or nullptr.
    const Band* band_at(int y) const;

    // Calls f(x0, x1) for each part of [left, right) on row y inside the region.
    template <class F>
    void for_each_in_row(int y, int left, int right, F&& f) const {
        const Band* band = band_at(y);
        if (!band) return;
        for (const Span& s : band->spans) {
            if (s.right <= left) continue;
            if (s.left >= right) break;
            int a = s.left > left ? s.left : left;
            int b = s.right < right ? s.right : right;
            if (a < b) f(a, b);
        }
    }

    friend bool operator==(const Region& a, const Region& b);

private:
    void append_band(int top, int bottom, std::vector<Span>&& spans);

    std::vector<Band> bands_;
};

// Normalised rectangle helpers shared by the whole layer.
inline RECT normalized(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}
inline bool rect_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
inline RECT rect_intersection(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
           a.bottom < b.bottom ? a.bottom : b.bottom};
    if (rect_empty(r)) return RECT{0, 0, 0, 0};
    return r;
}

}  // namespace zw::gdi

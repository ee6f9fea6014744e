/*
 * Does set algebra on pixel areas stored as sorted bands of sorted spans. A rectangle or rows of
 * loose spans are first brought into that form; combine then cuts two regions at the union of
 * their band edges, merges the spans of each strip and joins equal neighbours again. from_rows and
 * combine pass their bands through append_band, which keeps the list canonical, while the
 * rectangle constructor writes its single band directly. The queries use the order to search by
 * halves or stop early, and operator== relies on it to compare band by band.
 */
#include "region.h"

#include <algorithm>

#include "win/gdi.h"

namespace zw::gdi {

namespace {

// Sorts spans and merges those that overlap or touch.
void normalize_spans(std::vector<Span>& spans) {
    // After sorting by left edge a span can only meet the last one kept. [5,9), [0,3), [3,4) sort
    // to [0,3), [3,4), [5,9) and come out as [0,4), [5,9).
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    // out never passes the span being read, so the list can be compacted in place.
    std::size_t out = 0;
    for (const Span& s : spans) {
        if (s.left >= s.right) continue;
        if (out > 0 && s.left <= spans[out - 1].right) {
            // The maximum matters when the later span lies wholly inside the kept one.
            spans[out - 1].right = std::max(spans[out - 1].right, s.right);
        } else {
            spans[out++] = s;
        }
    }
    spans.resize(out);
}

bool apply(RegionOp op, bool a, bool b) {
    switch (op) {
    case RegionOp::And: return a && b;
    case RegionOp::Or: return a || b;
    case RegionOp::Xor: return a != b;
    case RegionOp::Diff: return a && !b;
    }
    return false;
}

// The boolean combination of two sorted lists of disjoint spans.
std::vector<Span> combine_spans(const std::vector<Span>* a, const std::vector<Span>* b, RegionOp op) {
    std::vector<Span> out;
    static const std::vector<Span> none;
    const std::vector<Span>& sa = a ? *a : none;
    const std::vector<Span>& sb = b ? *b : none;
    std::size_t ia = 0, ib = 0;
    // Walk the x positions where either list changes state.
    bool in_a = false, in_b = false;
    int x = 0;
    int run_start = 0;
    bool in_run = false;
    while (true) {
        // The next edge of a list is the right side of the span it is in, or else the left side of
        // the span ahead. INT32_MAX marks a list with no edges left.
        int next_a = ia < sa.size() ? (in_a ? sa[ia].right : sa[ia].left) : INT32_MAX;
        int next_b = ib < sb.size() ? (in_b ? sb[ib].right : sb[ib].left) : INT32_MAX;
        int nx = std::min(next_a, next_b);
        if (nx == INT32_MAX) break;
        x = nx;
        // Both lists may flip at the same x, so the state is tested only after both had their
        // turn. An Or of [0,5) and [5,9) thus stays inside at 5 and yields the single span [0,9).
        if (next_a == x) {
            if (in_a) ++ia;
            in_a = !in_a;
        }
        if (next_b == x) {
            if (in_b) ++ib;
            in_b = !in_b;
        }
        bool inside = apply(op, in_a, in_b);
        if (inside && !in_run) {
            run_start = x;
            in_run = true;
        } else if (!inside && in_run) {
            if (run_start < x) out.push_back(Span{run_start, x});
            in_run = false;
        }
    }
    return out;
}

}  // namespace

Region::Region(const RECT& r) {
    RECT n = normalized(r);
    if (!rect_empty(n)) bands_.push_back(Band{n.top, n.bottom, {Span{n.left, n.right}}});
}

// Bands must arrive from top to bottom with their spans already sorted and disjoint. An empty list
// is dropped and so leaves a gap, and a band that continues the last one with the same spans only
// extends it.
void Region::append_band(int top, int bottom, std::vector<Span>&& spans) {
    if (spans.empty() || top >= bottom) return;
    if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
        bands_.back().bottom = bottom;
        return;
    }
    bands_.push_back(Band{top, bottom, std::move(spans)});
}

Region Region::from_rows(int top, std::vector<std::vector<Span>> rows) {
    Region r;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        normalize_spans(rows[i]);
        // Each row enters as a band one pixel high. Three equal rows from top 10 end up as one
        // band from 10 to 13.
        int y = top + static_cast<int>(i);
        r.append_band(y, y + 1, std::move(rows[i]));
    }
    return r;
}

Region Region::combine(const Region& a, const Region& b, RegionOp op) {
    if (op == RegionOp::And && (a.empty() || b.empty())) return Region{};
    if (op == RegionOp::Diff && (a.empty() || b.empty())) return a;
    if ((op == RegionOp::Or || op == RegionOp::Xor) && a.empty()) return b;
    if ((op == RegionOp::Or || op == RegionOp::Xor) && b.empty()) return a;

    // Between two neighbouring values of ys neither region changes. Bands 0 to 10 and 5 to 15 give
    // the strips 0 to 5, 5 to 10 and 10 to 15.
    std::vector<int> ys;
    ys.reserve(2 * (a.bands_.size() + b.bands_.size()));
    for (const Band& band : a.bands_) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : b.bands_) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region out;
    std::size_t ia = 0, ib = 0;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        while (ia < a.bands_.size() && a.bands_[ia].bottom <= y0) ++ia;
        while (ib < b.bands_.size() && b.bands_[ib].bottom <= y0) ++ib;
        // The band found may still start below this strip, and then the region has no pixels here.
        // Testing y0 alone is enough because every band edge is in ys, so a band cannot begin or
        // end inside a strip.
        const std::vector<Span>* sa = ia < a.bands_.size() && a.bands_[ia].top <= y0 ? &a.bands_[ia].spans : nullptr;
        const std::vector<Span>* sb = ib < b.bands_.size() && b.bands_[ib].top <= y0 ? &b.bands_[ib].spans : nullptr;
        if (!sa && !sb) continue;
        out.append_band(y0, y1, combine_spans(sa, sb, op));
    }
    return out;
}

int Region::type() const {
    if (bands_.empty()) return NULLREGION;
    if (bands_.size() == 1 && bands_[0].spans.size() == 1) return SIMPLEREGION;
    return COMPLEXREGION;
}

RECT Region::bounds() const {
    if (bands_.empty()) return RECT{0, 0, 0, 0};
    RECT r{INT32_MAX, bands_.front().top, INT32_MIN, bands_.back().bottom};
    for (const Band& band : bands_) {
        // Spans are sorted, so the first and last of a band give its extent. Both exist because no
        // band is stored without spans.
        r.left = std::min(r.left, band.spans.front().left);
        r.right = std::max(r.right, band.spans.back().right);
    }
    return r;
}

std::vector<RECT> Region::rects() const {
    std::vector<RECT> out;
    for (const Band& band : bands_)
        for (const Span& s : band.spans) out.push_back(RECT{s.left, band.top, s.right, band.bottom});
    return out;
}

void Region::offset(int dx, int dy) {
    // One shift for everything keeps order, gaps and merges as they were, so nothing has to be
    // rebuilt.
    for (Band& band : bands_) {
        band.top += dy;
        band.bottom += dy;
        for (Span& s : band.spans) {
            s.left += dx;
            s.right += dx;
        }
    }
}

const Band* Region::band_at(int y) const {
    // Finds the first band whose bottom lies below y. That band may start further down, which
    // means y falls in a gap.
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    if (it == bands_.end() || it->top > y) return nullptr;
    return &*it;
}

bool Region::contains(int x, int y) const {
    const Band* band = band_at(y);
    if (!band) return false;
    for (const Span& s : band->spans) {
        if (x < s.left) return false;
        if (x < s.right) return true;
    }
    return false;
}

bool Region::contains(const RECT& rect) const {
    // Jumps from band to band instead of testing every row. A rectangle with top at or past bottom
    // never enters the loop and counts as contained.
    for (int y = rect.top; y < rect.bottom;) {
        const Band* band = band_at(y);
        if (!band) return false;
        bool held = false;
        for (const Span& s : band->spans) {
            if (s.left <= rect.left && rect.right <= s.right) {
                held = true;
                break;
            }
            // Spans are disjoint and sorted, so once one starts right of rect.left no later one
            // can hold the rectangle.
            if (s.left > rect.left) break;
        }
        if (!held) return false;
        y = band->bottom;
    }
    return true;
}

bool Region::intersects(const RECT& r) const {
    RECT n = normalized(r);
    if (rect_empty(n)) return false;
    for (const Band& band : bands_) {
        if (band.bottom <= n.top) continue;
        if (band.top >= n.bottom) break;
        // The comparisons are strict because right edges are exclusive: a rectangle that only
        // touches a span shares no pixel with it.
        for (const Span& s : band.spans)
            if (s.left < n.right && s.right > n.left) return true;
    }
    return false;
}

bool operator==(const Region& a, const Region& b) {
    if (a.bands_.size() != b.bands_.size()) return false;
    for (std::size_t i = 0; i < a.bands_.size(); ++i) {
        const Band& x = a.bands_[i];
        const Band& y = b.bands_[i];
        if (x.top != y.top || x.bottom != y.bottom || x.spans != y.spans) return false;
    }
    return true;
}

}  // namespace zw::gdi

/*
 * Keeps an area as a list of rectangles that do not overlap and are not empty. Adding and
 * subtracting rest on subtract_into, which splits one rectangle around another; intersecting cuts
 * each rectangle and drops what is left empty. Because of this rule empty() need only look at the
 * list, and comparing regions can be done by subtraction.
 */
#include "region.h"

#include <algorithm>

namespace zw::win {

bool rect_empty(const RECT& r) {
    // Right and bottom are exclusive, so equal edges, like crossed ones, hold no pixel.
    return r.right <= r.left || r.bottom <= r.top;
}

RECT rect_intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Every miss gives the same zero rectangle instead of one with crossed edges.
    if (rect_empty(r)) return RECT{0, 0, 0, 0};
    return r;
}

RECT rect_union(const RECT& a, const RECT& b) {
    // An empty rectangle is skipped, so the zero start value in bounds() does not pull the result
    // towards the origin.
    if (rect_empty(a)) return b;
    if (rect_empty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

namespace {

// The parts of `a` outside `b` (at most four rectangles).
void subtract_into(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    RECT i = rect_intersection(a, b);
    if (rect_empty(i)) {
        out.push_back(a);
        return;
    }
    // Top and bottom strips take the full width, the sides only the rows between, so no two pieces
    // overlap. {0,0,10,10} without {3,3,6,6} gives {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and
    // {6,3,10,6}.
    if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
}

} // namespace

RECT Region::bounds() const {
    RECT r{0, 0, 0, 0};
    for (const RECT& x : rects_) r = rect_union(r, x);
    return r;
}

bool Region::contains(POINT p) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT& r) { return rect_contains(r, p); });
}

bool Region::intersects(const RECT& r) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT& x) { return !rect_empty(rect_intersection(x, r)); });
}

void Region::add(const RECT& r) {
    if (rect_empty(r)) return;
    // Keep what is new of r: r minus every rectangle already held.
    std::vector<RECT> pieces{r};
    for (const RECT& held : rects_) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) subtract_into(p, held, next);
        pieces.swap(next);
        // The rectangle was already covered, so the list stays unchanged.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    // Merge neighbours that line up, so repeated invalidations stay small.
    bool merged = true;
    while (merged && rects_.size() > 1) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects_.size() && !merged; ++j) {
                RECT& a = rects_[i];
                const RECT& b = rects_[j];
                bool same_rows = a.top == b.top && a.bottom == b.bottom &&
                                 (a.right == b.left || b.right == a.left);
                bool same_cols = a.left == b.left && a.right == b.right &&
                                 (a.bottom == b.top || b.bottom == a.top);
                // Only two rectangles that share a full edge are joined, as their union then
                // covers nothing new: {0,0,5,10} and {5,0,9,10} become {0,0,9,10}.
                if (same_rows || same_cols) {
                    a = rect_union(a, b);
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                    // The erase shifts the later entries, and the larger rectangle may now fit an
                    // earlier one, so the search starts over.
                    merged = true;
                }
            }
        }
    }
}

void Region::add(const Region& other) {
    for (const RECT& r : other.rects_) add(r);
}

void Region::subtract(const RECT& r) {
    if (rect_empty(r) || rects_.empty()) return;
    std::vector<RECT> out;
    for (const RECT& a : rects_) subtract_into(a, r, out);
    rects_.swap(out);
}

void Region::subtract(const Region& other) {
    for (const RECT& r : other.rects_) subtract(r);
}

void Region::intersect(const RECT& r) {
    std::vector<RECT> out;
    for (const RECT& a : rects_) {
        RECT i = rect_intersection(a, r);
        if (!rect_empty(i)) out.push_back(i);
    }
    rects_.swap(out);
}

void Region::intersect(const Region& other) {
    Region result;
    for (const RECT& a : rects_)
        for (const RECT& b : other.rects_) result.add(rect_intersection(a, b));
    *this = std::move(result);
}

void Region::offset(int dx, int dy) {
    for (RECT& r : rects_) r = rect_offset(r, dx, dy);
}

// Two regions are equal when neither has anything outside the other, so the same area split in
// different ways still compares equal.
bool Region::operator==(const Region& other) const {
    Region a = *this;
    a.subtract(other);
    if (!a.empty()) return false;
    Region b = other;
    b.subtract(*this);
    return b.empty();
}

} // namespace zw::win

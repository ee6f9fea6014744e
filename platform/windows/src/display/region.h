// A small region of disjoint rectangles, for update and visible regions.
// Regions here stay small (a few dozen rectangles), so plain splitting is
// enough; the graphics layer's HRGN is made from it at the edge.
#pragma once

#include <vector>

#include "win/types.h"

namespace zw::win {

class Region {
  public:
    Region() = default;
    explicit Region(const RECT& r) { add(r); }

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    RECT bounds() const;
    bool contains(POINT p) const;
    bool intersects(const RECT& r) const;

    void clear() { rects_.clear(); }
    void add(const RECT& r);
    void add(const Region& other);
    void subtract(const RECT& r);
    void subtract(const Region& other);
    void intersect(const RECT& r);
    void intersect(const Region& other);
    void offset(int dx, int dy);

    bool operator==(const Region& other) const;

  private:
    std::vector<RECT> rects_; // disjoint, none empty
};

bool rect_empty(const RECT& r);
RECT rect_intersection(const RECT& a, const RECT& b);
RECT rect_union(const RECT& a, const RECT& b);
inline RECT rect_offset(RECT r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline bool rect_contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline bool rect_equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace zw::win

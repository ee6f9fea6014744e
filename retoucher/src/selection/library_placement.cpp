#include "library_placement.h"

#include <algorithm>
#include <cstdint>

#include "dib_lock.h"
#include "dib_utils.h"
#include "floating_selection.h"
#include "selection_lists.h"

namespace retoucher {

namespace {

// Neighbours 1 to 8 in picture terms (up-left, left, down-left, down,
// down-right, right, up-right, up) as column and stored-row steps.
constexpr POINT kStep[9] = {{0, 0},  {-1, 1}, {-1, 0}, {-1, -1}, {0, -1},
                            {1, -1}, {1, 0},  {1, 1},  {0, 1}};
// The first and last neighbour tried after a step in direction d.
constexpr int kFirst[9] = {0, 7, 1, 1, 3, 3, 5, 5, 7};
constexpr int kLast[9] = {0, 5, 6, 7, 8, 1, 2, 3, 4};

bool inside(const DibLock& m, LONG cx, LONG cm) {
    if (cx < 0 || cm < 0 || cx >= m.width() || cm >= m.height()) return false;
    return m.memory_row(cm)[cx * 3] == 0;
}

// Centres a side of `extent` on `at`, held inside a side of `room`.
LONG origin(LONG at, LONG extent, LONG room) {
    LONG c = std::max<LONG>(at, 0);
    if (c < extent / 2 + 1)
        c = extent / 2 + 1;
    else if (c > room - extent / 2 - 1)
        c = room - extent / 2 - 1;
    return c - extent / 2;
}

} // namespace

bool FindFirstInsidePixel(HGLOBAL mask, POINT& at) {
    DibLock m(mask);
    if (!m.is24()) return false;
    for (LONG cm = m.height() - 1; cm >= 0; --cm)
        for (LONG cx = 0; cx < m.width(); ++cx)
            if (inside(m, cx, cm)) {
                at = POINT{cx, cm};
                return true;
            }
    return false;
}

std::vector<POINT> TraceDroppedOutline(HGLOBAL mask, SIZE image, POINT drop, POINT* origin_out) {
    std::vector<POINT> points;
    POINT start{};
    if (!FindFirstInsidePixel(mask, start)) return points;
    DibLock m(mask);
    if (!m.is24() || image.cx < 1 || image.cy < 1) return points;
    const LONG mw = m.width(), mh = m.height();
    const LONG ox = origin(drop.x, mw, image.cx), oy = origin(drop.y, mh, image.cy);
    if (origin_out) *origin_out = POINT{ox, oy};
    auto place = [&](POINT p) { points.push_back(POINT{ox + p.x, oy + mh - 1 - p.y}); };
    place(start);
    POINT at = start;
    int d = 4;
    const std::uint64_t limit = 8 * static_cast<std::uint64_t>(mw) * static_cast<std::uint64_t>(mh);
    for (std::uint64_t steps = 0;; ++steps) {
        if (steps > limit) return {};
        int found = 0;
        for (int n = kFirst[d], tried = 0; tried < 8; n = n % 8 + 1, ++tried) {
            if (inside(m, at.x + kStep[n].x, at.y + kStep[n].y)) {
                found = n;
                break;
            }
            if (n == kLast[d]) break;
        }
        if (!found) return {};
        d = found;
        at = POINT{at.x + kStep[d].x, at.y + kStep[d].y};
        place(at);
        if (at.x == start.x && at.y == start.y) return points;
    }
}

CrossingLists* ListsFromMask(HGLOBAL mask, POINT origin, LONG rows) {
    DibLock m(mask);
    if (!m.is24()) return nullptr;
    CrossingLists* lists = NewCrossingLists(rows);
    if (!lists) return nullptr;
    for (LONG y = 0; y < m.height(); ++y) {
        const LONG row = origin.y + y;
        if (row < 0 || row >= rows) continue;
        const BYTE* p = m.row(y);
        auto& out = lists->rows[static_cast<std::size_t>(row)];
        for (LONG x = 0; x < m.width();) {
            if (p[x * 3] != 0) {
                ++x;
                continue;
            }
            const LONG start = x;
            while (x < m.width() && p[x * 3] == 0) ++x;
            const LONG a = origin.x + start, b = origin.x + x;
            if (a < 1 || b >= kCrossingEnd) continue;
            out.push_back(a);
            out.push_back(b);
        }
    }
    return lists;
}

} // namespace retoucher

BOOL DropLibrarySelection(HWND canvas, int x, int y, HGLOBAL mask) {
    retoucher::RetouchState* s = retoucher::CurrentState();
    if (!s) return 0;
    retoucher::FreeOutline(s->outlinePoints);
    s->outlinePointCount = 0;
    LONG w = 0, h = 0;
    WORD bits = 0;
    if (!DibInfo(retoucher::RunImage(), &w, &h, &bits)) return 0;
    POINT origin{};
    const std::vector<POINT> points =
        retoucher::TraceDroppedOutline(mask, SIZE{w, h}, POINT{x, y}, &origin);
    if (points.empty()) return 0;
    // The placed-outline builder: the first point, every further one, and
    // the last once more to close.
    BeginPlacedOutline(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        ExtendPlacedOutline(canvas, points[i].x, points[i].y);
    ClosePlacedOutline(canvas, points.back().x, points.back().y);
    // The walk runs on the boundary pixels, so lists traced from it leave
    // the inside's last column and row out and the rectangle a pixel short
    // of the file's pictures. The lists come from the mask itself instead,
    // which gives back the saved rectangle and every inside pixel.
    if (retoucher::CrossingLists* lists = retoucher::ListsFromMask(mask, origin, h)) {
        const RECT before = s->selOuterRect;
        retoucher::FreeCrossingLists(s->crossingLists);
        s->crossingLists = lists;
        retoucher::ComputeSelectionBounds(*s, retoucher::SelectionHandleSize(canvas));
        retoucher::TakeSelectionSnapshots(*s);
        retoucher::FinishSelection(*s);
        retoucher::RepaintImageRects(canvas, before, s->selOuterRect);
    }
    return 1;
}

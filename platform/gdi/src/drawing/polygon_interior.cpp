/*
 * Decides which pixels a polygon's brush fills by labelling the areas between its outline pixels.
 * Both regions are first marked as bits in one byte grid that spans their joint bounds. Each area
 * free of outline pixels is then walked once with an explicit stack, which counts how much of it
 * the geometric fill covers. The areas that pass this vote are turned back into row spans. Grid
 * indices are relative to the corner of the box, which is added back only when the spans are
 * built.
 */
#include "polygon_interior.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zw::gdi {

namespace {

// Beyond this many pixels the trace costs more than the pixel it mends.
constexpr long long kMaxTracedPixels = 8ll * 1024 * 1024;

// An empty operand is skipped, because min and max with its coordinates would stretch the box
// towards a place that holds no pixels.
RECT union_bounds(const RECT& a, const RECT& b) {
    if (rect_empty(a)) return b;
    if (rect_empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

Region enclosed_interior(const Region& geometric, const Region& outline) {
    // Without an outline there are no walls to close anything in, so the geometric fill stands.
    if (outline.empty()) return geometric;
    RECT box = union_bounds(geometric.bounds(), outline.bounds());
    // One free pixel all around: everything outside the outline is one area
    // touching the border.
    box = RECT{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
    const long long width = box.right - box.left, height = box.bottom - box.top;
    // The product is taken in 64 bits. The limit also keeps the area ids, at most one per pixel,
    // within int32.
    if (width * height > kMaxTracedPixels)
        return Region::combine(geometric, outline, RegionOp::Diff);

    enum : std::uint8_t { kFree = 0, kWall = 1, kInside = 2 };
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<std::uint8_t> cell(w * h, kFree);
    auto mark = [&](const Region& r, std::uint8_t bit) {
        for (const Band& b : r.bands())
            for (int y = b.top; y < b.bottom; ++y)
                for (const Span& s : b.spans)
                    for (int x = s.left; x < s.right; ++x)
                        cell[static_cast<std::size_t>(y - box.top) * w +
                             static_cast<std::size_t>(x - box.left)] |= bit;
    };
    mark(outline, kWall);
    mark(geometric, kInside);

    // Labels the 4-connected areas between the walls.
    std::vector<std::int32_t> label(w * h, -1);
    std::vector<bool> filled;
    std::vector<std::size_t> stack, members;
    for (std::size_t start = 0; start < cell.size(); ++start) {
        if ((cell[start] & kWall) || label[start] >= 0) continue;
        // The id is the index this area's verdict takes in filled, so each walk must end in
        // exactly one push_back.
        const auto id = static_cast<std::int32_t>(filled.size());
        std::size_t inside = 0;
        bool touches_border = false;
        members.clear();
        stack.assign(1, start);
        label[start] = id;
        while (!stack.empty()) {
            std::size_t i = stack.back();
            stack.pop_back();
            members.push_back(i);
            if (cell[i] & kInside) ++inside;
            std::size_t x = i % w, y = i / w;
            if (x == 0 || y == 0 || x + 1 == w || y + 1 == h) touches_border = true;
            auto visit = [&](std::size_t j) {
                // A pixel is labelled when pushed, not when popped, so it can't enter the stack
                // twice and be counted twice.
                if ((cell[j] & kWall) || label[j] >= 0) return;
                label[j] = id;
                stack.push_back(j);
            };
            if (x > 0) visit(i - 1);
            if (x + 1 < w) visit(i + 1);
            if (y > 0) visit(i - w);
            if (y + 1 < h) visit(i + w);
        }
        // Of 5 pixels, 3 inside give 6 >= 5 and fill the area, while 2 give 4 and leave it empty.
        filled.push_back(!touches_border && inside > 0 && inside * 2 >= members.size());
    }

    std::vector<std::vector<Span>> rows(h);
    for (std::size_t y = 0; y < h; ++y) {
        auto& row = rows[y];
        for (std::size_t x = 0; x < w;) {
            std::size_t i = y * w + x;
            // Wall pixels keep the label -1, so the sign must be tested before the label is used
            // as an index.
            if (label[i] < 0 || !filled[static_cast<std::size_t>(label[i])]) {
                ++x;
                continue;
            }
            std::size_t end = x + 1;
            while (end < w && label[y * w + end] >= 0 &&
                   filled[static_cast<std::size_t>(label[y * w + end])])
                ++end;
            row.push_back(Span{box.left + static_cast<int>(x), box.left + static_cast<int>(end)});
            x = end;
        }
    }
    return Region::from_rows(box.top, std::move(rows));
}

} // namespace zw::gdi

// A run over a small picture with the Selection tool's calls at hand: lassos
// through the canvas's calls, image points on the double-size canvas in
// screen pixels, and everything a selection holds for comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dib_lock.h"
#include "dib_test_support.h"
#include "floating_selection.h"
#include "run_test_support.h"
#include "win/user.h"

namespace rtest {

using namespace retoucher;

class SelectionTest : public RunTest {
  protected:
    void start(LONG w = 80, LONG h = 60) {
        ASSERT_TRUE(begin_numbered(w, h));
        state().mouseInCanvas = 1; // as the run's loop sets it
    }
    // A picture whose pixel (x, y) is (red x, green y, blue 0x80), so that
    // every pixel names where it came from.
    void start_coordinates(LONG w, LONG h) {
        HGLOBAL dib = numbered(w, h);
        {
            DibLock d(dib);
            for (LONG y = 0; y < h; ++y)
                for (LONG x = 0; x < w; ++x) {
                    BYTE* p = d.row(y) + x * 3;
                    p[0] = 0x80;
                    p[1] = static_cast<BYTE>(y);
                    p[2] = static_cast<BYTE>(x);
                }
        }
        ASSERT_TRUE(begin(dib, double_size_rect(w, h)));
        state().mouseInCanvas = 1;
    }
    // A lasso along a polygon through the canvas's calls, released on the
    // last point (the closing line runs from there to the first).
    void lasso(const std::vector<POINT>& points) const {
        BeginLasso(canvas(), points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i)
            ExtendLasso(canvas(), points[i].x, points[i].y);
        CloseLasso(canvas(), points.back().x, points.back().y);
    }
    void polygon() const { lasso({{10, 8}, {40, 12}, {50, 40}, {30, 48}, {12, 30}}); }
    POINT screen_of(LONG x, LONG y) const {
        POINT p{2 * x, 2 * y};
        ClientToScreen(canvas(), &p);
        return p;
    }
    POINT centre(const RECT& r) const {
        return screen_of((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::vector<std::uint8_t> now() const { return bytes(image()); }

    struct Everything {
        std::vector<std::vector<std::uint8_t>> pictures;
        std::vector<std::pair<LONG, LONG>> outline;
        std::vector<std::vector<LONG>> lists;
        bool operator==(const Everything&) const = default;
    };
    Everything everything() const {
        const RetouchState& s = state();
        Everything e;
        for (HGLOBAL dib : {s.selImage, s.selImageOriginal, s.selMask, s.selMaskOriginal})
            e.pictures.push_back(bytes(dib));
        for (const POINT& p : *s.outlinePoints) e.outline.emplace_back(p.x, p.y);
        e.lists = s.crossingListsCopy->rows;
        return e;
    }
    // Every mask pixel is inside exactly where the kept lists have a span.
    void expect_mask_follows_lists(const char* what) const {
        const RetouchState& s = state();
        DibLock m(s.selMask);
        ASSERT_TRUE(m.is24());
        ASSERT_LE(s.selRect.bottom, static_cast<LONG>(s.crossingListsCopy->rows.size()));
        for (LONG y = s.selRect.top; y < s.selRect.bottom; ++y) {
            std::string from_lists(static_cast<std::size_t>(m.width()), '.'), from_mask;
            ForEachSpan(s.crossingListsCopy->rows[static_cast<std::size_t>(y)],
                        [&](LONG a, LONG b) {
                            for (LONG x = a; x < b; ++x)
                                from_lists[static_cast<std::size_t>(x - s.selRect.left)] = '#';
                        });
            for (LONG x = 0; x < m.width(); ++x)
                from_mask += m.row(y - s.selRect.top)[x * 3 + 2] == 0 ? '#' : '.';
            EXPECT_EQ(from_mask, from_lists) << what << ", row " << y;
        }
    }
};

} // namespace rtest

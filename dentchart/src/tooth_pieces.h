// The pieces a tooth-state element is drawn from: crown, roots, canals,
// faces, markers, cap, implant, post, clasp, screw posts, sockets and the
// erasing pieces. Each draws on a DC that carries the chart mapping, with
// the DC's current pen and brush unless it says otherwise; side-view pieces
// go through the tilt transform, occlusal ones never do.
#pragma once

#include <span>

#include "tilt.h"
#include "tooth_record.h"
#include "win/gdi.h"

namespace dentchart {

enum class MarkerKind { Round, Cross, Square };

inline constexpr int kAllRoots = kRoot1 | kRoot2 | kRoot3 | kRoot4;

class ToothPieces {
public:
    ToothPieces(HDC dc, int quadrant, int tooth, int views, Tilt tilt);

    bool side_view() const { return (views_ & kSideView) != 0; }
    bool occlusal_view() const { return (views_ & kOcclusalView) != 0; }

    void crown();
    void roots(int root_bits);  // back roots first, then the gum ticks
    void canals(int root_bits);
    void half_canals(int root_bits);
    void faces(int face_bits);
    void markers(MarkerKind kind, int bits, COLORREF colour);
    void cap();
    void implant();
    void post();
    void clasp();
    void screw_posts(int root_bits);
    // The empty socket, or the gum line alone.
    void socket(bool gum_line_only);
    // The crown's outlines filled with the current brush and pen (tilted
    // like the side view; the occlusal outline too); the side outline only
    // `with_side`.
    void fill_crown_tilted(bool with_side = true);
    // Every root and the gum ticks with the current brush and pen.
    void all_roots_and_ticks();
    // The ground tooth's ring: the side outline less the cap (untilted),
    // moved by `offset` chart units, painted with `fill` and framed one
    // device pixel wide with `frame`.
    void ground_ring(HBRUSH fill, HBRUSH frame, POINT offset);

    void polygon(const PolyRef& p, bool tilted) { polygon(p.span(), tilted); }
    void polygon(std::span<const POINT> points, bool tilted);
    void polyline(const PolyRef& p, bool tilted) { polyline(p.span(), tilted); }
    void polyline(std::span<const POINT> points, bool tilted);
    void lines(LineList list, bool tilted);

private:
    void root_markers(MarkerKind kind, int bits, HPEN pen);
    void face_marker(MarkerKind kind, const PolyRef& face, bool tilted, HPEN pen, HBRUSH brush);
    POINT tilted(POINT p) const { return tilt_point(quadrant_, tooth_, tilt_, p); }

    HDC dc_;
    int quadrant_, tooth_, views_;
    Tilt tilt_;
    const ToothRecord& record_;
};

}  // namespace dentchart

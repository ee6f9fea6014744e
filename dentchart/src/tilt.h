// The tilt transform: the side view of a tooth drawn leaning or displaced.
// Kind 0-3 and variant 0-15 come from the drawing calls' packed argument;
// kind 0 with variant 0 leaves every point where it is.
#pragma once

#include <span>

#include "win/memory.h"
#include "win/types.h"

namespace dentchart {

struct Tilt {
    int kind = 0;
    int variant = 0;
    bool none() const { return kind == 0 && variant == 0; }
};

POINT tilt_point(int quadrant, int tooth, Tilt tilt, POINT p);

// A transformed copy of a point array in a zero-filled moveable global
// block, freed when this goes. Without a tilt, or when the block cannot be
// had, it shows the points unchanged.
class TiltedPoints {
public:
    TiltedPoints(int quadrant, int tooth, Tilt tilt, std::span<const POINT> points);
    ~TiltedPoints();
    TiltedPoints(const TiltedPoints&) = delete;
    TiltedPoints& operator=(const TiltedPoints&) = delete;

    const POINT* data() const { return view_.data(); }
    int count() const { return static_cast<int>(view_.size()); }

private:
    HGLOBAL block_ = nullptr;
    std::span<const POINT> view_;
};

}  // namespace dentchart

// The floating selection's geometry: its outline (the lasso's points) and
// its crossing lists, one list per image row holding, in ascending order,
// the columns where the outline crosses into or out of that row. Pairs of
// consecutive crossings are the row's spans [first, second) inside the
// selection (the even-odd rule). A value of kCrossingEnd or more ends a row.
#pragma once

#include <memory>
#include <vector>

#include "win/types.h"

namespace retoucher {

inline constexpr LONG kCrossingEnd = 32766;

struct CrossingLists {
    std::vector<std::vector<LONG>> rows;
};
using Outline = std::vector<POINT>;

// The state an operation on the selection starts from.
struct SelectionSnapshot {
    RECT rect;
    Outline* outline;
    CrossingLists* lists;
    HGLOBAL image;
    HGLOBAL mask;
    LONG outlineCount;
};

// Lists and outlines live in the run's record as plain pointers (the record
// is one zero-filled block); these make, copy and free them. Copies of null
// are null; freeing sets the pointer to null.
CrossingLists* NewCrossingLists(LONG rowCount);
CrossingLists* CopyCrossingLists(const CrossingLists* lists);
void FreeCrossingLists(CrossingLists*& lists);
Outline* CopyOutline(const Outline* outline);
void FreeOutline(Outline*& outline);
// *copy becomes a copy of source, the old one freed.
void ReplaceWithCopy(CrossingLists*& copy, const CrossingLists* source);
void ReplaceWithCopy(Outline*& copy, const Outline* source);

// Records the crossing of the outline step (x0, y0) - (x1, y1): on row
// max(y0, y1) at column max(x0, x1); a crossing already there is removed.
void ToggleCrossing(CrossingLists* lists, LONG x0, LONG y0, LONG x1, LONG y1);

// The spans of one row, in order, up to the end of the row; an unpaired
// last crossing starts none.
template <class F>
void ForEachSpan(const std::vector<LONG>& row, F&& f) {
    for (std::size_t i = 0; i + 1 < row.size(); i += 2) {
        if (row[i] >= kCrossingEnd || row[i + 1] >= kCrossingEnd) return;
        f(row[i], row[i + 1]);
    }
}

// Appends the points of the line from `from` to `to` (from itself left out)
// to the outline and toggles a crossing at every step between rows. The
// walk streams its points, so a segment of any length is traced whole.
void AddOutlineSegment(Outline& outline, CrossingLists* lists, POINT from, POINT to);

// The rectangle the crossings enclose, grown by one on every side, or an
// empty rectangle when they span no column or no two rows.
RECT CrossingBounds(const CrossingLists& lists);

// New lists of the same height built from others: shifted by (dx, dy)
// (columns raised to at least 1, rows falling outside dropped), flipped top
// to bottom or mirrored left to right within `r`, or scaled from the base
// rectangle `from` to `to`.
CrossingLists* ShiftCrossingLists(const CrossingLists& lists, LONG dx, LONG dy);
CrossingLists* FlipCrossingLists(const CrossingLists& lists, const RECT& r);
CrossingLists* MirrorCrossingLists(const CrossingLists& lists, const RECT& r);
CrossingLists* ScaleCrossingLists(const CrossingLists& base, const RECT& from, const RECT& to);

} // namespace retoucher

// Drawings built byte by byte for the printing tests: annotation objects in
// their stored layout, implant objects with polygons of any count, lists of
// them, and records holding a working image and a list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "annotation_objects.h"
#include "win/memory.h"
#include "win/types.h"

namespace drawing_test {

using Bytes = std::vector<std::uint8_t>;

// A moveable block holding `bytes` (and `extra` zero bytes beyond them).
HGLOBAL block_of(const Bytes& bytes, std::size_t extra = 0);

Bytes stroke(const std::vector<POINT>& points, int pen, COLORREF colour);
// Lines (2), rectangles (4) and ellipses (5); `count` is the data count.
Bytes box(int type, int x1, int y1, int x2, int y2, int pen, COLORREF colour, int count = 4);
Bytes text(int x, int y, const std::string& characters, COLORREF colour);
Bytes symbol(int code, int x, int y, int width, int height, COLORREF colour);

// An implant polygon: its count as stored and the points written (a count
// other than the points given makes a damaged polygon).
struct ImplantPolygon {
    std::int32_t count;
    std::vector<POINT> points;
};
// An implant centred at (x, y) with a box of width x height pixels, its
// frame and grip upright, `polygon_count` at +154 and the polygons' bytes.
Bytes implant(int x, int y, int width, int height, COLORREF colour, const std::vector<ImplantPolygon>& polygons,
              std::int32_t polygon_count);
// The upright polygon of the box's part (left, top)-(right, bottom), closed.
ImplantPolygon quad(int left, int top, int right, int bottom);

// A list of new object blocks; FreeAnnotationList frees it whole.
HGLOBAL list_of(const std::vector<Bytes>& objects);

// A record list of one record with a grey working image of width x height
// (level `level`), the orientation code and the list (taken over).
HGLOBAL record_with(int width, int height, int code, HGLOBAL annotations, int level = 96);
// Frees the record's image, its list and the record list.
void free_record(HGLOBAL records);

// The displayed point of a stored one, written out from the orientation
// table (independent of the code under test).
POINT oriented(int code, int width, int height, POINT stored);
// Product first, then the division.
POINT printed(const RECT& target, int width, int height, POINT displayed);

} // namespace drawing_test

/*
 * Builds drawings as raw bytes and wraps them in global memory for the printing tests, and works
 * out where their points should land. Each object builder starts from header(), writes its own
 * data from offset 18 with put(), and returns plain bytes that a test can still damage. list_of()
 * turns each byte vector into its own block and stores the handles in a list, which record_with()
 * ties to an image and free_record() releases. Separately, oriented() and then printed() take a
 * stored point to its displayed place and on to device pixels.
 */
#include "drawing_blocks.h"

#include <cstring>

#include "annotation_list.h"
#include "pane_fixture.h"
#include "radio_records.h"
#include "viewer_fixture.h"

namespace drawing_test {

namespace {

// Grows the buffer when the value would end past it, so callers may write in ascending order
// without sizing first. The copy goes through memcpy because offsets such as 18 are not aligned
// for a 4-byte value.
template <typename T> void put(Bytes& b, std::size_t at, T v) {
    if (b.size() < at + sizeof v) b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

// The zero fill matters: bytes 12 to 15 and any data a builder does not write stay 0. The count is
// stored as given and is not checked against the size, so an object can claim more or less than it
// holds.
Bytes header(int type, int pen, COLORREF colour, int count, std::size_t size) {
    Bytes b(size, 0);
    put<std::uint32_t>(b, 0, static_cast<std::uint32_t>(size));
    put<std::uint16_t>(b, 4, static_cast<std::uint16_t>(type));
    put<std::uint16_t>(b, 6, static_cast<std::uint16_t>(pen));
    put<std::uint32_t>(b, 8, colour);
    put<std::uint16_t>(b, 16, static_cast<std::uint16_t>(count));
    return b;
}

} // namespace

HGLOBAL block_of(const Bytes& bytes, std::size_t extra) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + extra);
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// The count is in 16-bit words, two per point: three points give a count of 6 and a size of 18 +
// 12 = 30 bytes.
Bytes stroke(const std::vector<POINT>& points, int pen, COLORREF colour) {
    Bytes b = header(annotation::kStroke, pen, colour, int(2 * points.size()), 18 + 4 * points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        put<std::uint16_t>(b, 18 + 4 * i, static_cast<std::uint16_t>(points[i].x));
        put<std::uint16_t>(b, 20 + 4 * i, static_cast<std::uint16_t>(points[i].y));
    }
    return b;
}

Bytes box(int type, int x1, int y1, int x2, int y2, int pen, COLORREF colour, int count) {
    Bytes b = header(type, pen, colour, count, 26);
    put<std::uint16_t>(b, 18, std::uint16_t(x1));
    put<std::uint16_t>(b, 20, std::uint16_t(y1));
    put<std::uint16_t>(b, 22, std::uint16_t(x2));
    put<std::uint16_t>(b, 24, std::uint16_t(y2));
    return b;
}

// The count includes the ending zero, which comes from header()'s zero fill: "Ab" gives a count of
// 3 and a size of 25 bytes.
Bytes text(int x, int y, const std::string& characters, COLORREF colour) {
    Bytes b = header(annotation::kText, 2, colour, int(characters.size() + 1), 22 + characters.size() + 1);
    put<std::uint16_t>(b, 18, std::uint16_t(x));
    put<std::uint16_t>(b, 20, std::uint16_t(y));
    std::memcpy(b.data() + 22, characters.data(), characters.size());
    return b;
}

Bytes symbol(int code, int x, int y, int width, int height, COLORREF colour) {
    Bytes b = header(annotation::kSymbol, 2, colour, 5, 28);
    put<std::uint16_t>(b, 18, std::uint16_t(code));
    put<std::uint16_t>(b, 20, std::uint16_t(x));
    put<std::uint16_t>(b, 22, std::uint16_t(y));
    put<std::uint16_t>(b, 24, std::uint16_t(width));
    put<std::uint16_t>(b, 26, std::uint16_t(height));
    return b;
}

ImplantPolygon quad(int left, int top, int right, int bottom) {
    return {5, {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
}

Bytes implant(int x, int y, int width, int height, COLORREF colour, const std::vector<ImplantPolygon>& polygons,
              std::int32_t polygon_count) {
    Bytes b = header(annotation::kImplant, 1, 0, 0, annotation::kImplantObjectSize);
    put<std::uint32_t>(b, 8, 0);
    put<std::uint32_t>(b, 12, colour);
    ImplantState s{};
    s.format = 1;
    s.model_key = 0;
    s.color = colour;
    s.centre_x = x;
    s.centre_y = y;
    s.width = width;
    s.height = height;
    const std::int32_t frame[10] = {0, 0, width, 0, width, height, 0, height, 0, 0};
    // The grip is the lowest third, rounded down: for a height of 40, 40 / 3 is 13 and the grip
    // runs from 27 to 40.
    const int g = height - height / 3;
    const std::int32_t grip[10] = {0, g, width, g, width, height, 0, height, 0, g};
    std::memcpy(s.frame, frame, sizeof frame);
    std::memcpy(s.grip, grip, sizeof grip);
    s.polygon_count = polygon_count;
    s.design_width = width;
    s.design_height = height;
    std::size_t at = sizeof(AnnotationHeader) + sizeof(ImplantState);
    for (const ImplantPolygon& p : polygons) {
        // The stated count goes in unchanged while the loop below writes the points really given,
        // so the offset follows the bytes held even when the two differ.
        put<std::int32_t>(b, at, p.count);
        put<std::int32_t>(b, at + 4, 0);
        at += 8;
        for (const POINT& q : p.points) {
            put<std::int32_t>(b, at, q.x);
            put<std::int32_t>(b, at + 4, q.y);
            at += 8;
        }
    }
    b.resize(at + 8, 0); // the 8 zero bytes that end an implant object
    // Both size fields depend on the polygons, so the state is copied in and the header's size
    // rewritten only after the last resize.
    s.data_size = static_cast<std::int32_t>(b.size() - 18);
    std::memcpy(b.data() + 18, &s, sizeof s);
    put<std::uint32_t>(b, 0, static_cast<std::uint32_t>(b.size()));
    return b;
}

HGLOBAL list_of(const std::vector<Bytes>& objects) {
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + 4 * objects.size());
    auto* p = static_cast<std::uint8_t*>(GlobalLock(list));
    const std::int32_t count = static_cast<std::int32_t>(objects.size());
    std::memcpy(p, &count, 4);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The list stores handles as 32-bit values after a 32-bit count, so entry i lies at 4 + 4
        // * i.
        const std::uint32_t handle = static_cast<std::uint32_t>(block_of(objects[i]));
        std::memcpy(p + 4 + 4 * i, &handle, 4);
    }
    GlobalUnlock(list);
    return list;
}

HGLOBAL record_with(int width, int height, int code, HGLOBAL annotations, int level) {
    HGLOBAL image = viewer_test::grey_image(width, height, [level](int, int) { return level; });
    return viewer_test::record_list(1, [&](RadioInfo& r, int) {
        r.working_image = static_cast<std::uint32_t>(image);
        r.orientation = static_cast<std::uint8_t>(code);
        r.annotations = static_cast<std::uint32_t>(annotations);
    });
}

void free_record(HGLOBAL records) {
    // The handles are read out before the record list is freed. A record whose image was cleared
    // by a test is accepted.
    const RadioInfo r = viewer_test::read_record(records, 0);
    if (r.working_image) GlobalFree(HGLOBAL(r.working_image));
    FreeAnnotationList(HGLOBAL(r.annotations));
    GlobalFree(records);
}

POINT oriented(int code, int width, int height, POINT p) {
    const LONG x = p.x, y = p.y, w = width, h = height;
    // Only the low byte selects the case, so 259 acts as 3. For 200 x 160, code 4 takes (30, 50)
    // to (200 - 50, 30) = (150, 30).
    switch (code & 0xFF) {
    case 1: return {y, h - x};
    case 2: return {w - x, h - y};
    case 3: return {w - x, y};
    case 4:
    case 5: return {w - y, x};
    case 6:
    case 13:
    case 14:
    case 15: return {w - y, h - x};
    case 7:
    case 10:
    case 11:
    case 12: return {y, x};
    case 8:
    case 9: return {x, h - y};
    default: return p;
    }
}

POINT printed(const RECT& target, int width, int height, POINT p) {
    // Multiplying in 64 bits before dividing keeps the fraction until the end: 333 * 3 / 200 is 4,
    // whereas 333 / 200 * 3 would be 3. Division truncates towards zero, and width and height must
    // not be 0.
    return {static_cast<LONG>(std::int64_t(target.right - target.left) * p.x / width + target.left),
            static_cast<LONG>(std::int64_t(target.bottom - target.top) * p.y / height + target.top)};
}

} // namespace drawing_test

// The drawn objects of a radiograph. Each object is one moveable global
// block whose bytes are also an item of the radiograph file's annotation
// block and are read by the printing code, so the layout is a stored format:
// packed, little-endian, coordinates as unsigned 16-bit stored-image pixels.
//
// A list of objects is a moveable block: an i32 count, then that many u32
// object handles in drawing order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace annotation {

// Object types (tool number 1 is the selection tool, never an object type).
inline constexpr std::uint16_t kStroke = 0;
inline constexpr std::uint16_t kSelectionTool = 1;
inline constexpr std::uint16_t kLine = 2;
inline constexpr std::uint16_t kText = 3;
inline constexpr std::uint16_t kRectangle = 4;
inline constexpr std::uint16_t kEllipse = 5;
inline constexpr std::uint16_t kSymbol = 6;
inline constexpr std::uint16_t kImplant = 7;

// The file keeps an object's size in 16 bits: no object grows past this.
inline constexpr std::uint32_t kMaxObjectSize = 0xFFFF;
// A stroke's count carries a flag in bit 15 that is not part of it.
inline constexpr std::uint16_t kStrokeFlag = 0x8000;
inline constexpr std::uint16_t kStrokeCountMask = 0x7FFF;

} // namespace annotation

#pragma pack(push, 1)
struct AnnotationHeader {
    std::uint32_t size;      //  0 whole block, this field included
    std::uint16_t type;      //  4
    std::uint16_t pen_width; //  6 pixels
    std::uint32_t color;     //  8 COLORREF (types 0-6)
    std::uint32_t extra;     // 12 0 (types 0-6); an implant's colour
    std::uint16_t count;     // 16 data count, by type
};

struct AnnotationPoint {
    std::uint16_t x, y;
};

// Lines (type 2), rectangles (4) and ellipses (5): two corners.
struct AnnotationBoxObject {
    AnnotationHeader header;
    std::uint16_t left, top, right, bottom;
};

// Texts (type 3): the top-left corner, then the characters and a zero.
struct AnnotationTextHead {
    AnnotationHeader header;
    std::uint16_t x, y;
};

// Symbols (type 6): a glyph of the symbol font at its top-left corner, with
// the glyph's extent measured on the screen when placed.
struct AnnotationSymbolObject {
    AnnotationHeader header;
    std::uint16_t code, x, y, width, height;
};

// Implants (type 7): after the header (count 0, pen 1, the colour at +12)
// the implant's state, then its polygons as in the model (i32 count, i32 k,
// count pairs of i32 x, y), then 8 bytes of 0. Frame, grip and polygon
// points are relative to the box's top-left corner, (centre - size / 2).
// The state alone (object offset 18 on) is what the implant operations
// work on; every offset named below is the object's.
struct ImplantState {
    std::int32_t data_size;       //  18 156 + polygon bytes
    std::int32_t format;          //  22 1; above 100 the object is not re-oriented
    std::uint32_t reserved1;      //  26
    std::int32_t model_key;       //  30
    std::int32_t length;          //  34 tenths of a millimetre
    std::int32_t diameter;        //  38 tenths of a millimetre
    std::int32_t angle;           //  42 tenths of a degree, 0 upright
    std::uint32_t color;          //  46 COLORREF of the filling
    std::int32_t centre_x;        //  50 stored-image pixels
    std::int32_t centre_y;        //  54
    std::int32_t height;          //  58 box height in pixels
    std::int32_t width;           //  62 box width in pixels
    std::uint32_t reserved2[2];   //  66
    std::int32_t frame[10];       //  74 the box's corners, closed
    std::int32_t grip[10];        // 114 its lower third, closed
    std::int32_t polygon_count;   // 154
    std::int32_t design_width;    // 158 the model's DIAMETERPIX
    std::int32_t design_height;   // 162 the model's HEIGHTPIX
};
#pragma pack(pop)

static_assert(sizeof(AnnotationHeader) == 18);
static_assert(offsetof(AnnotationHeader, type) == 4);
static_assert(offsetof(AnnotationHeader, pen_width) == 6);
static_assert(offsetof(AnnotationHeader, color) == 8);
static_assert(offsetof(AnnotationHeader, extra) == 12);
static_assert(offsetof(AnnotationHeader, count) == 16);
static_assert(sizeof(AnnotationPoint) == 4);
static_assert(sizeof(AnnotationBoxObject) == 26);
static_assert(sizeof(AnnotationTextHead) == 22);
static_assert(sizeof(AnnotationSymbolObject) == 28);
static_assert(sizeof(ImplantState) == 148);
static_assert(offsetof(ImplantState, model_key) + 18 == 30);
static_assert(offsetof(ImplantState, angle) + 18 == 42);
static_assert(offsetof(ImplantState, centre_x) + 18 == 50);
static_assert(offsetof(ImplantState, frame) + 18 == 74);
static_assert(offsetof(ImplantState, grip) + 18 == 114);
static_assert(offsetof(ImplantState, polygon_count) + 18 == 154);

namespace annotation {

// The largest stroke: its points still fit an object of kMaxObjectSize.
inline constexpr std::size_t kMaxStrokePoints =
    (kMaxObjectSize - sizeof(AnnotationHeader)) / sizeof(AnnotationPoint);
// The longest text whose object (and the room taken while it is built,
// 5 bytes beyond the text and its zero) fits kMaxObjectSize.
inline constexpr std::size_t kMaxTextLength = kMaxObjectSize - sizeof(AnnotationHeader) - 1 - 5;
static_assert(kMaxStrokePoints == 16379);

// An implant's state without polygons, and the whole object without them.
inline constexpr std::size_t kImplantStateSize = 156;
inline constexpr std::size_t kImplantObjectSize = sizeof(AnnotationHeader) + kImplantStateSize;
static_assert(kImplantObjectSize == 174);
// Polygons and points a model may have.
inline constexpr int kMaxImplantPolygons = 128;
inline constexpr int kMaxImplantPolygonPoints = 127;

} // namespace annotation

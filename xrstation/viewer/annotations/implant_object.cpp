/*
 * Keeps each implant as one run of bytes, a head followed by its polygons, and creates, scales,
 * turns, moves, mirrors and hit-tests it there. The centre lies in image space, while the frame,
 * the grip and the polygons are relative to the top-left corner of the upright box around it.
 * Points start as a copy of the model in design units and are then scaled to pixels; turning
 * repeats both steps before it applies the angle. A block that is too short or holds numbers out
 * of reach is refused on reading, and the geometry functions then change nothing.
 */
#include "implant_object.h"

#include <algorithm>
#include <cstring>

#include "annotation_blocks.h"
#include "annotation_list.h"
#include "implant_models.h"
#include "measurements.h"
#include "pane_geometry.h"
#include "plane_geometry.h"
#include "record_lock.h"
#include "win/memory.h"
#include "win/user_draw.h"

namespace {

// Implants from a file may hold any numbers: a state whose centre, size or
// outline lies beyond this reach (far beyond any radiograph) is left as it
// is, so that no step of the geometry overflows.
constexpr std::int32_t kReach = 1 << 20;

bool within(std::int64_t v, std::int64_t reach = kReach) {
    return v >= -reach && v <= reach;
}

bool workable(const ImplantState& s) {
    // Sizes get a quarter of the reach that the centre and the points have, 262,144 against
    // 1,048,576, so sums of centre, half size and box points stay well inside 32 bits.
    if (!within(s.centre_x) || !within(s.centre_y) || !within(s.width, kReach / 4) ||
        !within(s.height, kReach / 4))
        return false;
    for (int i = 0; i < 10; ++i)
        if (!within(s.frame[i]) || !within(s.grip[i])) return false;
    return true;
}

std::int32_t read_i32(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void points_in(const std::int32_t* pairs, int count, POINT* out) {
    for (int i = 0; i < count; ++i) out[i] = POINT{pairs[2 * i], pairs[2 * i + 1]};
}

void points_out(const POINT* in, int count, std::int32_t* pairs) {
    for (int i = 0; i < count; ++i) {
        pairs[2 * i] = in[i].x;
        pairs[2 * i + 1] = in[i].y;
    }
}

// Calls `f(points, count)` on every whole polygon of the state, writing the
// points back afterwards.
template <typename F> void each_polygon(std::span<std::uint8_t> state, int count, F f) {
    if (state.size() < kImplantPolygonsAt) return;
    std::span<std::uint8_t> data = state.subspan(kImplantPolygonsAt);
    const ImplantPolygonWalk walk = WalkImplantPolygons(data, count);
    std::size_t at = 0;
    std::vector<POINT> points;
    for (int p = 0; p < walk.polygons; ++p) {
        const int n = read_i32(data.data() + at);
        points.resize(std::size_t(n));
        std::vector<std::int32_t> pairs(2 * std::size_t(n));
        std::memcpy(pairs.data(), data.data() + at + 8, pairs.size() * 4);
        for (std::int32_t v : pairs)
            if (!within(v)) return; // a polygon beyond reach ends the walk
        points_in(pairs.data(), n, points.data());
        f(points.data(), n);
        points_out(points.data(), n, pairs.data());
        std::memcpy(data.data() + at + 8, pairs.data(), pairs.size() * 4);
        at += 8 + 8 * std::size_t(n);
    }
}

void set_box(std::int32_t* five, int left, int top, int right, int bottom) {
    const std::int32_t v[10] = {left, top, right, top, right, bottom, left, bottom, left, top};
    std::memcpy(five, v, sizeof v);
}

RECT frame_bounds(const ImplantState& s) {
    POINT frame[5];
    points_in(s.frame, 5, frame);
    RECT r;
    GetPolygonBounds(frame, 5, &r);
    return r;
}

// The box's top-left corner in image space.
POINT box_origin(const ImplantState& s) {
    // Uses the upright size even for a turned implant, whose frame points may then be negative or
    // exceed the width.
    return POINT{s.centre_x - s.width / 2, s.centre_y - s.height / 2};
}

} // namespace

// False has two forms: a short block leaves `out` untouched, while numbers out of reach have
// already been copied into it.
bool ReadImplantState(std::span<const std::uint8_t> state, ImplantState* out) {
    if (state.size() < sizeof(ImplantState)) return false;
    std::memcpy(out, state.data(), sizeof *out);
    return workable(*out);
}

void WriteImplantState(std::span<std::uint8_t> state, const ImplantState& in) {
    if (state.size() >= sizeof in) std::memcpy(state.data(), &in, sizeof in);
}

// The order matters: the head must be in place before the model is copied behind it, and the copy
// must come before the scaling, which needs points in design units and would scale them again on a
// second call.
bool MakeImplantState(int key, COLORREF colour, int x, int y, int diameter, int length, int width,
                      int height, int physicalWidth, int physicalHeight, ImplantBytes* state) {
    int pw = physicalWidth, ph = physicalHeight;
    // The physical size is turned to match the image: for an image of 2000 x 1000 and a size of
    // 300 x 400, 400 becomes the width.
    if ((width > height && pw < ph) || (width < height && pw > ph)) std::swap(pw, ph);
    if (pw <= 0) pw = 1;
    if (ph <= 0) ph = 1;
    state->assign(annotation::kImplantStateSize, 0);
    ImplantState s{};
    s.model_key = -1;
    s.format = 1;
    s.centre_x = x;
    s.centre_y = y;
    s.length = length;
    s.diameter = diameter;
    // Pixels are size times image pixels over physical size: a diameter of 40 in an image 1000
    // pixels wide and 500 units across gives 80. The product is formed in 64 bits so that it
    // cannot overflow.
    s.width = static_cast<std::int32_t>(std::int64_t(diameter) * width / pw);
    s.height = static_cast<std::int32_t>(std::int64_t(length) * height / ph);
    s.color = colour;
    if (!workable(s)) return false;
    WriteImplantState(*state, s);
    if (!CopyModelToImplant(key, state)) return false;
    ScaleImplant(*state);
    return true;
}

bool NewImplantObject(HWND pane, int key, COLORREF colour, int x, int y, int diameter, int length,
                      ImplantBytes* state) {
    int pw = 0, ph = 0;
    const int ok = WritePaneRecord(pane, [&](RadioInfo& r) {
        // If this fails, both sizes stay 0 and no implant is made.
        if (!EnsurePhysicalSize(&r)) return;
        pw = r.physical_width;
        ph = r.physical_height;
    });
    if (!ok || (pw == 0 && ph == 0)) return false;
    int w = 0, h = 0;
    if (!ReadPaneRecord(pane, [&](const RadioInfo& r) { return GetWorkingImageSize(r, &w, &h); }))
        return false;
    return MakeImplantState(key, colour, x, y, diameter, length, w, h, pw, ph, state);
}

bool CopyModelToImplant(int key, ImplantBytes* state) {
    HGLOBAL model = FindImplantModel(key);
    if (!model || state->size() < sizeof(ImplantState)) return false;
    annotation::LockedBlock block(model);
    if (!block || block.size() < sizeof(ImplantModelHead)) return false;
    ImplantModelHead head;
    std::memcpy(&head, block.data(), sizeof head);
    const std::span<const std::uint8_t> polygons(block.data() + sizeof head, block.size() - sizeof head);
    const ImplantPolygonWalk walk = WalkImplantPolygons(polygons, head.polygon_count);
    // The head is saved before assign wipes the block, so position, size, colour and angle survive
    // while the polygons are replaced.
    ImplantState s;
    ReadImplantState(*state, &s);
    state->assign(annotation::kImplantStateSize + walk.bytes, 0);
    std::memcpy(state->data() + kImplantPolygonsAt, polygons.data(), walk.bytes);
    s.data_size = static_cast<std::int32_t>(state->size());
    s.polygon_count = walk.polygons;
    s.design_width = head.design_width;
    s.design_height = head.design_height;
    // The key asked for is stored even when FindImplantModel fell back on another model, so a
    // later turn looks up the same key again.
    s.model_key = key;
    WriteImplantState(*state, s);
    return true;
}

void ScaleImplant(std::span<std::uint8_t> state) {
    ImplantState s;
    if (!ReadImplantState(state, &s)) return;
    const RECT from{0, 0, s.design_width, s.design_height}, to{0, 0, s.width, s.height};
    each_polygon(state, s.polygon_count,
                 [&](POINT* points, int n) { ScalePointsToRect(points, n, &from, &to); });
    set_box(s.frame, 0, 0, s.width, s.height);
    // The grip is the lower third: for a height of 200 it runs from y 134 to 200.
    set_box(s.grip, 0, s.height - s.height / 3, s.width, s.height);
    WriteImplantState(state, s);
}

// Takes the angle from the head, so it must be set there first. Starting from the model each time
// keeps rounding from adding up over many turns. The work is done on a copy that replaces the
// state only at the end, so a failed lookup leaves the implant as it was.
void RotateImplant(ImplantBytes* state) {
    ImplantState s;
    if (!ReadImplantState(*state, &s)) return;
    ImplantBytes fresh = *state;
    if (!CopyModelToImplant(s.model_key, &fresh)) return;
    ScaleImplant(fresh);
    ReadImplantState(fresh, &s);
    if (s.angle != 0) {
        const RECT b = frame_bounds(s);
        // The frame is still upright here, so half its bounds is its middle. Polygons, frame and
        // grip all turn about this one point and stay together.
        const int cx = (b.right - b.left) / 2, cy = (b.bottom - b.top) / 2;
        each_polygon(fresh, s.polygon_count,
                     [&](POINT* points, int n) { RotatePolygon(points, n, cx, cy, s.angle); });
        for (std::int32_t* five : {s.frame, s.grip}) {
            POINT p[5];
            points_in(five, 5, p);
            RotatePolygon(p, 5, cx, cy, s.angle);
            points_out(p, 5, five);
        }
        WriteImplantState(fresh, s);
    }
    *state = std::move(fresh);
}

int MoveImplant(std::span<std::uint8_t> state, int dx, int dy) {
    ImplantState s;
    if (!ReadImplantState(state, &s) || !within(dx) || !within(dy)) return 0;
    // Only the centre changes, since all points are relative to the box.
    s.centre_x += dx;
    s.centre_y += dy;
    WriteImplantState(state, s);
    return dx || dy ? 1 : 0;
}

// Only the low byte of the code counts, and codes not listed leave the point alone. Code 3 mirrors
// left to right: with width 100 and no offset, x 30 becomes 70.
void OrientBoxPoint(int code, int ox, int oy, int width, int height, POINT* point) {
    const LONG x = point->x, y = point->y, w = width, h = height;
    POINT r{x, y};
    switch (static_cast<std::uint8_t>(code)) {
    case 1: r = {y, h - x}; break;
    case 2: r = {w - x - ox, h - y - oy}; break;
    case 3: r = {w - x - ox, y}; break;
    case 4:
    case 5: r = {w - y - ox, x}; break;
    case 6:
    case 13:
    case 14:
    case 15: r = {w - y - ox, h - x - oy}; break;
    case 7:
    case 10:
    case 11:
    case 12: r = {y, x}; break;
    case 8:
    case 9: r = {x, h - y - oy}; break;
    default: break;
    }
    *point = r;
}

// Accepts just the codes for which OrientBoxPoint keeps x and y on their own axes; the refused
// codes from 1 to 15 swap them.
bool IsImplantOrientation(int code) {
    switch (code) {
    case 0:
    case 2:
    case 3:
    case 8:
    case 9: return true;
    default: return false;
    }
}

void OrientImplant(int code, std::span<std::uint8_t> state, int width, int height) {
    ImplantState s;
    if (!ReadImplantState(state, &s) || s.format > 100 || !within(width) || !within(height)) return;
    POINT centre{s.centre_x, s.centre_y};
    OrientBoxPoint(code, 0, 0, width, height, &centre);
    s.centre_x = centre.x;
    s.centre_y = centre.y;
    const RECT b = frame_bounds(s);
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    // The offset makes the middle of the upright box the mirror line. With a width of 20 and a
    // turned frame from x -10 to 30, bw is 40 and ox 20, so code 3 sends -10 to 30 and 30 to -10.
    const int ox = (bw - s.width) / 2 - b.left, oy = (bh - s.height) / 2 - b.top;
    auto map = [&](POINT* points, int n) {
        for (int i = 0; i < n; ++i) OrientBoxPoint(code, ox, oy, bw, bh, &points[i]);
    };
    for (std::int32_t* five : {s.frame, s.grip}) {
        POINT p[5];
        points_in(five, 5, p);
        map(p, 5);
        points_out(p, 5, five);
    }
    WriteImplantState(state, s);
    each_polygon(state, s.polygon_count, map);
}

int GetImplantBounds(std::span<const std::uint8_t> state, RECT* rect) {
    ImplantState s;
    if (!ReadImplantState(state, &s)) return 0;
    RECT r = frame_bounds(s);
    const POINT o = box_origin(s);
    OffsetRect(&r, o.x, o.y);
    *rect = r;
    return 1;
}

int ImplantFrameHit(std::span<const std::uint8_t> state, int x, int y) {
    ImplantState s;
    if (!ReadImplantState(state, &s)) return 0;
    const POINT o = box_origin(s);
    POINT frame[5], grip[5];
    points_in(s.frame, 5, frame);
    points_in(s.grip, 5, grip);
    OffsetPoints(frame, 5, o.x, o.y);
    OffsetPoints(grip, 5, o.x, o.y);
    // The grip counts only inside the frame: 0 is a miss, 1 the frame, 3 the grip.
    if (!IsPointInPolygon(frame, 5, x, y, nullptr)) return 0;
    return IsPointInPolygon(grip, 5, x, y, nullptr) ? 3 : 1;
}

int HitTestImplantFrame(HWND pane, std::span<const std::uint8_t> state, int x, int y) {
    // Without a working image nothing is hit. The point is passed on unchanged, so it must already
    // be in image space.
    const bool image = ReadPaneRecord(pane, [](const RadioInfo& r) { return r.working_image != 0; });
    return image ? ImplantFrameHit(state, x, y) : 0;
}

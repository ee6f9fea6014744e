/*
 * Keeps a radiograph's drawings as one global block of object handles behind
 * RadioInfo.annotations. A new object starts as a bare header from AddAnnotationObject; the text,
 * symbol and box creators then grow that last object and fill its body, while a stroke gains its
 * points one call at a time. Growing may move a block, so locks are closed first and the new
 * handle is written back: to the record for the list, to the list's last slot for an object.
 * Creators take displayed points and store them with the record's orientation undone.
 */
#include "annotation_list.h"

#include "implant_object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "annotation_blocks.h"
#include "annotation_bounds.h"
#include "annotation_mapping.h"
#include "annotation_state.h"
#include "locked_image.h"
#include "point_orientation.h"
#include "pane_geometry.h"
#include "record_lock.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"

using annotation::LockedBlock;
using annotation::ListView;
using annotation::ObjectView;

namespace {

// The stored count is clamped to the handles the block can hold, which keeps the offsets computed
// from it inside the block. A 12-byte block has room for (12 - 4) / 4 = 2 handles, so a stored 5
// reads as 2 and a negative count as 0.
std::int32_t read_count(const LockedBlock& list) {
    std::int32_t count = 0;
    if (list.size() >= 4) std::memcpy(&count, list.data(), 4);
    const auto room = static_cast<std::int32_t>(list.size() < 4 ? 0 : (list.size() - 4) / 4);
    return std::clamp(count, 0, room);
}

// The handle of the list's last object, 0 when none.
HGLOBAL last_object(const RadioInfo& record) {
    ListView list(HGLOBAL(record.annotations));
    return list.object(list.count());
}

// Slot i lies at byte 4 * i because the count takes the first four bytes, so the last object is at
// 4 * count. An empty list is left alone, since slot 0 would overwrite the count.
void replace_last_object(RadioInfo& record, HGLOBAL object) {
    LockedBlock list(HGLOBAL(record.annotations));
    const std::int32_t count = read_count(list);
    if (count < 1) return;
    const auto handle = static_cast<std::uint32_t>(object);
    std::memcpy(list.data() + 4 * count, &handle, 4);
}

// Grows the last object by `bytes` (zero-filled) and returns it with its
// old size (low 16 bits, as stored); 0 when it would pass the size cap or
// cannot be grown.
HGLOBAL grow_last_object(RadioInfo& record, std::uint32_t bytes, std::uint32_t* old_size) {
    HGLOBAL object = last_object(record);
    if (!object) return HGLOBAL();
    std::uint32_t size;
    {
        // This lock must end before GlobalReAlloc below, because a locked block cannot be moved to
        // a larger place.
        LockedBlock o(object);
        if (!o || o.size() < sizeof(AnnotationHeader)) return HGLOBAL();
        std::memcpy(&size, o.data(), 4);
    }
    size &= 0xFFFF;
    if (size < sizeof(AnnotationHeader) || size + bytes > annotation::kMaxObjectSize)
        return HGLOBAL();
    // On failure the old object stays valid and listed. On success its header still holds the old
    // size; the caller writes its data and then stores the new one.
    HGLOBAL grown = GlobalReAlloc(object, size + bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return HGLOBAL();
    if (grown != object) replace_last_object(record, grown);
    *old_size = size;
    return grown;
}


// Width and height are those of the working image, as GetWorkingImageSize gives them.
POINT to_stored(const RadioInfo& record, int width, int height, int x, int y) {
    const POINT displayed{x, y};
    POINT stored;
    UnorientPoint(record.orientation, width, height, &displayed, &stored);
    return stored;
}

void set_modified() {
    AnnotationTools.modified = 1;
}

} // namespace

// A top-down bitmap has a negative biHeight, hence the absolute value. Both outputs are written
// even when a zero size makes the result false.
bool GetWorkingImageSize(const RadioInfo& record, int* width, int* height) {
    LockedImage image(HGLOBAL(record.working_image));
    if (!image) return false;
    *width = image.header()->biWidth;
    *height = std::abs(image.header()->biHeight);
    return *width > 0 && *height > 0;
}

// The object is completed before the list is grown, so a failed allocation only has to free the
// object. The record receives the list handle at the very end, and the list then owns the object.
HGLOBAL AddAnnotationObject(RadioInfo& record) {
    HGLOBAL list = HGLOBAL(record.annotations);
    std::int32_t count = 0;
    if (list) {
        LockedBlock l(list);
        if (!l) return HGLOBAL();
        count = read_count(l);
    }
    HGLOBAL object = GlobalAlloc(GHND, sizeof(AnnotationHeader));
    if (!object) return HGLOBAL();
    {
        LockedBlock o(object);
        if (!o) {
            GlobalFree(object);
            return HGLOBAL();
        }
        AnnotationHeader h{};
        h.size = sizeof(AnnotationHeader);
        h.type = static_cast<std::uint16_t>(AnnotationTools.tool);
        h.pen_width = static_cast<std::uint16_t>(AnnotationTools.pen_width);
        h.color = AnnotationColor(AnnotationTools.colour);
        std::memcpy(o.data(), &h, sizeof h);
    }
    // Four bytes for the count and four for each handle: going from 2 objects to 3 needs 4 + 4 * 3
    // = 16 bytes, and the new handle goes to offset 12.
    const SIZE_T need = 4 + 4 * SIZE_T(count + 1);
    HGLOBAL grown =
        list ? GlobalReAlloc(list, need, GMEM_MOVEABLE | GMEM_ZEROINIT) : GlobalAlloc(GHND, need);
    if (!grown) {
        GlobalFree(object);
        return HGLOBAL();
    }
    LockedBlock l(grown);
    if (!l) {
        GlobalFree(object);
        if (!list) GlobalFree(grown);
        return HGLOBAL();
    }
    ++count;
    std::memcpy(l.data(), &count, 4);
    const auto handle = static_cast<std::uint32_t>(object);
    std::memcpy(l.data() + 4 * count, &handle, 4);
    record.annotations = static_cast<std::uint32_t>(grown);
    return grown;
}

// The point is written at the object's old end, then the count and size are brought up to date.
// The first point of a fresh 18-byte object lands at offset 18, and the object becomes 22 bytes
// with a count of 2.
int AppendAnnotationPoint(RadioInfo& record, int x, int y) {
    int w, h;
    if (!GetWorkingImageSize(record, &w, &h)) return 0;
    const POINT s = to_stored(record, w, h, x, y);
    std::uint32_t size;
    HGLOBAL object = grow_last_object(record, 4, &size);
    if (!object) return 0;
    LockedBlock o(object);
    if (!o) return 0;
    // Coordinates keep only their low 16 bits, unsigned.
    const AnnotationPoint p{static_cast<std::uint16_t>(s.x), static_cast<std::uint16_t>(s.y)};
    std::memcpy(o.data() + size, &p, 4);
    std::uint16_t count;
    std::memcpy(&count, o.data() + 16, 2);
    // The count is in 16-bit words, two to a point, and shares its field with kStrokeFlag, which
    // has to survive the addition.
    count = static_cast<std::uint16_t>((count & annotation::kStrokeFlag) |
                                       ((count + 2) & annotation::kStrokeCountMask));
    std::memcpy(o.data() + 16, &count, 2);
    const std::uint32_t new_size = size + 4;
    std::memcpy(o.data(), &new_size, 4);
    return 1;
}

int AppendPaneAnnotationPoint(HWND pane, int x, int y) {
    int ok = 0;
    WritePaneRecord(pane, [&](RadioInfo& r) { ok = AppendAnnotationPoint(r, x, y); });
    return ok;
}

int AddTextObject(HWND edit, int x, int y, RadioInfo& record) {
    const int length = GetWindowTextLength(edit);
    if (length <= 0) return 0;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    // GetWindowTextLength may report more characters than are copied, so the string is cut to what
    // GetWindowText returned.
    text.resize(static_cast<std::size_t>(GetWindowText(edit, text.data(), length + 1)));
    return AddTextString(text, x, y, record);
}

// The object holds the header, the position at offset 18, the text at 22 and a closing zero that
// the count includes. The text "ab" followed by two blanks keeps 2 characters, giving a count of 3
// and a size of 22 + 2 + 1 = 25. Texts past kMaxTextLength are cut before anything is allocated.
int AddTextString(std::string_view text, int x, int y, RadioInfo& record) {
    int w, h;
    if (text.empty() || !GetWorkingImageSize(record, &w, &h)) return 0;
    text = text.substr(0, std::min(text.size(), annotation::kMaxTextLength));
    if (!AddAnnotationObject(record)) return 0;
    std::uint32_t size;
    // Room for 4 bytes of position, the text and its closing zero, with one byte over. Trimming
    // comes later, so the block may stay larger than the size stored in its header.
    HGLOBAL object = grow_last_object(record, static_cast<std::uint32_t>(text.size() + 1 + 5), &size);
    if (!object) return 0;
    LockedBlock o(object);
    if (!o) return 0;
    const POINT s = to_stored(record, w, h, x, y);
    const AnnotationPoint at{static_cast<std::uint16_t>(s.x), static_cast<std::uint16_t>(s.y)};
    std::memcpy(o.data() + 18, &at, 4);
    // The unsigned cast in the loop matters: characters above 127 can be negative as plain char
    // and would be cut as if they were blanks.
    std::size_t kept = text.size();
    while (kept > 1 && static_cast<unsigned char>(text[kept - 1]) <= 32) --kept;
    std::memcpy(o.data() + 22, text.data(), kept);
    o.data()[22 + kept] = 0;
    const auto count = static_cast<std::uint16_t>(kept + 1);
    const auto new_size = static_cast<std::uint32_t>(22 + kept + 1);
    // The bytes are a text's whatever tool is current.
    const std::uint16_t type = annotation::kText;
    std::memcpy(o.data() + 4, &type, 2);
    std::memcpy(o.data() + 16, &count, 2);
    std::memcpy(o.data(), &new_size, 4);
    return 1;
}

// Both displayed corners are converted because a turned or mirrored image can make another corner
// the top left in stored space; the smaller coordinates become the origin. Width and height are
// stored as given, not turned with the corners.
int AddSymbolObject(int character, int x, int y, int width, int height, RadioInfo& record) {
    int w, h;
    if (!GetWorkingImageSize(record, &w, &h)) return 0;
    if (!AddAnnotationObject(record)) return 0;
    std::uint32_t size;
    HGLOBAL object = grow_last_object(record, 10, &size);
    if (!object) return 0;
    LockedBlock o(object);
    if (!o) return 0;
    const POINT a = to_stored(record, w, h, x, y);
    const POINT b = to_stored(record, w, h, x + width, y + height);
    AnnotationSymbolObject s;
    // Reading the object back first keeps the pen width and colour that AddAnnotationObject put in
    // the header.
    std::memcpy(&s, o.data(), sizeof s);
    s.header.size = sizeof s;
    s.header.type = annotation::kSymbol;
    // Five 16-bit words follow the header, the 10 bytes added above.
    s.header.count = 5;
    s.code = static_cast<std::uint16_t>(character & 0xFF);
    s.x = static_cast<std::uint16_t>(std::min(a.x, b.x));
    s.y = static_cast<std::uint16_t>(std::min(a.y, b.y));
    s.width = static_cast<std::uint16_t>(width);
    s.height = static_cast<std::uint16_t>(height);
    std::memcpy(o.data(), &s, sizeof s);
    return 1;
}

// The type stays what AddAnnotationObject took from the current tool. Corners are sorted after
// conversion, since undoing the orientation can swap them: stored corners (50, 10) and (20, 40)
// become left 20, top 10, right 50, bottom 40.
int AddBoxObject(int x1, int y1, int x2, int y2, RadioInfo& record) {
    int w, h;
    if (!GetWorkingImageSize(record, &w, &h)) return 0;
    if (!AddAnnotationObject(record)) return 0;
    std::uint32_t size;
    HGLOBAL object = grow_last_object(record, 8, &size);
    if (!object) return 0;
    LockedBlock o(object);
    if (!o) return 0;
    const POINT a = to_stored(record, w, h, x1, y1);
    const POINT b = to_stored(record, w, h, x2, y2);
    AnnotationBoxObject box;
    std::memcpy(&box, o.data(), sizeof box);
    box.header.size = sizeof box;
    box.header.count = 4;
    box.left = static_cast<std::uint16_t>(std::min(a.x, b.x));
    box.top = static_cast<std::uint16_t>(std::min(a.y, b.y));
    box.right = static_cast<std::uint16_t>(std::max(a.x, b.x));
    box.bottom = static_cast<std::uint16_t>(std::max(a.y, b.y));
    std::memcpy(o.data(), &box, sizeof box);
    return 1;
}

// Later objects move down one place, so an index held by a caller may mean another object
// afterwards. The lock is confined to the inner block because the list is freed or resized after
// it.
int RemoveAnnotationObject(RadioInfo& record, int index) {
    HGLOBAL list = HGLOBAL(record.annotations);
    if (!list || index < 1) return 0;
    std::int32_t count;
    {
        LockedBlock l(list);
        if (!l) return 0;
        count = read_count(l);
        if (index > count) return 0;
        std::uint32_t handle;
        std::memcpy(&handle, l.data() + 4 * index, 4);
        if (handle) GlobalFree(HGLOBAL(handle));
        // Closes the gap: removing object 2 of 4 moves the two handles at offsets 12 to 19 down to
        // offset 8.
        std::memmove(l.data() + 4 * index, l.data() + 4 * (index + 1),
                     4 * std::size_t(count - index));
        --count;
        std::memcpy(l.data(), &count, 4);
    }
    if (count == 0) {
        GlobalFree(list);
        record.annotations = 0;
        return 1;
    }
    // A failed shrink does no harm, as the old block stays valid and its lowered count hides the
    // spare slot.
    if (HGLOBAL shrunk = GlobalReAlloc(list, 4 + 4 * SIZE_T(count), GMEM_MOVEABLE))
        record.annotations = static_cast<std::uint32_t>(shrunk);
    return 1;
}

// Nothing is invalidated here; repainting the pane is left to the caller.
void DeleteAnnotationObject(int index, HWND pane) {
    int removed = 0;
    WritePaneRecord(pane, [&](RadioInfo& r) { removed = RemoveAnnotationObject(r, index); });
    if (removed) set_modified();
}

void DeleteAllAnnotations(HWND pane) {
    const int count = ReadPaneRecord(pane, [](const RadioInfo& r) {
        return ListView(HGLOBAL(r.annotations)).count();
    });
    // The bounds have to be taken while the objects still exist, so this loop runs before the list
    // is freed. The extra pixel on each side makes up for the edge lost when the rectangle is
    // clamped.
    for (int i = 1; i <= count; ++i) {
        RECT bounds;
        if (!GetAnnotationBounds(pane, i, &bounds)) continue;
        AnnotationRectToWindow(pane, &bounds);
        InflateRect(&bounds, 1, 1);
        InvalidateRect(pane, &bounds, TRUE);
    }
    WritePaneRecord(pane, [](RadioInfo& r) {
        FreeAnnotationList(HGLOBAL(r.annotations));
        r.annotations = 0;
    });
    // Set even when the pane had no drawings.
    set_modified();
}

// The record is not touched, so a caller must clear its own handle, as DeleteAllAnnotations does.
// The view is closed before the list block itself goes.
void FreeAnnotationList(HGLOBAL list) {
    if (!list) return;
    {
        ListView view(list);
        for (int i = 1; i <= view.count(); ++i)
            if (HGLOBAL object = view.object(i)) GlobalFree(object);
    }
    GlobalFree(list);
}

// The caller owns the result and releases it with FreeAnnotationList. Handles are gathered in a
// vector first, so that a failure halfway can free each object already copied.
HGLOBAL CopyAnnotationList(HGLOBAL list) {
    ListView from(list);
    if (!from) return HGLOBAL();
    const std::int32_t count = from.count();
    HGLOBAL copy = GlobalAlloc(GHND, 8 + 4 * SIZE_T(count));
    if (!copy) return HGLOBAL();
    std::vector<std::uint32_t> handles;
    for (int i = 1; i <= count; ++i) {
        LockedBlock object(from.object(i));
        std::uint32_t size = 0;
        if (object && object.size() >= 4) std::memcpy(&size, object.data(), 4);
        // A stored size larger than the block is cut to the block, which bounds the copy below.
        size = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(object.size()));
        // A missing or empty object still gets a zeroed header-sized block, so the copy has the
        // same count and the same indices as the source.
        HGLOBAL c = GlobalAlloc(GHND, size ? size : sizeof(AnnotationHeader));
        if (!c) {
            for (auto h : handles) GlobalFree(HGLOBAL(h));
            GlobalFree(copy);
            return HGLOBAL();
        }
        if (size) {
            LockedBlock target(c);
            if (target) std::memcpy(target.data(), object.data(), size);
        }
        handles.push_back(static_cast<std::uint32_t>(c));
    }
    LockedBlock target(copy);
    if (!target) {
        for (auto h : handles) GlobalFree(HGLOBAL(h));
        GlobalFree(copy);
        return HGLOBAL();
    }
    std::memcpy(target.data(), &count, 4);
    if (!handles.empty()) std::memcpy(target.data() + 4, handles.data(), 4 * handles.size());
    return copy;
}

// Changes the stored points themselves and leaves record.orientation alone. Objects that are
// missing, of an unknown type or refused by their accessor stay as they were.
void OrientAnnotationList(RadioInfo& record, int code) {
    int w, h;
    if (!GetWorkingImageSize(record, &w, &h)) return;
    auto orient = [&](std::uint16_t& x, std::uint16_t& y) {
        const POINT in{x, y};
        POINT out;
        OrientPoint(code, w, h, &in, &out);
        x = static_cast<std::uint16_t>(out.x);
        y = static_cast<std::uint16_t>(out.y);
    };
    ListView list(HGLOBAL(record.annotations));
    for (int i = 1; i <= list.count(); ++i) {
        ObjectView object(list.object(i));
        if (!object) continue;
        switch (object.header().type) {
        case annotation::kStroke:
            for (std::size_t p = 0; p < object.stroke_points(); ++p) {
                AnnotationPoint point = object.point(p);
                orient(point.x, point.y);
                object.set_point(p, point);
            }
            break;
        case annotation::kLine:
        case annotation::kRectangle:
        case annotation::kEllipse: {
            AnnotationBoxObject box;
            if (!object.box(&box)) break;
            // The corners are not sorted again, so left may end up greater than right. A line
            // needs its end points kept paired this way; for rectangles and ellipses the painter
            // sorts them.
            orient(box.left, box.top);
            orient(box.right, box.bottom);
            std::memcpy(object.data(), &box, sizeof box);
            break;
        }
        case annotation::kText: {
            AnnotationTextHead text;
            if (!object.text_head(&text)) break;
            orient(text.x, text.y);
            std::memcpy(object.data(), &text, sizeof text);
            break;
        }
        case annotation::kSymbol: {
            AnnotationSymbolObject s;
            if (!object.symbol(&s)) break;
            // The far corner is only needed to find the new top left; width and height keep their
            // values, so the symbol stays upright.
            const POINT a_in{s.x, s.y}, b_in{s.x + s.width, s.y + s.height};
            POINT a, b;
            OrientPoint(code, w, h, &a_in, &a);
            OrientPoint(code, w, h, &b_in, &b);
            s.x = static_cast<std::uint16_t>(std::min(a.x, b.x));
            s.y = static_cast<std::uint16_t>(std::min(a.y, b.y));
            std::memcpy(object.data(), &s, sizeof s);
            break;
        }
        case annotation::kImplant:
            // OrientImplant receives only the bytes after the header, and is not called when there
            // are none.
            if (object.length() > sizeof(AnnotationHeader))
                OrientImplant(code,
                              std::span<std::uint8_t>(object.data() + sizeof(AnnotationHeader),
                                                      object.length() - sizeof(AnnotationHeader)),
                              w, h);
            break;
        default:
            break;
        }
    }
}

int GetPaneOrientation(HWND pane) {
    return ReadPaneRecord(pane, [](const RadioInfo& r) { return int(r.orientation); });
}

/*
 * Turns clicks and pointer moves on a pane into implants that are created, moved or turned in the
 * pane's annotation list. ImplantClick either appends an object for PlaceImplant to fill or, for
 * an object that already has data, ends up in BeginImplantDrag; DragImplant then follows the
 * pointer until EndImplantDrag. These drag steps share g_drag, so DragImplant does nothing until a
 * drag has begun. A state is copied out of its object, changed, and written back by store_state.
 * Objects hold the stored image's orientation while points arrive in the displayed one, so one of
 * the two is converted before they are compared.
 */
#include "implant_placing.h"

#include <cstring>

#include "annotation_blocks.h"
#include "annotation_list.h"
#include "annotation_state.h"
#include "implant_object.h"
#include "implant_window.h"
#include "pane_geometry.h"
#include "pane_tools.h"
#include "plane_geometry.h"
#include "record_lock.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"

namespace {

// The object is held by handle for the whole drag. The grab is the pointer's offset from the
// implant's centre in stored-image space, so the implant does not jump to the pointer when a move
// begins.
struct ImplantDrag {
    int active = 0;
    int rotate = 0;
    HGLOBAL object{};
    POINT grab{};
};

ImplantDrag g_drag;

// How far the redrawn areas reach beyond the outline: the pen and a margin.
constexpr int kRedrawMargin = 1 + 2;

struct PaneImage {
    HGLOBAL list{};
    int code = 0, width = 0, height = 0;
};

bool pane_image(HWND pane, PaneImage* out) {
    return ReadPaneRecord(pane, [&](const RadioInfo& r) {
        out->list = HGLOBAL(r.annotations);
        out->code = r.orientation;
        return GetWorkingImageSize(r, &out->width, &out->height);
    });
}

// The implant state of an object, bounded by its size and block; empty for
// another type or an implant without its data.
ImplantBytes implant_state(HGLOBAL object) {
    annotation::ObjectView view(object);
    if (!view || view.header().type != annotation::kImplant || view.length() <= sizeof(AnnotationHeader))
        return {};
    return ImplantBytes(view.data() + sizeof(AnnotationHeader), view.data() + view.length());
}

// Writes a state back into its object, growing the object when the state
// grew; false (the object as it was) when it cannot grow.
bool store_state(HGLOBAL object, const ImplantBytes& state) {
    // The header is not part of the state, so its size is added here and the copy below starts
    // behind it.
    const std::size_t size = sizeof(AnnotationHeader) + state.size();
    if (size > annotation::kMaxObjectSize) return false;
    // The block is grown before it is locked, because a moveable block may change its address. It
    // is not shrunk for a smaller state; only the size field goes down.
    if (GlobalSize(object) < size) {
        if (!GlobalReAlloc(object, size, GMEM_MOVEABLE | GMEM_ZEROINIT)) return false;
    }
    annotation::LockedBlock block(object);
    if (!block || block.size() < size) return false;
    std::memcpy(block.data() + sizeof(AnnotationHeader), state.data(), state.size());
    const std::uint32_t size32 = static_cast<std::uint32_t>(size);
    // The size is the header's first field, and implant_state relies on it to find the end of the
    // data.
    std::memcpy(block.data(), &size32, 4);
    return true;
}

HGLOBAL object_at(HWND pane, int index) {
    return ReadPaneRecord(pane, [&](const RadioInfo& r) {
        annotation::ListView view(HGLOBAL(r.annotations));
        return view.object(index);
    });
}

// The implant's outline in the window, widened for redrawing.
bool window_area(HWND pane, const PaneImage& image, ImplantBytes state, RECT* area) {
    // The state was passed by value, so turning it to the displayed orientation leaves the
    // caller's bytes in stored form.
    OrientImplant(image.code, state, image.width, image.height);
    RECT r;
    if (!GetImplantBounds(state, &r)) return false;
    ImageToWindowRect(pane, image.width, image.height, &r);
    InflateRect(&r, kRedrawMargin, kRedrawMargin);
    *area = r;
    return true;
}

POINT stored_point(const PaneImage& image, int x, int y) {
    POINT p{x, y};
    // One call serves for displayed to stored as well, because the orientations allowed here (no
    // quarter turn) are their own inverse.
    OrientBoxPoint(image.code, 0, 0, image.width, image.height, &p);
    return p;
}

} // namespace

int ImplantHitIndex(HWND pane, int code, int x, int y) {
    if (!IsImplantOrientation(code)) return 0;
    PaneImage image;
    if (!pane_image(pane, &image)) return 0;
    annotation::ListView view(image.list);
    // The list is searched from index 1 up, so where implants overlap the lowest index wins.
    for (int i = 1; i <= view.count(); ++i) {
        ImplantBytes state = implant_state(view.object(i));
        if (state.empty()) continue;
        OrientImplant(code, state, image.width, image.height);
        if (HitTestImplantFrame(pane, state, x, y)) return i;
    }
    return 0;
}

void ImplantClick(HWND pane, int index, int x, int y) {
    const int code = GetPaneOrientation(pane);
    if (!IsImplantOrientation(code)) return;
    const bool added = index == 0;
    if (added) {
        HGLOBAL object{};
        WritePaneRecord(pane, [&](RadioInfo& r) {
            if (!AddAnnotationObject(r)) return;
            annotation::ListView view(HGLOBAL(r.annotations));
            index = view.count();
            object = view.object(index);
        });
        if (!object) return;
        annotation::LockedBlock block(object);
        if (!block || block.size() < sizeof(AnnotationHeader)) return;
        AnnotationHeader h{};
        // A size of the header alone marks an object without implant data; PlaceImplant takes it
        // as one still to be filled.
        h.size = sizeof h;
        h.type = annotation::kImplant;
        h.pen_width = 1;
        h.extra = AnnotationColor(AnnotationTools.colour);
        std::memcpy(block.data(), &h, sizeof h);
    }
    bool implant = false;
    {
        // The view is confined to this block so that it is gone before PlaceImplant, which may
        // reallocate the object.
        annotation::ObjectView view(object_at(pane, index));
        implant = view && view.header().type == annotation::kImplant;
    }
    if (implant && PlaceImplant(pane, code, x, y, index)) return;
    // Only an object appended by this click is taken back; an existing one stays when no drag
    // could begin on it.
    if (added) WritePaneRecord(pane, [&](RadioInfo& r) { RemoveAnnotationObject(r, index); });
}

// An object with data behind its header starts a drag, and a bare header gets a new implant from
// the sizes and model chosen in the implant window. Returns 0, with nothing stored, when a size is
// missing or the implant cannot be built.
int PlaceImplant(HWND pane, int code, int x, int y, int index) {
    HGLOBAL object = object_at(pane, index);
    if (!object) return 0;
    std::uint32_t size = 0;
    COLORREF colour = 0;
    {
        annotation::ObjectView view(object);
        if (!view) return 0;
        size = view.header().size;
        colour = view.header().extra;
    }
    if (size > sizeof(AnnotationHeader)) return BeginImplantDrag(pane, code, x, y, index);
    int length = 0, diameter = 0;
    if (!ReadImplantSizes(&length, &diameter)) return 0;
    ImplantBytes state;
    if (!NewImplantObject(pane, SelectedModelKey(), colour, x, y, diameter, length, &state)) return 0;
    PaneImage image;
    if (!pane_image(pane, &image)) return 0;
    // The implant was built around a point of the displayed image; this brings it to the stored
    // orientation before saving.
    OrientImplant(code, state, image.width, image.height);
    if (!store_state(object, state)) return 0;
    InvalidateRect(pane, nullptr, TRUE);
    return 1;
}

int BeginImplantDrag(HWND pane, int code, int x, int y, int index) {
    PaneImage image;
    if (!pane_image(pane, &image)) return 0;
    HGLOBAL object = object_at(pane, index);
    const ImplantBytes state = implant_state(object);
    ImplantState s;
    if (!ReadImplantState(state, &s)) return 0;
    const POINT p = stored_point(image, x, y);
    // State and point are both in stored space here, so the state needs no orienting for the test.
    const int hit = HitTestImplantFrame(pane, state, p.x, p.y);
    if (!hit) return 0;
    g_drag.rotate = hit == 3 ? 1 : 0;
    g_drag.grab = POINT{p.x - s.centre_x, p.y - s.centre_y};
    g_drag.object = object;
    g_drag.active = 1;
    // With the capture, pointer messages keep coming to the pane when the pointer leaves it.
    SetCapture(pane);
    return 1;
}

// Returns 1 whenever a drag is under way, even if this step could not be applied, and 0 when there
// is none.
int DragImplant(HWND pane, int code, int x, int y) {
    if (!IsImplantOrientation(code)) return 0;
    if (!ImplantDragActive()) return 0;
    PaneImage image;
    if (!pane_image(pane, &image)) return 1;
    ImplantBytes state = implant_state(g_drag.object);
    ImplantState s;
    if (!ReadImplantState(state, &s)) return 1;
    RECT before{}, after{};
    // The old outline has to be measured before the state changes, or its traces would stay on the
    // screen.
    const bool had_area = window_area(pane, image, state, &before);
    const POINT p = stored_point(image, x, y);
    if (g_drag.rotate) {
        // The angle is taken afresh from centre to pointer, and RotateImplant starts from the
        // model's outline, so rounding does not build up during a drag.
        s.angle = GetVectorAngle(s.centre_x, s.centre_y, p.x, p.y);
        WriteImplantState(state, s);
        RotateImplant(&state);
    } else {
        // With the centre at (200, 150) and a grab of (10, -5), a pointer at (260, 165) gives a
        // step of (50, 20).
        MoveImplant(state, p.x - g_drag.grab.x - s.centre_x, p.y - g_drag.grab.y - s.centre_y);
    }
    if (!store_state(g_drag.object, state)) return 1;
    if (had_area) InvalidateRect(pane, &before, TRUE);
    if (window_area(pane, image, state, &after)) InvalidateRect(pane, &after, TRUE);
    // Paints at once, so the implant keeps up with the pointer.
    UpdateWindow(pane);
    return 1;
}

int EndImplantDrag() {
    // Without a drag the capture is left alone, as it may belong to another tool.
    if (!g_drag.active) return 0;
    ReleaseCapture();
    g_drag = {};
    return 1;
}

int ImplantDragActive() {
    return g_drag.active && g_drag.object ? 1 : 0;
}

int HitTestImplant(HWND pane, int x, int y) {
    PaneImage image;
    if (!pane_image(pane, &image) || !IsImplantOrientation(image.code)) return 0;
    POINT p{x, y};
    // This takes a window point, unlike ImplantHitIndex, so it is mapped to the image first.
    WindowToImagePoint(pane, image.width, image.height, &p);
    annotation::ListView view(image.list);
    for (int i = 1; i <= view.count(); ++i) {
        ImplantBytes state = implant_state(view.object(i));
        if (state.empty()) continue;
        OrientImplant(image.code, state, image.width, image.height);
        const int hit = HitTestImplantFrame(pane, state, p.x, p.y);
        if (!hit) continue;
        // The grip shows the sideways arrows, the rest of the frame the move cursor.
        SetCursor(LoadCursor(HINSTANCE(), hit == 3 ? IDC_SIZEWE : IDC_SIZEALL));
        return 1;
    }
    return 0;
}

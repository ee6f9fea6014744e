/*
 * Converts points and rectangles between a pane's window and the image shown in it. Each
 * conversion first settles the area the image occupies, either the small-image frame or the client
 * area, and then whether coordinates are scaled to that area or shifted by the scroll bars.
 * Without a valid image size the arguments are left unchanged.
 */
#include "annotation_mapping.h"

#include <algorithm>

#include "pane_geometry.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

bool fit() {
    return Context && Context->fitToPane;
}

struct Mapping {
    int image_width = 0, image_height = 0;
    RECT area{}; // where the image lies in the window
    bool skin = false;
};

// The image size stays 0 if GetPaneImageSize does not fill it in, which is why callers test it
// before dividing.
Mapping pane_mapping(HWND pane) {
    Mapping m;
    GetPaneImageSize(pane, &m.image_width, &m.image_height);
    m.skin = IsSmallImageInFrame(m.image_width);
    if (m.skin)
        m.area = Context->smallImageFrame;
    else
        GetClientRect(pane, &m.area);
    return m;
}

// Multiplies before dividing, in 64 bits, so neither precision nor range is lost: 100 on a
// 400-pixel image in a 200-pixel area gives 100 * 200 / 400 = 50. The image size must not be 0
// when scaled.
LONG to_window(LONG v, int area_size, int image_size, LONG scroll, bool scaled) {
    if (scaled) return static_cast<LONG>(static_cast<long long>(v) * area_size / image_size);
    return v - scroll;
}

} // namespace

// The reverse of to_window: in a 200-pixel area showing a 400-pixel image, 50 becomes 50 * 400 /
// 200 = 100. The frame's origin comes off before scaling, whereas a client area starts at 0.
void WindowToAnnotationPoint(HWND pane, POINT* point) {
    const Mapping m = pane_mapping(pane);
    if (m.image_width <= 0 || m.image_height <= 0) return;
    const int aw = m.area.right - m.area.left, ah = m.area.bottom - m.area.top;
    long long x = point->x, y = point->y;
    if (m.skin) {
        x -= m.area.left;
        y -= m.area.top;
    }
    if (m.skin || fit()) {
        if (aw <= 0 || ah <= 0) return;
        x = x * m.image_width / aw;
        y = y * m.image_height / ah;
    } else {
        x += GetScrollPos(pane, SB_HORZ);
        y += GetScrollPos(pane, SB_VERT);
    }
    point->x = static_cast<LONG>(std::clamp<long long>(x, 0, m.image_width - 1));
    point->y = static_cast<LONG>(std::clamp<long long>(y, 0, m.image_height - 1));
}

// A point scrolled out of view lands on the area's edge: x 10 with a scroll position of 50 gives
// -40, clamped to 0.
void AnnotationPointToWindow(HWND pane, int areaWidth, int areaHeight, int imageWidth,
                             int imageHeight, POINT* point) {
    if (imageWidth <= 0 || imageHeight <= 0) return;
    const bool skin = IsSmallImageInFrame(imageWidth);
    RECT area{0, 0, areaWidth, areaHeight};
    if (skin) area = Context->smallImageFrame;
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    const bool scaled = skin || fit();
    LONG x = to_window(point->x, aw, imageWidth, GetScrollPos(pane, SB_HORZ), scaled);
    LONG y = to_window(point->y, ah, imageHeight, GetScrollPos(pane, SB_VERT), scaled);
    x += area.left;
    y += area.top;
    // The inner max keeps the upper limit from falling below the lower one in an empty area, which
    // std::clamp does not allow.
    point->x = std::clamp<LONG>(x, area.left, std::max(area.left, area.right - 1));
    point->y = std::clamp<LONG>(y, area.top, std::max(area.top, area.bottom - 1));
}

void DisplayedToWindowPoint(HWND pane, POINT* point) {
    RECT client{};
    GetClientRect(pane, &client);
    int w = 0, h = 0;
    GetPaneImageSize(pane, &w, &h);
    AnnotationPointToWindow(pane, client.right, client.bottom, w, h, point);
}

// Left and top are only raised, right and bottom only lowered. A rectangle wholly outside the area
// therefore comes out inverted instead of being squeezed onto the edge: 700 to 720 in a 640-pixel
// area becomes left 700, right 639.
void AnnotationRectToWindow(HWND pane, RECT* rect) {
    const Mapping m = pane_mapping(pane);
    if (m.image_width <= 0 || m.image_height <= 0) return;
    const int aw = m.area.right - m.area.left, ah = m.area.bottom - m.area.top;
    const bool scaled = m.skin || fit();
    const LONG sx = scaled ? 0 : GetScrollPos(pane, SB_HORZ);
    const LONG sy = scaled ? 0 : GetScrollPos(pane, SB_VERT);
    RECT r{to_window(rect->left, aw, m.image_width, sx, scaled) + m.area.left,
           to_window(rect->top, ah, m.image_height, sy, scaled) + m.area.top,
           to_window(rect->right, aw, m.image_width, sx, scaled) + m.area.left,
           to_window(rect->bottom, ah, m.image_height, sy, scaled) + m.area.top};
    r.left = std::max(r.left, m.area.left);
    r.top = std::max(r.top, m.area.top);
    r.right = std::min(r.right, m.area.right - 1);
    r.bottom = std::min(r.bottom, m.area.bottom - 1);
    *rect = r;
}

/*
 * Sums offsets along the parent links to turn rectangles kept in a parent's client coordinates
 * into screen ones, and answers questions of ancestry and visibility. The origins come first; the
 * screen rectangles take their corner from them and add only a size. The coordinate walks stop at
 * the desktop, which adds no offset.
 */
#include "geometry.h"

namespace zw::win {

POINT client_origin(const Window* w) {
    POINT p{0, 0};
    for (const Window* x = w; x && x != desktop(); x = x->parent) {
        // A client area at 10 inside a parent whose client area starts at 100 gives 110.
        p.x += x->client.left;
        p.y += x->client.top;
    }
    return p;
}

POINT window_origin(const Window* w) {
    POINT p = w->parent && w->parent != desktop() ? client_origin(w->parent) : POINT{0, 0};
    return {p.x + w->rect.left, p.y + w->rect.top};
}

RECT window_rect_on_screen(const Window* w) {
    POINT o = window_origin(w);
    return {o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

RECT client_rect_on_screen(const Window* w) {
    POINT o = client_origin(w);
    return {o.x, o.y, o.x + (w->client.right - w->client.left),
            o.y + (w->client.bottom - w->client.top)};
}

RECT client_in_window(const Window* w) {
    return {w->client.left - w->rect.left, w->client.top - w->rect.top,
            w->client.right - w->rect.left, w->client.bottom - w->rect.top};
}

RECT client_area(const Window* w) {
    return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

Window* top_level_of(Window* w) {
    while (w && w->parent && w->parent != desktop()) w = w->parent;
    return w;
}

// A window is not its own descendant, since the walk starts at its parent.
bool is_descendant(const Window* ancestor, const Window* w) {
    for (const Window* x = w ? w->parent : nullptr; x; x = x->parent)
        if (x == ancestor) return true;
    return false;
}

bool really_visible(const Window* w) {
    for (const Window* x = w; x && x != desktop(); x = x->parent)
        if (!x->visible_flag()) return false;
    return w != nullptr;
}

} // namespace zw::win

/*
 * Keeps each parent's children list in z-order, front window first. Moves go through link_window,
 * which unlinks the window, works out a position and, under the desktop, forces that position to
 * the right side of the border between topmost and other windows. Raising owned windows and
 * repairing the band after a style change are both built on it, so they keep that border too.
 */
#include "window_tree.h"

#include <algorithm>

#include "window_table.h"

namespace zw::win {

namespace {

bool topmost(const Window* w) {
    return (w->ex_style & WS_EX_TOPMOST) != 0;
}

} // namespace

void unlink_window(Window* w) {
    if (!w->parent) return;
    auto& v = w->parent->children;
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
    w->parent = nullptr;
}

void link_window(Window* w, Window* parent, ZPlace place, Window* after) {
    // Must come before any position is worked out: with the window still in the list, the indexes
    // below would be off by one or it would be listed twice.
    unlink_window(w);
    w->parent = parent;
    auto& v = parent->children;
    std::size_t pos = 0;
    switch (place) {
    case ZPlace::Top:
        pos = 0;
        break;
    case ZPlace::Bottom:
        pos = v.size();
        break;
    case ZPlace::After: {
        auto it = std::find(v.begin(), v.end(), after);
        // When `after` is not among the children the window goes to the front.
        pos = it == v.end() ? 0 : static_cast<std::size_t>(it - v.begin()) + 1;
        break;
    }
    }
    if (parent == desktop()) {
        // The topmost band comes first.
        std::size_t band_end = 0;
        while (band_end < v.size() && topmost(v[band_end])) ++band_end;
        // With two topmost windows and two others, band_end is 2: an ordinary window asked to the
        // top lands at 2 instead of 0, and a topmost one asked to the bottom at 2 instead of 4.
        if (topmost(w))
            pos = std::min(pos, band_end);
        else
            pos = std::max(pos, band_end);
    }
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), w);
}

std::vector<Window*> owned_windows(const Window* owner) {
    std::vector<Window*> out;
    for (Window* c : desktop()->children)
        if (c->owner == owner) out.push_back(c);
    return out;
}

namespace {

void raise_owned(const Window* owner, int depth) {
    // A chain of owners never loops back; the bound only guards against it.
    if (depth > 64) return;
    // A copy, because link_window changes the desktop's list during the loop.
    std::vector<Window*> owned = owned_windows(owner);
    // Runs from back to front, as each window raised lands before the last one: for A above B, B
    // goes first, then A, and A is above B again. The recursion follows the raise, so that a
    // window's own popups end up above it.
    for (auto o = owned.rbegin(); o != owned.rend(); ++o) {
        if ((*o)->visible_flag()) link_window(*o, desktop(), ZPlace::Top);
        raise_owned(*o, depth + 1);
    }
}

} // namespace

void raise_owned_windows(const Window* owner) {
    raise_owned(owner, 0);
}

void fix_topmost_band(Window* w) {
    if (w->parent != desktop()) return;
    // Top means the front of the window's own band here, since link_window limits the position by
    // the new style.
    link_window(w, desktop(), ZPlace::Top);
}

} // namespace zw::win

/*
 * Works out frame sizes that keep the client area's proportions, as plain arithmetic on the values
 * passed in. Both resize functions take the non-client part off an outer size, scale the rest by
 * the ratio and add the non-client part of the other side. Which side follows depends on what
 * changed and on the edge being dragged.
 */
#include "frame_geometry.h"

namespace retoucher {

namespace {

DWORD u(LONG v) {
    return static_cast<DWORD>(v);
}

// Height from width and width from height, on the outer sizes.
DWORD height_for(DWORD width, SIZE nc, Ratio r) {
    // Multiplying before dividing truncates only once. Width 408, non-client 8 by 27 and ratio
    // 640:480 give 400 * 480 / 640 + 27 = 327.
    return (width - u(nc.cx)) * r.height / r.width + u(nc.cy);
}
DWORD width_for(DWORD height, SIZE nc, Ratio r) {
    return (height - u(nc.cy)) * r.width / r.height + u(nc.cx);
}

} // namespace

Ratio FrameRatio(LONG clientWidth, LONG clientHeight) {
    // Both sides of the ratio serve as divisors, so neither may be 0.
    if (clientWidth == 0 || clientHeight == 0) return {640, 480};
    return {u(clientWidth), u(clientHeight)};
}

SIZE FrameClientSize(const RECT& imageRect, LONG imageWidth, LONG imageHeight, int frameX,
                     int frameY, int caption) {
    const LONG width = imageRect.right - imageRect.left - 2 * frameX;
    const LONG height = imageRect.bottom - imageRect.top - 2 * frameY - caption;
    if (width < 1 || height < 1) return {imageWidth, imageHeight};
    return {width, height};
}

void KeepRatioWhileSizing(RECT& proposed, SIZE current, SIZE nonClient, Ratio ratio,
                          bool fromTopOrBottom) {
    const DWORD w = u(proposed.right - proposed.left), h = u(proposed.bottom - proposed.top);
    const DWORD w0 = u(current.cx), h0 = u(current.cy);
    const bool width_changed = w != w0, height_changed = h != h0;
    const auto set_bottom = [&] {
        proposed.bottom = static_cast<LONG>(u(proposed.top) + height_for(w, nonClient, ratio));
    };
    const auto set_right = [&] {
        proposed.right = static_cast<LONG>(u(proposed.left) + width_for(h, nonClient, ratio));
    };
    // When both sides changed, height leads for a top or bottom drag and width leads otherwise.
    // Left and top stay as proposed; only right or bottom is moved.
    if (fromTopOrBottom) {
        if (!height_changed && width_changed) set_bottom();
        if (height_changed) set_right();
    } else {
        if (!width_changed && height_changed) set_right();
        if (width_changed) set_bottom();
    }
}

void KeepRatioOnPosChange(int& cx, int& cy, SIZE current, SIZE nonClient, Ratio ratio,
                          bool fromTopOrBottom, SIZE screen) {
    DWORD w = u(cx), h = u(cy);
    const DWORD w0 = u(current.cx), h0 = u(current.cy);
    if (fromTopOrBottom) {
        if (w != w0)
            h = height_for(w, nonClient, ratio);
        else if (h != h0)
            w = width_for(h, nonClient, ratio);
    } else {
        if (h != h0)
            w = width_for(h, nonClient, ratio);
        else if (w != w0)
            h = height_for(w, nonClient, ratio);
    }
    // Each cut recomputes the other side. At ratio 1:1 without borders, 1500 by 1500 on a 1280 by
    // 1024 screen becomes 1280 by 1280, then 1024 by 1024.
    if (w > u(screen.cx)) {
        w = u(screen.cx);
        h = height_for(w, nonClient, ratio);
    }
    if (h > u(screen.cy)) {
        h = u(screen.cy);
        w = width_for(h, nonClient, ratio);
    }
    cx = static_cast<int>(w);
    cy = static_cast<int>(h);
}

} // namespace retoucher

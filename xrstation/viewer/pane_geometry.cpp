// Image sizes and the mappings between a pane's window coordinates and its
// image's pixels.
#include "pane_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "acquisition.h"
#include "locked_image.h"
#include "pane_props.h"
#include "store_globals.h"
#include "win/input.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

int PanoramicComparison = 0;

namespace {

// Both sizes are zeroed first, so a failed lock yields 0 x 0, which the callers take as no image.
// The height is made positive because a top-down DIB stores it negative.
void dib_size(HGLOBAL dib, int* width, int* height) {
    *width = *height = 0;
    LockedImage image(dib);
    if (!image) return;
    *width = image.header()->biWidth;
    *height = std::abs(image.header()->biHeight);
}

int mode() {
    return Context ? Context->displayMode : 0;
}

bool fit() {
    return Context && Context->fitToPane;
}

// The area the image is mapped onto: the small image's frame, else the
// client rectangle.
RECT mapping_area(HWND pane, int imageWidth) {
    // Context needs no test here: IsSmallImageInFrame is false without one.
    if (IsSmallImageInFrame(imageWidth)) return Context->smallImageFrame;
    RECT client{};
    GetClientRect(pane, &client);
    return client;
}

} // namespace

bool IsSmallImageInFrame(int imageWidth) {
    return Context && Context->displayMode == display_mode::kSingle &&
           imageWidth <= kSmallImageWidth;
}

// The first matching rule wins. An acquired size counts only when both sides exceed 260, so 300 x
// 200 falls through. An acquired width of 160 is tested before the sensor type: with SensorType 8
// it still gives 384 x 480, not 560 x 416. Each path yields a positive size.
void GetDefaultImageSize(int* width, int* height) {
    const int w = Context ? Context->acquiredWidth : 0;
    const int h = Context ? Context->acquiredHeight : 0;
    auto answer = [&](int aw, int ah) {
        *width = aw;
        *height = ah;
    };
    if (w > kSmallImageWidth && h > kSmallImageWidth) return answer(w, h);
    if (PanoramicComparison && mode() == display_mode::kComparison) return answer(2505, 1536);
    if (w == 160) return answer(384, 480);
    switch (SensorType) {
    case 8:
        return answer(560, 416);
    case 7:
    case 10:
        return answer(456, 684);
    case 12:
    case 15:
        return answer(528, 816);
    case 13:
        return answer(400, 720);
    default:
        return answer(384, 480);
    }
}

// A pending acquired image takes precedence over the pane's own record. An unreadable or empty
// image is replaced by the default size, so the results are above zero and can be divided by.
int GetPaneImageSize(HWND pane, int* width, int* height) {
    if (AcquiredImagePending && Context && Context->acquiredDib)
        dib_size(Context->acquiredDib, width, height);
    else
        dib_size(GetPaneDib(pane), width, height);
    if (*width <= 0 || *height <= 0) GetDefaultImageSize(width, height);
    return 1;
}

// A small image shown in its frame is always stretched to the frame, so
// both directions map through the frame's size, whatever the fit setting.
void ImageToWindowPoint(HWND pane, int imageWidth, int imageHeight, POINT* point) {
    if (imageWidth <= 0 || imageHeight <= 0) return;
    const RECT area = mapping_area(pane, imageWidth);
    if (IsSmallImageInFrame(imageWidth)) {
        // Multiplying before dividing keeps the precision of integer arithmetic. With a frame from
        // 40 to 340 and an image 200 wide, x = 100 becomes 100 * 300 / 200 + 40 = 190.
        point->x = point->x * (area.right - area.left) / imageWidth + area.left;
        point->y = point->y * (area.bottom - area.top) / imageHeight + area.top;
    } else if (fit()) {
        // A client rectangle starts at 0, so its right and bottom are already its width and
        // height.
        point->x = point->x * area.right / imageWidth;
        point->y = point->y * area.bottom / imageHeight;
    } else {
        // At real size one image pixel is one window pixel, so the scroll position is the whole
        // difference; a point scrolled out of view comes out negative.
        point->x -= GetScrollPos(pane, SB_HORZ);
        point->y -= GetScrollPos(pane, SB_VERT);
    }
}

// Reverses ImageToWindowPoint: the frame's origin comes off before scaling, so 190 in a frame from
// 40 to 340 gives 150 * 200 / 300 = 100. Integer division can lose a pixel on a round trip. An
// empty area, as in a minimised window, leaves the point unchanged.
void WindowToImagePoint(HWND pane, int imageWidth, int imageHeight, POINT* point) {
    const RECT area = mapping_area(pane, imageWidth);
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (IsSmallImageInFrame(imageWidth)) {
        if (width <= 0 || height <= 0) return;
        point->x = (point->x - area.left) * imageWidth / width;
        point->y = (point->y - area.top) * imageHeight / height;
    } else if (fit()) {
        if (width <= 0 || height <= 0) return;
        point->x = point->x * imageWidth / width;
        point->y = point->y * imageHeight / height;
    } else {
        point->x += GetScrollPos(pane, SB_HORZ);
        point->y += GetScrollPos(pane, SB_VERT);
    }
}

// The two corners are mapped independently and not reordered, so a rectangle drawn from right to
// left stays reversed.
void ImageToWindowRect(HWND pane, int imageWidth, int imageHeight, RECT* rect) {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ImageToWindowPoint(pane, imageWidth, imageHeight, &a);
    ImageToWindowPoint(pane, imageWidth, imageHeight, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void WindowToImageRect(HWND pane, int imageWidth, int imageHeight, RECT* rect) {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    WindowToImagePoint(pane, imageWidth, imageHeight, &a);
    WindowToImagePoint(pane, imageWidth, imageHeight, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

namespace {

struct BarState {
    int min = 0, max = 0, pos = 0;
};

BarState bar_state(HWND window, int bar) {
    BarState s;
    GetScrollRange(window, bar, &s.min, &s.max);
    s.pos = GetScrollPos(window, bar);
    return s;
}

} // namespace

namespace {

// The client size, the image size and both bars; false when the client
// area or the image is empty.
struct ScrollFrame {
    int cw, ch, w, h;
    BarState hs, vs;
};
// On false the bar fields have not been read and the sizes may be zero, so callers must leave
// before dividing by them.
bool scroll_frame(HWND pane, HGLOBAL dib, ScrollFrame& f) {
    RECT client{};
    GetClientRect(pane, &client);
    f.cw = client.right;
    f.ch = client.bottom;
    dib_size(dib, &f.w, &f.h);
    if (f.cw <= 0 || f.ch <= 0 || f.w <= 0 || f.h <= 0) return false;
    f.hs = bar_state(pane, SB_HORZ);
    f.vs = bar_state(pane, SB_VERT);
    return true;
}

} // namespace

// The length an image axis covers on the pane: fitted, the client plus the
// bar's range (the client, the range being 0); at real size the image's own
// length, also when it is smaller than the pane (the pane does not stretch
// it) or when a bar shown since narrows the client the range was set for.
int shown_length(int client, const BarState& bar, int image) {
    return fit() ? client + bar.max - bar.min : image;
}

// Scales to the shown length, then takes off the scroll position. For an 800 pixel image at real
// size scrolled by 200, x = 300 gives 800 * 300 / 800 - 200 = 100; fitted into a 400 pixel client
// it gives 150. The answer 0, 0 also stands for failure.
POINT ImageToScrolledWindowPoint(HWND pane, POINT point, HGLOBAL dib) {
    ScrollFrame f;
    if (!scroll_frame(pane, dib, f)) return POINT{0, 0};
    return POINT{shown_length(f.cw, f.hs, f.w) * point.x / f.w - f.hs.pos,
                 shown_length(f.ch, f.vs, f.h) * point.y / f.h - f.vs.pos};
}

POINT ScrolledWindowToImagePoint(HWND pane, POINT point, HGLOBAL dib) {
    ScrollFrame f;
    if (!scroll_frame(pane, dib, f)) return POINT{0, 0};
    const int across = shown_length(f.cw, f.hs, f.w), down = shown_length(f.ch, f.vs, f.h);
    // A bar's range enters the fitted length, so the divisor is checked again although client and
    // image are known to be positive.
    if (across <= 0 || down <= 0) return POINT{0, 0};
    return POINT{(point.x + f.hs.pos) * f.w / across, (point.y + f.vs.pos) * f.h / down};
}

// A span of 0 means the axis cannot scroll; CanPanPane and PanMove rely on this.
int GetScrollSpan(HWND window, int bar) {
    const BarState s = bar_state(window, bar);
    return s.max - s.min;
}

void InvalidatePane(HWND pane) {
    int w, h;
    GetPaneImageSize(pane, &w, &h);
    if (IsSmallImageInFrame(w)) {
        // The skin around the frame is repainted together with the small image.
        const RECT area = Context->skinArea;
        InvalidateRect(pane, &area, TRUE);
    } else {
        InvalidateRect(pane, nullptr, TRUE);
    }
}

bool GetPaneToolBound(HWND pane, RECT* bound, bool* small) {
    int w = 0, h = 0;
    GetPaneImageSize(pane, &w, &h);
    *small = IsSmallImageInFrame(w);
    if (*small) {
        *bound = Context->smallImageFrame;
        return true;
    }
    return GetClientRect(pane, bound) != FALSE;
}

POINT ClampIntoBound(POINT p, const RECT& r) {
    // Right and bottom are exclusive: in a bound from 0 to 300, x = 300 becomes 299. The inner
    // maximum keeps the upper limit from falling below the lower one in an empty bound, which
    // std::clamp does not allow.
    p.x = std::clamp<LONG>(p.x, r.left, std::max<LONG>(r.left, r.right - 1));
    p.y = std::clamp<LONG>(p.y, r.top, std::max<LONG>(r.top, r.bottom - 1));
    return p;
}

// Equal start points make the first move measure its distance from the press. The capture keeps
// moves and the release coming when the pointer leaves the pane.
void BeginPaneGesture(HWND pane, POINT point) {
    if (!Context) return;
    Context->mousePoint = point;
    Context->mouseLastPoint = point;
    SetCapture(pane);
    Context->mouseTracking = 1;
}

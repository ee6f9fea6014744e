// Painting a pane: its image through the application palette, the skin
// around a small image, the level bar, the overlays and the frame.
#include <algorithm>

#include "annotation_paint.h"
#include "app_palette.h"
#include "display_drawing.h"
#include "frame_drawing.h"
#include "image_pane.h"
#include "locked_image.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kPaletteAnnotationsBox = 320;
constexpr int kLevelBarHeight = 8;

// The part of the image to draw, in image pixels, with y counted up from the bottom row.
struct Source {
    int x, y, width, height;
};

// The range is narrower than that of a small image: one 230 pixels wide is drawn in the frame but
// gets no skin. Context must have been checked by the caller.
bool skin_wanted(int width) {
    return !Context->mouseTracking && width >= 80 && width <= 200 &&
           Context->displayMode == display_mode::kSingle &&
           !(Context->acquiredDib && Context->acquiredExtraOral);
}

void draw_image(HWND pane, HDC dc, HGLOBAL dib, int band, int contrast, int brightness, int flags,
                int gamma, int iw, int ih, const RECT& client) {
    const bool small = IsSmallImageInFrame(iw);
    // In single mode a small image is drawn here only while sensorOption is 0; the overlays
    // further down are painted either way.
    if (iw > kSmallImageWidth || Context->sensorOption == 0 ||
        Context->displayMode != display_mode::kSingle) {
        Source s{0, 0, iw, ih};
        RECT target = client;
        if (small) {
            target = Context->smallImageFrame;
        } else if (!Context->fitToPane) {
            const int cw = client.right, ch = client.bottom;
            s.x = GetScrollPos(pane, SB_HORZ);
            s.width = std::min(cw, iw);
            // The scroll position counts from the top but the source from the bottom. With 1000
            // rows, a client of 600 and a position of 100, y is 300, which covers rows 100 to 699
            // from the top. An image shorter than the pane would give a negative y, hence the
            // limit of 0.
            s.y = std::max(ih - GetScrollPos(pane, SB_VERT) - ch, 0);
            s.height = std::min(ch, ih);
            // An image smaller than the pane keeps its size and sits in the top left corner.
            target = RECT{0, 0, std::min(cw, iw), std::min(ch, ih)};
        }
        DrawImageDib(dc, band, contrast, brightness, flags, gamma, dib, s.x, s.y, s.width, s.height,
                     target.left, target.top, target.right - target.left,
                     target.bottom - target.top);
        if (Context->displayMode != display_mode::kBitewings)
            DrawLevelBar(dc, GetPaneLevel(pane), target.left, target.top,
                         target.right - target.left, kLevelBarHeight);
    }
    if (Context->displayMode == display_mode::kSingle && Context->fitToPane && ImplantSlicesOn)
        DrawImplantSlices(pane, dc);
    if (Context->displayMode != display_mode::kBitewings &&
        IsDlgButtonChecked(Context->paletteWindow, kPaletteAnnotationsBox) == BST_CHECKED)
        PaintPaneAnnotations(pane, dc);
    if (IsMeasureMode(pane)) {
        const RECT bound = small ? Context->smallImageFrame : client;
        DrawMeasurements(pane, dc, &bound, iw, ih);
    }
}

void draw_zoomed(HWND pane, HDC dc, HGLOBAL dib, int band, int contrast, int brightness, int flags,
                 int gamma, int iw, int ih, const RECT& client) {
    RECT image, window;
    GetZoomRect(pane, &image, 0);
    GetZoomRect(pane, &window, 1);
    const bool small = IsSmallImageInFrame(iw);
    int w = image.right - image.left, h = image.bottom - image.top;
    // A small image ignores the stored rectangle's size and shows half its width and height, which
    // fills the frame at twice the usual scale.
    if (small) {
        w = iw / 2;
        h = ih / 2;
    }
    // The stored rectangle is kept inside the image, whatever moved it.
    const int x = std::clamp<int>(image.left, 0, std::max(iw - 1, 0));
    // Turns the top edge into a distance from the bottom: with 1000 rows, top 200 and height 300,
    // y is 500.
    const int y = std::clamp<int>(ih - (image.top + h), 0, std::max(ih - 1, 0));
    // x is at most iw - 1, so at least one column remains and the limits stay in order; the same
    // holds for the rows. This relies on the caller passing a size above zero.
    w = std::clamp(w, 1, iw - x);
    h = std::clamp(h, 1, ih - y);
    const RECT target = small ? Context->smallImageFrame : client;
    DrawImageDib(dc, band, contrast, brightness, flags, gamma, dib, x, y, w, h, target.left,
                 target.top, target.right - target.left, target.bottom - target.top);
    if (!IsZoomFrameShown(pane)) return;
    HPEN pen = CreatePen(PS_DOT, 1, SharedGdi.colours[12]);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    DrawRectOutline(dc, window.left, window.top, window.right, window.bottom);
    // The pen has to be out of the device context before it is deleted, as GDI does not delete a
    // selected pen.
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}

} // namespace

void PaintImagePane(HWND pane, HDC dc, HGLOBAL dib, int contrast, int brightness, int flags,
                    int gamma, bool unzoomed) {
    if (!Context) return;
    const bool active = GetPaneProp(pane, pane_props::kActive) != 0;
    // The active pane uses band 0 whatever its flags. Another pane takes 1 when the lowest bit is
    // set, so flags 5 gives 1 and flags 4 gives 3.
    const int band = active ? 0 : (flags & 0x01) ? 1 : 3;
    SelectAppPalette(dc, active ? 0 : 3);
    RECT client;
    GetClientRect(pane, &client);
    int iw = 0, ih = 0;
    {
        // The lock object lives only for this block, and just the size is carried on. If the lock
        // fails the size stays 0 x 0 and a pane without a colour still gets its frame alone.
        LockedImage image(dib);
        if (image) {
            iw = image.header()->biWidth;
            ih = std::abs(image.header()->biHeight);
        }
    }
    // A colour still is stretched over the whole client area, without skin, zoom or overlays.
    if (GetPaneProp(pane, pane_props::kColourStill)) {
        DrawDibScaled(dc, dib, 0, 0, iw, ih, 0, 0, client.right, client.bottom);
    } else if (iw > 0 && ih > 0) {
        // Painted first so that the image lands on top of the skin.
        if (skin_wanted(iw)) PaintSmallImageSkin(dc);
        if (unzoomed || !IsZoomRectOn(pane))
            draw_image(pane, dc, dib, band, contrast, brightness, flags, gamma, iw, ih, client);
        else if (!Context->mouseTracking)
            draw_zoomed(pane, dc, dib, band, contrast, brightness, flags, gamma, iw, ih, client);
    }
    // Drawn after the image so that it stays visible; one is taken off because the client's right
    // and bottom edges are exclusive.
    const RECT frame{0, 0, client.right - 1, client.bottom - 1};
    DrawFrame3DPens(dc, &frame, kWhite, kGrey);
    if (active) {
        HGDIOBJ old = SelectSharedPen(dc, 10);
        DrawRectOutline(dc, 0, 0, client.right - 1, client.bottom - 1);
        SelectObject(dc, old);
    }
}

/*
 * Turns a button or mouse message into one step of the loupe. ShowLoupe sizes the lens square
 * around the cursor, maps it to a region of the active pane's image, has RenderLoupe draw that
 * region and hands the bitmap to MoveSprite. A press opens the drawing state that RenderLoupe
 * keeps between moves, and the release closes it. The small functions hold the geometry and need
 * no window, apart from LoupeFactor, which reads the shared Context.
 */
#include "loupe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "loupe_lens.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

bool reaches_outside(LONG iw, LONG ih, int left, int bottom, int w, int h) {
    return left < 0 || bottom < 0 || left + w > iw || bottom + h > ih;
}

} // namespace

int LoupeFactor() {
    if (!Context) return 6;
    if (Context->loupeFactor < 3 || Context->loupeFactor > 10) Context->loupeFactor = 6;
    return Context->loupeFactor;
}

int LoupeSide(int areaWidth, int areaHeight, bool smallInSkin, int factor) {
    if (factor < 3 || factor > 10) factor = 6;
    int s = std::max(0, std::min(areaWidth, areaHeight)) / factor;
    // Doubling comes before the evening step: an area of 1000 x 800 at factor 6 gives 133, then
    // 132, but 266 when doubled.
    if (smallInSkin) s *= 2;
    if (s % 2) --s;
    return s;
}

bool InsideLoupeDisc(int x, int y, int width, int height) {
    // The centre takes both sides but the radius only the width; a width of 133 gives r = 66, so
    // d2 may reach 65 * 65 = 4225.
    const std::int64_t dx = x - width / 2, dy = y - height / 2;
    const std::int64_t d2 = dx * dx + dy * dy;
    const std::int64_t r = width / 2;
    // The smallest n with n^2 >= d2 is below r exactly when d2 <= (r - 1)^2.
    return r >= 1 && d2 <= (r - 1) * (r - 1);
}

LoupeSource LoupeSourceRegion(int ix, int iy, int size, int imageWidth, int imageHeight) {
    LoupeSource s;
    s.size = size;
    s.left = ix - (size - 1) / 2;
    s.top = iy - (size - 1) / 2;
    // Storage rows count from the bottom: with height 500, top 34 and size 133 the region starts
    // at row 333 and ends at 465, which is image row 34.
    s.bottomRow = imageHeight - s.top - size;
    s.outside = s.left + size < 0 || imageHeight - s.top < 0 || s.left > imageWidth - 2 ||
                s.bottomRow > imageHeight - 2;
    s.partial = reaches_outside(imageWidth, imageHeight, s.left, s.bottomRow, size, size);
    return s;
}

void RemoveLoupe() {
    if (const HWND pane = GetActivePane()) InvalidateRect(pane, nullptr, FALSE);
}

int ShowLoupe(HWND pane, UINT message) {
    if (!Context) return 0;
    // Handled before the image is looked up, so a release ends the loupe even if the pane has lost
    // its image. EndLoupeDrawing first copies a picture still due onto the bitmap.
    if (message == WM_LBUTTONUP) {
        EndLoupeDrawing();
        return MoveSprite(pane, HBITMAP(), POINT{}, message);
    }
    const HWND active = GetActivePane();
    HGLOBAL list{};
    int index = 0;
    if (!active || !GetPaneRecord(active, &list, &index)) return 0;
    const HGLOBAL image = GetPaneDib(active);
    LONG iw = 0, ih = 0;
    WORD depth = 0;
    if (!image || !GetDibSize(image, &iw, &ih, &depth) || iw <= 0 || ih <= 0) return 0;

    const bool small_in_skin = iw <= kSmallImageWidth && Context->displayMode == display_mode::kSingle;
    RECT area{};
    if (small_in_skin)
        area = Context->skinArea;
    else
        GetClientRect(pane, &area);
    const int s = LoupeSide(area.right - area.left, area.bottom - area.top, small_in_skin,
                            LoupeFactor());
    if (s <= 0) return 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(pane, &cursor);
    const RECT square{cursor.x - s / 2, cursor.y - s / 2, cursor.x - s / 2 + s, cursor.y - s / 2 + s};

    // Unfitted, one image pixel fills one lens pixel. Fitted, the mapped corners set the size,
    // counting both ends: 200 to 239 gives 40 pixels, spread over s + 1.
    int size = s + 1;
    if (Context->fitToPane || small_in_skin) {
        POINT a{square.left, square.top}, b{square.right, square.bottom};
        WindowToImagePoint(pane, iw, ih, &a);
        WindowToImagePoint(pane, iw, ih, &b);
        size = b.x - a.x + 1;
    }
    POINT centre{square.left + s / 2, square.top + s / 2};
    WindowToImagePoint(pane, iw, ih, &centre);
    const LoupeSource source = LoupeSourceRegion(centre.x, centre.y, size, iw, ih);
    if (source.outside || size <= 0) {
        RemoveLoupe();
        return 0;
    }
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    if (gamma == 0) gamma = 100;
    // The band the pane itself draws in.
    const int kind = GetPaneProp(pane, pane_props::kActive) ? 0 : (flags & kFalseColourFlag) ? 1 : 3;
    if (message == WM_LBUTTONDOWN) {
        // A repaint still due (the viewer brought to the front by this very
        // press repaints its pane) is done first: coming after the lens it
        // would paint over it, and the save-under would miss it.
        UpdateWindow(pane);
        // From here RenderLoupe keeps its DC and tables between moves; without this call it drops
        // them after each picture.
        BeginLoupeDrawing();
    }
    // A press renders with a DC of its own; the moves use the sprite's.
    const HDC sprite_dc = message == WM_MOUSEMOVE ? SpriteWindowDc(pane) : HDC();
    const HDC dc = sprite_dc ? sprite_dc : GetDC(pane);
    const HBITMAP lens = RenderLoupe(dc, kind, contrast, brightness, flags, gamma, image,
                                     source.left, source.bottomRow, size, size, s + 1, s + 1);
    // Only a DC obtained here by GetDC is released; the sprite's own stays for the next move.
    if (!sprite_dc) ReleaseDC(pane, dc);
    if (!lens) return 0;
    return MoveSprite(pane, lens, POINT{square.left, square.top}, message);
}

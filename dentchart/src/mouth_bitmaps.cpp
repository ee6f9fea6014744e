/*
 * Loads the mouth pictures into the shared library state, composes them, and copies areas of them
 * to a DC. The ensure functions all go through the same loader, so asking for one picture loads
 * the others and tries the composition too. Chart areas are scaled to bitmap pixels first, then
 * copied through a temporary memory DC.
 */
#include "mouth_bitmaps.h"

#include "chart_geometry.h"
#include "library_state.h"
#include "win/user.h"

namespace dentchart {
namespace {

// A failed load leaves the slot null, so the next call tries again.
void load_if_missing(HBITMAP& slot, int id) {
    if (!slot) slot = LoadBitmap(library_state().instance, MAKEINTRESOURCE(id));
}

// A null or unreadable bitmap gives all zeros, which makes every area scaled by it empty.
BITMAP bitmap_info(HBITMAP picture) {
    BITMAP info{};
    if (!picture || GetObject(picture, sizeof info, &info) == 0) info = BITMAP{};
    return info;
}

} // namespace

void load_mouth_bitmaps() {
    LibraryState& s = library_state();
    load_if_missing(s.teeth, kTeethBitmap);
    load_if_missing(s.mask, kMaskBitmap);
    load_if_missing(s.gums, kGumsBitmap);
    // A missing source picture is not recorded as a failure; composing simply waits until all
    // three are there.
    if (s.mouth || s.mouth_failed || !s.teeth || !s.mask || !s.gums) return;
    s.mouth = compose_mouth_picture(s.teeth, s.mask, s.gums);
    s.mouth_failed = s.mouth == nullptr;
}

bool ensure_teeth_bitmap() {
    load_mouth_bitmaps();
    return library_state().teeth != nullptr;
}

bool ensure_mask_bitmap() {
    load_mouth_bitmaps();
    return library_state().mask != nullptr;
}

bool ensure_gums_bitmap() {
    load_mouth_bitmaps();
    return library_state().gums != nullptr;
}

HBITMAP compose_mouth_picture(HBITMAP teeth, HBITMAP mask, HBITMAP gums) {
    const BITMAP size = bitmap_info(teeth);
    if (size.bmWidth <= 0 || size.bmHeight <= 0) return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP composed = CreateCompatibleBitmap(screen, size.bmWidth, size.bmHeight);
    {
        // This scope ends the memory DCs before the screen DC is released, and takes the composed
        // bitmap out of its DC before the caller gets it.
        MemoryDc target(screen);
        MemoryDc source(screen);
        if (composed && target && source) {
            target.select(composed);
            // The white of the mask keeps the gums and its black clears holes for the teeth; the
            // OR then fills the holes. Another order would mix gum colour into the teeth.
            const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT};
            const HBITMAP layers[] = {gums, mask, teeth};
            for (int i = 0; i < 3; ++i) {
                source.select(layers[i]);
                BitBlt(target, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, rops[i]);
            }
        } else if (composed) {
            DeleteObject(composed);
            composed = nullptr;
        }
    }
    ReleaseDC(nullptr, screen);
    return composed;
}

int bitmap_x(int chart_x, HBITMAP picture) {
    // Multiplied before dividing to keep the fraction: x 100 on a 1024 wide picture gives 102400 /
    // 587 = 174.
    return chart_x * bitmap_info(picture).bmWidth / kFullWidth;
}
int bitmap_y(int chart_y, HBITMAP picture) {
    return chart_y * bitmap_info(picture).bmHeight / kFullHeight;
}

Area bitmap_area(const Area& chart, HBITMAP picture) {
    const BITMAP info = bitmap_info(picture);
    // Origin and size are truncated apart, so the far edge can fall a pixel short: at 1024 wide, x
    // 1 and width 1 end at pixel 2, while x 2 alone scales to 3.
    return {chart.x * info.bmWidth / kFullWidth, chart.y * info.bmHeight / kFullHeight,
            chart.width * info.bmWidth / kFullWidth, chart.height * info.bmHeight / kFullHeight};
}

bool realistic_depth(HDC dc) {
    return GetDeviceCaps(dc, BITSPIXEL) > 8;
}

MemoryDc::~MemoryDc() {
    if (!dc_) return;
    // A bitmap still selected into a DC cannot be deleted, so the caller's is taken out before the
    // DC goes.
    if (first_) SelectObject(dc_, first_);
    DeleteDC(dc_);
}

void MemoryDc::select(HBITMAP bitmap) {
    HGDIOBJ previous = SelectObject(dc_, bitmap);
    // Only the first select meets the DC's own bitmap; later ones return bitmaps of the caller.
    if (!first_) first_ = previous;
}

bool blit_picture(HDC dc, const Area& destination, HBITMAP picture, const Area& source, DWORD rop) {
    MemoryDc memory(dc);
    if (!memory || !picture) return false;
    memory.select(picture);
    const PixelStretch pixels(dc);
    return StretchBlt(dc, destination.x, destination.y, destination.width, destination.height,
                      memory, source.x, source.y, source.width, source.height, rop) != FALSE;
}

bool blit_masked(HDC dc, const Area& destination, HBITMAP picture, HBITMAP mask,
                 const Area& source) {
    MemoryDc memory(dc);
    if (!memory || !picture || !mask) return false;
    // A monochrome source takes these two colours for its 0 and 1 bits; others would tint the
    // destination in the AND.
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
    bool drawn;
    {
        const PixelStretch pixels(dc);
        memory.select(mask);
        drawn =
            StretchBlt(dc, destination.x, destination.y, destination.width, destination.height,
                       memory, source.x, source.y, source.width, source.height, SRCAND) != FALSE;
        memory.select(picture);
        // Skipped when the mask copy failed, as the OR would then blend the picture with the
        // background.
        drawn = drawn && StretchBlt(dc, destination.x, destination.y, destination.width,
                                    destination.height, memory, source.x, source.y, source.width,
                                    source.height, SRCPAINT) != FALSE;
    }
    SetBkColor(dc, background);
    SetTextColor(dc, text);
    return drawn;
}

} // namespace dentchart

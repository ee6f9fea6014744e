// Gradients drawn band by band, each band one solid brush.
#include "drawing.h"
#include "gradient_bands.h"
#include "library_state.h"
#include "win/gdi.h"

namespace uikit32 {

// Paints along one axis, from colour1 at the left or top, with each band spanning the full
// rectangle across the other axis. A null rectangle or one without length draws nothing.
void FillGradientRect(HDC dc, const RECT* rect, COLORREF colour1, COLORREF colour2, BOOL vertical) {
    if (!rect) return;
    int length = vertical ? rect->bottom - rect->top : rect->right - rect->left;
    if (length <= 0) return;
    int screen_bits = ScreenBitsPerPixel();
    // With 8 bits per pixel or fewer the caller's second colour is ignored and the gradient ends
    // in light grey.
    if (screen_bits <= 8) colour2 = 0xC0C0C0;
    GradientBands bands = PlanGradient(length, colour1, colour2);
    bool fill_rect = screen_bits > 8 && screen_bits < 24;
    COLORREF old_background = GetBkColor(dc);
    for (int k = 0; k < bands.count(); ++k) {
        RECT band = *rect;
        if (vertical) {
            band.top = rect->top + k * bands.band;
            band.bottom = band.top + bands.band;
        } else {
            band.left = rect->left + k * bands.band;
            band.right = band.left + bands.band;
        }
        // Bands wholly outside the clipping region are skipped before a brush is made for them.
        if (!RectVisible(dc, &band)) continue;
        COLORREF colour = bands.colour(k);
        HBRUSH brush = CreateSolidBrush(colour);
        if (fill_rect) {
            FillRect(dc, &band, brush);
        } else {
            SetBkColor(dc, colour);
            HGDIOBJ old = SelectObject(dc, brush);
            PatBlt(dc, band.left, band.top, band.right - band.left, band.bottom - band.top,
                   PATCOPY);
            // The brush has to be out of the DC before DeleteObject can free it.
            SelectObject(dc, old);
        }
        DeleteObject(brush);
    }
    if (!fill_rect) SetBkColor(dc, old_background);
}

} // namespace uikit32

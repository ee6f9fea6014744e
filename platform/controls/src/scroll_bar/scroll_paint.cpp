// Drawing a scroll bar: arrows, track and thumb in the classic look.
#include "scroll_bar_impl.h"

namespace zw::controls {

namespace {

// The 50% dither of the classic scroll bar track.
HBRUSH dither_brush() {
    // Built on the first call and kept from then on, so callers must not delete it.
    static HBRUSH brush = [] {
        const WORD rows[8] = {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
        HBRUSH b = CreatePatternBrush(bits);
        // The pattern brush does not depend on the bitmap after its creation, so the bitmap can go
        // at once.
        DeleteObject(bits);
        return b;
    }();
    return brush;
}

// A pressed page area is filled dark even when the caller supplies a brush; without a brush the
// dither is used. Empty pieces, such as the part before a thumb at the very start, are skipped.
void fill_track(HDC dc, const RECT& r, HBRUSH brush, bool pressed) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (pressed) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
        return;
    }
    if (brush) {
        FillRect(dc, &r, brush);
        return;
    }
    // A monochrome pattern brush takes its two colours from the DC's text and background colours
    // at the time of the fill. Both are put back afterwards because the DC belongs to the caller.
    COLORREF text = SetTextColor(dc, GetSysColor(COLOR_3DFACE));
    COLORREF back = SetBkColor(dc, GetSysColor(COLOR_3DHILIGHT));
    FillRect(dc, &r, dither_brush());
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

} // namespace

void draw_scroll_bar(HDC dc, const RECT& bar, bool vertical, const ScrollBarData& d, bool enabled,
                     ScrollPart pressed, HBRUSH track_brush) {
    ScrollLayout l = layout_scroll_bar(bar, vertical, d, enabled);
    bool all_off = !enabled || d.off || d.disabled == ESB_DISABLE_BOTH;
    // An arrow is also drawn inactive when there is nothing to scroll, though no ESB_DISABLE_* bit
    // is set then.
    bool up_off = all_off || (d.disabled & ESB_DISABLE_LTUP) || !d.scrollable();
    bool down_off = all_off || (d.disabled & ESB_DISABLE_RTDN) || !d.scrollable();
    UINT up = vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    UINT down = vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    RECT a = l.arrow_up, b = l.arrow_down;
    DrawFrameControl(dc, &a, DFC_SCROLL,
                     up | (up_off ? DFCS_INACTIVE : 0) | (pressed == ScrollPart::ArrowUp ? DFCS_PUSHED | DFCS_FLAT : 0));
    DrawFrameControl(dc, &b, DFC_SCROLL,
                     down | (down_off ? DFCS_INACTIVE : 0) |
                         (pressed == ScrollPart::ArrowDown ? DFCS_PUSHED | DFCS_FLAT : 0));
    if (!l.has_thumb) {
        // Never drawn pressed, as hit_test reports no page areas without a thumb.
        fill_track(dc, l.track, track_brush, false);
        return;
    }
    // The track is filled in two pieces around the thumb, so that the pressed side can darken
    // alone and the thumb's own pixels are painted just once.
    RECT before = l.track, after = l.track;
    if (vertical) {
        before.bottom = l.thumb.top;
        after.top = l.thumb.bottom;
    } else {
        before.right = l.thumb.left;
        after.left = l.thumb.right;
    }
    fill_track(dc, before, track_brush, pressed == ScrollPart::PageUp);
    fill_track(dc, after, track_brush, pressed == ScrollPart::PageDown);
    RECT thumb = l.thumb;
    DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
}

} // namespace zw::controls

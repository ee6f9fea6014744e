/*
 * Shows two implant slice positions over a fitted panoramic radiograph and lets the mouse change
 * them. Each slice has a centre, worked out from the record's exposure data and scaled to the
 * client width, and an offset stored in both millimetres and pixels. Drawing and mouse handling
 * start from the same geometry. A press on a cursor begins a drag that SliceMove follows and
 * SliceRelease ends, while a press elsewhere in a slice steps its offset by one millimetre. Both
 * kinds of change go through change_offsets, which writes the two units together and repaints.
 */
#include "implant_slices.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialog_items.h"
#include "measurements.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "record_lock.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/mul_div.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

// 1 or 2 while that slice is dragged, -1 for none. The arrays count from 0, so SliceMove subtracts
// one.
int DraggedSlice = -1;

namespace {

constexpr int kMarginY = 50; // the overlay keeps this far from the top and bottom
// Limits the offset to -10..10 mm, for steps and for drags.
constexpr int kMaxOffsetMm = 10;
constexpr int kYellow = 14, kTeal = 3, kRed = 12;

// Exposure data of a panoramic record, by offset.
constexpr int kProgram = 20, kLayout = 44, kStoredSlices = 62, kBoundaries = 64;

// Reads 16 bits at a byte offset; memcpy is used because the packed data need not be aligned.
int exposure_u16(const RadioInfo& r, int offset) {
    std::uint16_t v;
    std::memcpy(&v, r.exposure_data + offset, sizeof v);
    return v;
}
int boundary(const RadioInfo& r, int offset) {
    // Callers pass the offset within the exposure data, not a boundary's index: 66 reads bytes 66
    // and 67.
    return exposure_u16(r, kBoundaries + offset - 64);
}

bool is_implant_program(int program) {
    return program == 11 || program == 15 || program == 16;
}

// Widths and centres in client pixels, the first slice at index 0.
struct Geometry {
    int width[2], centre[2];
};

// The slices of the record in pane pixels for a client `cw` wide.
bool slice_geometry(const RadioInfo& r, int cw, int image_width, Geometry* g) {
    const int layout = exposure_u16(r, kLayout), stored = exposure_u16(r, kStoredSlices);
    // Rejects an image width that can't be divided by, and layouts the formulas below do not
    // cover.
    if (image_width <= 0 || (layout != 0 && layout != 1)) return false;
    // The product is formed in 64 bits so that it can't overflow. With a client of 800 and an
    // image of 1600, 16 becomes 8.
    auto scale = [&](int v) { return static_cast<int>(std::int64_t{v} * cw / image_width); };
    // Too few stored slices: the client is split in two around a gap. For a client of 800 and an
    // image of 1600 the gap is 8, the widths are 388 and 396, and the centres are 194 and 594.
    if (layout == 0 && stored < 2) {
        const int gap = scale(16);
        g->width[0] = (cw - gap) / 2 - gap;
        g->width[1] = (cw - gap) / 2;
        g->centre[0] = g->width[0] / 2;
        g->centre[1] = g->width[0] + gap + g->width[1] / 2;
        return true;
    }
    // Here the client is split into quarters, and the first and third are used: a client of 800
    // gives widths of 200 and centres at 100 and 500.
    if (layout == 1 && stored < 4) {
        g->width[0] = g->width[1] = cw / 4;
        g->centre[0] = g->width[0] / 2;
        g->centre[1] = g->width[0] + g->width[1] + g->width[1] / 2;
        return true;
    }
    // Boundaries come in pairs whose difference is a width. Layout 0 takes the second pair for its
    // second slice; layout 1 skips that pair and takes the third.
    const int w1 = boundary(r, 66) - boundary(r, 64);
    const int w2 =
        layout == 0 ? boundary(r, 70) - boundary(r, 68) : boundary(r, 74) - boundary(r, 72);
    // The second centre in image pixels, with 16 between neighbours. In layout 0, widths 700 and
    // 600 give 300 + 700 + 16 = 1016. In layout 1 the skipped slice and a second gap are added:
    // three widths of 300 give 300 + 150 + 300 + 32 = 782.
    const int c2 =
        layout == 0 ? w2 / 2 + w1 + 16 : boundary(r, 70) + w2 / 2 + w1 + 32 - boundary(r, 68);
    g->width[0] = scale(w1);
    g->width[1] = scale(w2);
    g->centre[0] = scale(w1 / 2);
    g->centre[1] = scale(c2);
    return true;
}

// Fails when the pane's image size, client area or record can't be had, or when slice_geometry
// rejects the record.
bool pane_geometry(HWND pane, Geometry* g, RECT* client) {
    int iw = 0, ih = 0;
    if (!GetPaneImageSize(pane, &iw, &ih) || !GetClientRect(pane, client)) return false;
    const int cw = client->right;
    return ReadPaneRecord(
               pane, [&](const RadioInfo& r) { return slice_geometry(r, cw, iw, g) ? 1 : 0; }) != 0;
}

// The pixel offset of a millimetre offset: mm * 10 * client width / physical width.
int pixels_of(int mm, int cw, int physical) {
    // The factor 10 turns millimetres into the tenths used for the physical width: 3 mm at a
    // client of 800 and a width of 1500 give 16 pixels. An unknown width gives 0.
    return physical > 0 ? static_cast<int>(std::int64_t{mm} * 10 * cw / physical) : 0;
}

// Runs `change` on the record's millimetre and pixel offsets with the
// record's physical width; the pane repaints.
template <class Change>
void change_offsets(HWND pane, Change change) {
    WritePaneRecord(pane, [&](RadioInfo& r) {
        const int physical = EnsurePhysicalSize(&r);
        // The packed record's fields are copied out, not pointed at.
        std::int32_t mm[2], px[2];
        std::memcpy(mm, r.slice_offset_mm, sizeof mm);
        std::memcpy(px, r.slice_cursor_px, sizeof px);
        change(mm, px, physical);
        std::memcpy(r.slice_offset_mm, mm, sizeof mm);
        std::memcpy(r.slice_cursor_px, px, sizeof px);
    });
    InvalidateRect(pane, nullptr, FALSE);
}

// A cursor's x: the slice centre plus its pixel offset, which comes with
// the record and may be anything.
int cursor_x(int centre, std::int32_t offset) {
    // The sum is made in 64 bits and held within 2^24 either way, which leaves room for the few
    // pixels added to x later without overflow.
    constexpr std::int64_t kLimit = std::int64_t{1} << 24;
    return static_cast<int>(std::clamp(std::int64_t{centre} + offset, -kLimit, kLimit));
}

void bar(HDC dc, int left, int top, int width, int height, int colour) {
    const RECT r{left, top, left + width, top + height};
    FillRect(dc, &r, SharedGdi.brushes[colour]);
}

} // namespace

int IsSingleFitMode() {
    return Context && Context->displayMode == display_mode::kSingle && Context->fitToPane ? 1 : 0;
}

// The slices exist only in the fitted single view, with the overlay switched on, for a panoramic
// record of programs 11, 15 or 16 with layout 0 or 1.
int HasImplantSlices(HWND pane) {
    if (!IsSingleFitMode() || !ImplantSlicesOn) return 0;
    return ReadPaneRecord(pane, [](const RadioInfo& r) {
        const int layout = exposure_u16(r, kLayout);
        return r.panoramic && is_implant_program(exposure_u16(r, kProgram)) &&
                       (layout == 0 || layout == 1)
                   ? 1
                   : 0;
    });
}

int GetImplantSliceGeometry(HWND pane, int* width1, int* width2, int* centre1, int* centre2) {
    Geometry g{};
    RECT client{};
    // On failure the four outputs are left untouched, so callers must check the result.
    if (!pane_geometry(pane, &g, &client)) return 0;
    *width1 = g.width[0];
    *width2 = g.width[1];
    *centre1 = g.centre[0];
    *centre2 = g.centre[1];
    return 1;
}

// Both rectangles are empty when there are no slices. PtInRect finds no point in an empty
// rectangle, so callers need no test of their own.
void SliceHandleRects(HWND pane, RECT* handle1, RECT* handle2) {
    *handle1 = *handle2 = RECT{};
    Geometry g{};
    RECT client{};
    if (!HasImplantSlices(pane) || !pane_geometry(pane, &g, &client)) return;
    int px[2]{};
    ReadPaneRecord(pane, [&](const RadioInfo& r) {
        std::memcpy(px, r.slice_cursor_px, sizeof px);
        return 1;
    });
    RECT* handles[2] = {handle1, handle2};
    for (int k = 0; k < 2; ++k) {
        // Five pixels wide, as the right edge is excluded: a cursor at 200 is caught from 198 to
        // 202. The handle covers the full client height, while the drawn cursor stops at the
        // margins.
        const int x = cursor_x(g.centre[k], px[k]);
        *handles[k] = RECT{x - 2, 0, x + 3, client.bottom};
    }
}

void DrawImplantSlices(HWND pane, HDC dc) {
    Geometry g{};
    RECT client{};
    if (!HasImplantSlices(pane) || !pane_geometry(pane, &g, &client)) return;
    // Copied out so that the drawing runs after the access to the record has ended.
    RadioInfo record{};
    if (!ReadPaneRecord(pane, [&](const RadioInfo& r) {
            record = r;
            return 1;
        }))
        return;
    const int height = client.bottom - 2 * kMarginY;
    // A client 100 pixels high or less has no room between the two margins.
    if (height <= 0) return;
    for (int k = 0; k < 2; ++k) {
        const int c = g.centre[k];
        // The cursor is drawn before the three-pixel centre line, so it is hidden beneath that
        // line while its offset is -1, 0 or 1 pixel.
        bar(dc, cursor_x(c, record.slice_cursor_px[k]), kMarginY, 1, height, kYellow);
        bar(dc, c - 1, kMarginY, 3, height, kTeal);
        // The plus stands near the right edge of the slice and the minus near the left. They are
        // only signs: SlicePress goes by the half of the slice that is pressed, not by their
        // outlines.
        const int plus_x = c + g.width[k] / 2 - 30;
        bar(dc, plus_x, kMarginY, 3, 22, kYellow);
        bar(dc, plus_x - 9, kMarginY + 9, 22, 3, kYellow);
        const int minus_x = k == 0 ? 10 : g.centre[1] - g.width[1] / 2 + 10;
        bar(dc, minus_x, kMarginY + 10, 20, 3, kYellow);
    }
    DrawSliceLabels(pane, dc, g.centre[0], g.centre[1], record);
}

void DrawSliceLabels(HWND, HDC dc, int centre1, int centre2, const RadioInfo& record) {
    // At 96 dots per inch nine points are 12 pixels; four times that is 48, so the limit of 30
    // applies and the characters are 12 wide.
    const int nine_points = MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    const int height = std::min(30, 4 * nine_points);
    HFONT font =
        CreateFont(height, height * 5 / 12, 0, 0, 800, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    HGDIOBJ old_font = SelectObject(dc, font);
    const int old_mode = SetMapMode(dc, MM_TEXT);
    const int old_bk = SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int centres[2] = {centre1, centre2};
    for (int k = 0; k < 2; ++k) {
        char text[16];
        // Even the longest 32-bit number with its sign and "mm" takes 13 characters, so the buffer
        // holds it with its terminator.
        const int n = std::snprintf(text, sizeof text, "%dmm", record.slice_offset_mm[k]);
        SIZE size{};
        GetTextExtentPoint32(dc, text, n, &size);
        const int left = std::max(1, static_cast<int>(centres[k] - size.cx / 2));
        // Subtracting the ascent puts the baseline at the margin, just above the bars.
        const int top = kMarginY - tm.tmAscent;
        RECT box{left, top, left + size.cx, top + size.cy};
        DrawShadowText(dc, text, n, &box, DT_SINGLELINE | DT_NOCLIP, kRed, 0);
    }
    SetBkMode(dc, old_bk);
    SetMapMode(dc, old_mode);
    // The old font goes back before the new one is deleted, since a font still selected into a
    // device context must not be deleted.
    SelectObject(dc, old_font);
    DeleteObject(font);
}

void SlicePress(HWND pane, POINT point) {
    if (!Context) return;
    Geometry g{};
    RECT client{};
    if (!pane_geometry(pane, &g, &client)) return;
    RECT handles[2];
    SliceHandleRects(pane, &handles[0], &handles[1]);
    const int x = point.x;
    const int c1 = g.centre[0], c2 = g.centre[1], half1 = g.width[0] / 2, half2 = g.width[1] / 2;
    if (PtInRect(&handles[0], point) || PtInRect(&handles[1], point)) {
        // The dragged slice is chosen by where x lies among the slices, not by which handle was
        // hit.
        if (x <= c1 + half1)
            DraggedSlice = 1;
        else if (std::abs(x - c2) <= half2)
            DraggedSlice = 2;
        else
            DraggedSlice = -1;
        // With the capture, moves keep arriving when the pointer leaves the pane.
        SetCapture(pane);
        Context->mouseTracking = 1;
        return;
    }
    // The left half of a slice steps by -1 and the right half, centre included, by +1. With centre
    // 194 and half width 194, x = 100 steps back and x = 300 forward. A press between the slices
    // does nothing.
    int slice = -1, step = 0;
    if (x < c1) {
        slice = 0, step = -1;
    } else if (x <= c1 + half1) {
        slice = 0, step = 1;
    } else if (x >= c2 - half2 && x < c2) {
        slice = 1, step = -1;
    } else if (x >= c2 && x <= c2 + half2) {
        slice = 1, step = 1;
    }
    if (slice < 0) return;
    const int cw = client.right;
    change_offsets(pane, [&](std::int32_t* mm, std::int32_t* px, int physical) {
        mm[slice] = std::clamp(mm[slice] + step, -kMaxOffsetMm, kMaxOffsetMm);
        // Worked out again from the millimetres instead of being increased, so rounding errors do
        // not add up over many steps.
        px[slice] = pixels_of(mm[slice], cw, physical);
    });
}

void SliceMove(HWND pane, POINT point) {
    if (!Context || !Context->mouseTracking || (DraggedSlice != 1 && DraggedSlice != 2)) return;
    Geometry g{};
    RECT client{};
    if (!pane_geometry(pane, &g, &client)) return;
    const int k = DraggedSlice - 1;
    const int offset = point.x - g.centre[k];
    // Beyond its own slice the cursor stays at the last offset taken; it does not jump to the
    // edge.
    if (std::abs(offset) > g.width[k] / 2) return;
    const int cw = client.right;
    if (cw <= 0) return;
    change_offsets(pane, [&](std::int32_t* mm, std::int32_t* px, int physical) {
        const std::int64_t tenths = std::int64_t{offset} * physical / cw;
        // Half a millimetre rounds away from zero.
        const std::int64_t whole = (tenths + (tenths < 0 ? -5 : 5)) / 10;
        mm[k] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(whole, -kMaxOffsetMm, kMaxOffsetMm));
        // The pointer's exact offset is kept unless the limit took effect. With client 800 and
        // width 1500, offset 50 gives 93 tenths, so 9 mm and 50 pixels. Offset 60 gives 11 mm,
        // which is cut to 10, and the cursor goes to 53.
        px[k] = mm[k] == whole ? offset : pixels_of(mm[k], cw, physical);
    });
}

// Ends the drag and repaints. The capture and the mouseTracking flag set by SlicePress are not
// undone here.
void SliceRelease(HWND pane) {
    DraggedSlice = -1;
    InvalidateRect(pane, nullptr, FALSE);
}

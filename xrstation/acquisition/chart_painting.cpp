// Painting of a chart window: the backdrop, every tooth's elements through
// the chart library, the frame and, in radiography mode, the image counts;
// through a back buffer of the client's size for the mouth chart.
#include <cstdint>

#include "acquisition.h"
#include "chart_library_calls.h"
#include "chart_state.h"
#include "frame_drawing.h"
#include "mouth_chart.h"
#include "pano_strip.h"
#include "radio_lists.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace {

// Index into SharedGdi.colours, used for the outline pen of a marked tooth.
constexpr int kGreen = 10;
constexpr COLORREF kBackdropLight = 0xDCDCE0;
constexpr COLORREF kBackdropDark = 0xC0C0C8;

// The chart's back buffer and the size it was made at. The second bitmap of
// the pair is never needed: the chart is drawn into one and copied.
HBITMAP BackBuffer;
// Stays 0 by 0 while there is no bitmap, so it can be read without checking BackBuffer.
SIZE BackBufferSize;

// The schematic backdrop on a rectangle in the DC's units.
void draw_backdrop(HDC dc, const RECT& rect) {
    // At 256 colours or fewer the gradient gives way to a plain button-face fill.
    if (GetScreenBitsPerPixel() <= 8) {
        FillRect(dc, &rect, SharedBrush(kButtonFace));
        return;
    }
    RECT upper = rect;
    // Light to dark down to the middle, then back to light. The lower half starts where the upper
    // one ends, so an odd height leaves no gap: 0 to 101 splits into 0-50 and 50-101.
    upper.bottom = rect.top + (rect.bottom - rect.top) / 2;
    RECT lower = rect;
    lower.top = upper.bottom;
    fill_rect_Vgradient(dc, &upper, kBackdropLight, kBackdropDark);
    fill_rect_Vgradient(dc, &lower, kBackdropDark, kBackdropLight);
}

// The backdrop on a DC in chart units over the client rectangle.
void draw_chart_backdrop(HDC dc, const RECT& client) {
    if (ChartSettings.flags & kChartSchematic) {
        RECT area = client;
        // Converts the client pixels to the DC's current units, so the chart mapping must already
        // be set when this runs.
        DPtoLP(dc, reinterpret_cast<POINT*>(&area), 2);
        draw_backdrop(dc, area);
    } else if (const ChartLibraryCalls* chart = ChartLibrary()) {
        chart->drawBackground(dc, FALSE);
    }
}

// The client rectangle shrunk by one framed white and grey, outlined in black.
void frame_client(HDC dc, const RECT& client) {
    // The frame is drawn in pixels, so mapping mode and origins are reset for it. RestoreDC gives
    // the caller its chart mapping back, which whatever is drawn after the frame still relies on.
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    DrawFrame3DPens(dc, &inner, kWhite, kGrey);
    HGDIOBJ old = SelectSharedPen(dc, kBlack);
    // The client's right and bottom lie one past the last pixel: a client 200 wide gets its right
    // edge at 199.
    DrawRectOutline(dc, client.left, client.top, client.right - 1, client.bottom - 1);
    SelectObject(dc, old);
    RestoreDC(dc, saved);
}

} // namespace

// Can be called with no buffer present. Handle and size are cleared together, so the next buffered
// paint makes a new bitmap.
void DeleteChartBackBuffers() {
    if (BackBuffer) DeleteObject(BackBuffer);
    BackBuffer = HBITMAP();
    BackBufferSize = SIZE{0, 0};
}

SIZE ChartBackBufferSize() {
    return BackBufferSize;
}

// Draws the tooth's records in list order. Nothing is drawn without the chart library, for a
// position outside the chart, or for a tooth whose list is empty.
void PaintChartTooth(HDC dc, int quadrant, int tooth, int cellSelected, int filter) {
    const ChartLibraryCalls* chart = ChartLibrary();
    if (!chart || !IsChartTooth(quadrant, tooth)) return;
    const int index = quadrant * 8 + tooth;
    const ChartElementList& list = ChartElements[index];
    if (!list.block || list.count == 0) return;
    const auto* elements = static_cast<const ChartElement*>(GlobalLock(list.block));
    if (!elements) return;
    // One pen per tooth, green while the tooth carries a press or drag mark and black otherwise;
    // it is in the DC before the library draws.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 0, SharedGdi.colours[ChartMarks[index] ? kGreen : kBlack]);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    const bool deciduous = ToothDeciduousOffset(quadrant, tooth) != 0;
    for (int i = 0; i < list.count; ++i) {
        const ChartElement& element = elements[i];
        // Record 0 is the tooth itself and is drawn even with state 0 or hidden set. Later records
        // are skipped in either case.
        if (i > 0 && (element.state == 0 || element.hidden)) continue;
        int state = element.state;
        // With filter -1 a flagged tooth has its base record drawn as state 2, whatever state is
        // stored; the list itself is not changed.
        if (i == 0 && filter == -1 && (ChartToothBytes[index] & kToothFlag)) state = 2;
        int detail = element.detail;
        // For state 2 the stored detail is replaced by the chart setting alone: 1 with
        // kChartNoAlveolus, else 0.
        if (state == 2) detail = (ChartSettings.flags & kChartNoAlveolus) ? 1 : 0;
        COLORREF colour = element.colour;
        // States 0 and 1 take the configured tooth or milk-tooth colour; other states keep the
        // colour of their record.
        if (state == 0 || state == 1)
            colour = deciduous ? ChartSettings.milkColour : ChartSettings.toothColour;
        auto draw = (ChartSettings.flags & kChartSchematic) ? chart->drawToothState
                                                            : chart->drawToothStateRealistic;
        draw(dc, quadrant, tooth, state, detail, colour, ChartViewWord, cellSelected);
    }
    // The pen has to leave the DC before it is deleted.
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    GlobalUnlock(list.block);
}

void PaintToothChart(HWND window, int useBackBuffer, int kind) {
    PAINTSTRUCT ps;
    HDC window_dc = BeginPaint(window, &ps);
    if (!window_dc) return;
    RECT client;
    GetClientRect(window, &client);
    // Only a direct chart window whose control id is 0 gets the -1 that makes PaintChartTooth
    // redraw flagged teeth as state 2.
    const int filter = (GetDlgCtrlID(window) == 0 && kind == kChartKindDirect) ? -1 : 0;

    // A strip item that paints itself needs only the frame. When PaintPanoStripItem returns 0, the
    // window goes on as an ordinary chart.
    if (kind == kChartKindPanoStrip && PaintPanoStripItem(window, window_dc)) {
        frame_client(window_dc, client);
        EndPaint(window, &ps);
        return;
    }

    HDC dc = window_dc;
    HDC memory = HDC();
    HGDIOBJ old_bitmap{};
    bool fresh = false;
    if (useBackBuffer) {
        // The bitmap is kept between paints and remade only when the client size has changed.
        if (!BackBuffer || BackBufferSize.cx != client.right ||
            BackBufferSize.cy != client.bottom) {
            DeleteChartBackBuffers();
            BackBuffer = CreateCompatibleBitmap(window_dc, client.right, client.bottom);
            if (BackBuffer) BackBufferSize = SIZE{client.right, client.bottom};
            fresh = true;
        }
        // Without a bitmap or a memory DC, dc stays the window's own and the chart is painted
        // straight to the screen.
        memory = BackBuffer ? CreateCompatibleDC(window_dc) : HDC();
        if (memory) {
            old_bitmap = SelectObject(memory, BackBuffer);
            dc = memory;
        }
    }

    const ChartLibraryCalls* chart = ChartLibrary();
    int saved = SaveDC(dc);
    // Comes before the backdrop and the teeth, which are both drawn in the units set here.
    if (chart) chart->setDCMapping(dc, &client);
    // A new back buffer holds nothing yet: it gets its backdrop too.
    if (ps.fErase || !memory || fresh) draw_chart_backdrop(dc, client);
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) PaintChartTooth(dc, q, t, 1, filter);
    frame_client(dc, client);
    if (AcquisitionModeOn && GetDlgCtrlID(window) == kMouthChartId) DrawToothImageCounts(dc);
    RestoreDC(dc, saved);

    if (memory) {
        // Both DCs are put in MM_TEXT so that the copy is pixel for pixel.
        int window_saved = SaveDC(window_dc);
        SetMapMode(window_dc, MM_TEXT);
        SetWindowOrgEx(window_dc, 0, 0, nullptr);
        SetViewportOrgEx(window_dc, 0, 0, nullptr);
        SetMapMode(memory, MM_TEXT);
        BitBlt(window_dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        RestoreDC(window_dc, window_saved);
        // Taking the bitmap out of the memory DC lets it outlive that DC and be selected again by
        // the next paint.
        SelectObject(memory, old_bitmap);
        DeleteDC(memory);
    }
    EndPaint(window, &ps);
}

void EraseChartBackground(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    int saved = SaveDC(dc);
    // Same order as in PaintToothChart: mapping first, then the backdrop that converts through it.
    if (const ChartLibraryCalls* chart = ChartLibrary()) chart->setDCMapping(dc, &client);
    draw_chart_backdrop(dc, client);
    RestoreDC(dc, saved);
}

void PaintToothChartDirect(HWND window) {
    PaintToothChart(window, 0, kChartKindDirect);
}

/*
 * Runs the window of the tooth chart, four quadrants of eight teeth, and turns mouse messages into
 * a selected tooth or a range. A press sets the anchor and toggles a mark, dragging marks the
 * teeth from the first one to the pointer, and the release clears the marks and settles on one
 * tooth. In acquisition mode a press opens the tooth's images instead of starting a drag. The
 * marks, the selection and the anchor are globals shared by all chart windows. Geometry and
 * invalidation come from the chart library; without it, hit tests find nothing.
 */
#include "mouth_chart.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "chart_library_calls.h"
#include "chart_state.h"
#include "language_code.h"
#include "pano_strip.h"
#include "program_state.h"
#include "tooth_numbering.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace {

// Key of the chart's kind property (an integer atom).
constexpr ATOM kKindProperty = 0x4B;

bool same(const ToothSelection& a, const ToothSelection& b) {
    return a.quadrant == b.quadrant && a.tooth == b.tooth;
}

// The selection must be a tooth of the chart, as nothing is checked here: an unset selection of
// -1, -1 would index before the table. Quadrant 3, tooth 5 is entry 29.
std::uint8_t& mark_of(const ToothSelection& s) {
    return ChartMarks[s.quadrant * 8 + s.tooth];
}

// Both parts count from zero, so quadrant 1, tooth 2 gives 23.
int fdi_of(const ToothSelection& s) {
    return (s.quadrant + 1) * 10 + s.tooth + 1;
}

// The inverse of fdi_of: 23 gives {1, 2}. The result can lie off the chart, as 20 gives tooth -1,
// so callers check it before use.
ToothSelection tooth_of_fdi(int number) {
    return {number / 10 - 1, number % 10 - 1};
}

int chart_kind(HWND window) {
    return ChartKind(window);
}

// The tooth's designation: Universal in the US English interface, else
// " n " with the FDI number (51-85 for a deciduous tooth).
std::string designation(const ToothSelection& s, const char* fdi_format) {
    char text[32];
    int offset = ToothDeciduousOffset(s.quadrant, s.tooth);
    if (IsUsEnglish()) {
        // The offset's tens digit moves the quadrant into the deciduous range: an offset of 40
        // turns quadrant 1 into 5.
        FormatToothNumber(s.quadrant + 1 + offset / 10, s.tooth + 1, text);
    } else {
        std::snprintf(text, sizeof text, fdi_format, fdi_of(s) + offset);
    }
    return text;
}

// The capture keeps the drag and the release coming when the pointer leaves the window. A press
// beside the teeth changes nothing and takes no capture.
void button_down(HWND window, int x, int y) {
    if (HitTestChart(window, x, y)) {
        ChartAnchor = SelectedTooth;
        std::uint8_t& mark = mark_of(SelectedTooth);
        mark = mark ? 0 : 1;
        InvalidateChartTooth(window, SelectedTooth.quadrant, SelectedTooth.tooth);
        SetCapture(window);
    }
    UpdateWindow(window);
}

// Redraws the range when the pointer reaches a tooth other than the anchor. HitTestChart writes
// its result into SelectedTooth, so the drag's first tooth is held in start and put back at the
// end.
void drag_step(HWND window, int x, int y) {
    const ChartLibraryCalls* chart = ChartLibrary();
    ToothSelection start = SelectedTooth;
    SelectedTooth = ChartAnchor;
    if (HitTestChart(window, x, y) && !same(SelectedTooth, ChartAnchor) && chart) {
        ToothSelection hit = SelectedTooth;
        if (start.quadrant == -1 && start.tooth == -1) start = hit;
        ChartAnchor = hit;
        if (IsChartTooth(start.quadrant, start.tooth)) {
            // Both ends count as already marked, so the walk between them cannot turn them into
            // added teeth.
            mark_of(start) = kMarkKept;
            mark_of(hit) = kMarkKept;
            int number = fdi_of(start);
            int last = fdi_of(hit);
            // The walk along the arch ends at the hit tooth; the count bounds
            // it should the library ever stop short of it.
            for (int steps = 0; number != last && steps < kChartTeeth; ++steps) {
                number = chart->nextToothNumber(number, last);
                ToothSelection reached = tooth_of_fdi(number);
                if (!IsChartTooth(reached.quadrant, reached.tooth)) break;
                std::uint8_t& mark = mark_of(reached);
                // A tooth marked by an earlier step is kept and needs no repaint; a new one is
                // added.
                mark = mark ? kMarkKept : kMarkAdded;
            }
        }
        // Settles the marks to 0 or 1. A plain 1 left here was not reached by this walk, so the
        // range shrinks when the pointer goes back: from 11 to 13 and then to 12, tooth 13 is
        // cleared and repainted.
        for (int q = 0; q < 4; ++q)
            for (int t = 0; t < 8; ++t) {
                std::uint8_t& mark = ChartMarks[q * 8 + t];
                if (!mark) continue;
                if (mark == kMarkAdded) {
                    mark = 1;
                    InvalidateChartTooth(window, q, t);
                } else if (mark == kMarkKept) {
                    mark = 1;
                } else {
                    mark = 0;
                    InvalidateChartTooth(window, q, t);
                }
            }
        // The hit tooth went through the sweep as kept, which does not repaint it, so it is
        // invalidated here.
        mark_of(hit) = 1;
        InvalidateChartTooth(window, hit.quadrant, hit.tooth);
        UpdateWindow(window);
    }
    SelectedTooth = start;
    ShowSelectedToothText(MainWindows.mouth, kSelectionRangeItem);
}

// A release beside the teeth leaves SelectedTooth at the drag's first tooth. Setting the anchor to
// the selection ends the range, so the text shows a single tooth.
void button_up(HWND window, int x, int y) {
    HitTestChart(window, x, y);
    if (ClearToothMarks(window)) UpdateWindow(window);
    ChartAnchor = SelectedTooth;
    ShowSelectedToothText(MainWindows.mouth, kSelectionRangeItem);
    // A release can arrive without a capture, for instance after a press that hit no tooth.
    if (GetCapture() == window) ReleaseCapture();
}

// A double click on the panoramic strip: radiography mode on, then the
// strip's entry into the viewer; 1 when it was opened.
int open_strip_entry(HWND window) {
    if (!AcquisitionModeOn) AcquisitionModeOn = EnterRadiographyMode(MainWindows.mouth);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return OpenPanoStripItem(window);
}

} // namespace

// The number itself is stored as the property's handle value, so there is nothing to free.
void SetChartKind(HWND window, int kind) {
    SetProp(window, MAKEINTATOM(kKindProperty), HANDLE(static_cast<std::uint32_t>(kind)));
}

int ChartKind(HWND window) {
    return static_cast<int>(GetProp(window, MAKEINTATOM(kKindProperty)).value);
}

void RemoveChartKind(HWND window) {
    RemoveProp(window, MAKEINTATOM(kKindProperty));
}

int RegisterMouthChartClass(int on) {
    if (!on) return UnregisterClass(kMouthChartClass, Modules.program) ? 1 : 0;
    WNDCLASS wc{};
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, which opens the strip's entry;
    // CS_OWNDC keeps the device context's settings between uses.
    wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MouthChartProc;
    wc.cbWndExtra = 30;
    wc.hInstance = Modules.program;
    if (Modules.bitmaps) wc.hCursor = LoadCursor(Modules.bitmaps, "doigt");
    // The arrow stands in when there is no bitmap module or it lacks the cursor.
    if (!wc.hCursor) wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kMouthChartClass;
    return RegisterClass(&wc) ? 1 : 0;
}

void SetToothMark(HWND window, int quadrant, int tooth, int value) {
    if (!IsChartTooth(quadrant, tooth)) return;
    ChartMarks[quadrant * 8 + tooth] = static_cast<std::uint8_t>(value);
    InvalidateChartTooth(window, quadrant, tooth);
}

// Returns 1 if a mark was cleared, which lets the caller skip the repaint otherwise.
int ClearToothMarks(HWND window) {
    int any = 0;
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t)
            if (ChartMarks[q * 8 + t]) {
                ChartMarks[q * 8 + t] = 0;
                InvalidateChartTooth(window, q, t);
                any = 1;
            }
    return any;
}

void InvalidateChartTooth(HWND window, int quadrant, int tooth) {
    if (!IsChartTooth(quadrant, tooth)) return;
    if (const ChartLibraryCalls* chart = ChartLibrary())
        chart->invalidateTooth(window, quadrant, tooth);
}

// On a miss SelectedTooth keeps its value, which button_up relies on.
int HitTestChart(HWND window, int x, int y) {
    const ChartLibraryCalls* chart = ChartLibrary();
    if (!chart) return 0;
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t)
            if (chart->toothHitTest(window, q, t, x, y)) {
                SelectedTooth = {q, t};
                return 1;
            }
    return 0;
}

void ShowSelectedToothText(HWND window, int item) {
    std::string text = IsChartTooth(SelectedTooth.quadrant, SelectedTooth.tooth)
                           ? designation(SelectedTooth, " %d ")
                           : std::string("  ");
    // Set before the anchor is appended: this item shows the selected tooth alone, the other the
    // range, such as " 11 - 13 ".
    if (MainWindows.mouth) SetDlgItemText(MainWindows.mouth, kSelectedToothItem, text.c_str());
    if (!same(ChartAnchor, SelectedTooth) && IsChartTooth(ChartAnchor.quadrant, ChartAnchor.tooth))
        text += designation(ChartAnchor, "- %d ");
    if (window) SetDlgItemText(window, item, text.c_str());
}

LRESULT MouthChartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // With the mouse captured the coordinates can be negative; the signed cast reads 65531 as -5.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_CREATE:
        SetChartKind(window, kChartKindMouth);
        if (const ChartLibraryCalls* chart = ChartLibrary()) chart->setWindowMapping(window);
        return 0;
    case WM_DESTROY:
        RemoveChartKind(window);
        return 0;
    case WM_SIZE:
        // The buffers go before the full repaint, so nothing drawn for the old size is reused.
        DeleteChartBackBuffers();
        if (const ChartLibraryCalls* chart = ChartLibrary()) chart->setWindowMapping(window);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        PaintToothChart(window, 1, chart_kind(window));
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_MOUSEMOVE:
        if ((wParam & (MK_LBUTTON | MK_RBUTTON)) && !AcquisitionModeOn) drag_step(window, x, y);
        return 0;
    case WM_RBUTTONDOWN:
        // Outside acquisition mode the right button marks teeth on either kind of chart; within
        // it, it acts like the left button.
        if (!AcquisitionModeOn) {
            button_down(window, x, y);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (chart_kind(window) != kChartKindPanoStrip) {
            // Runs first because it sets the SelectedTooth that the image window is opened for.
            button_down(window, x, y);
            if (AcquisitionModeOn)
                OpenToothImageWindow(SelectedTooth.quadrant, SelectedTooth.tooth, -1);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        button_up(window, x, y);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (chart_kind(window) == kChartKindPanoStrip) {
            // If no entry was opened, the double click is handled as a release.
            if (open_strip_entry(window)) return 0;
        }
        button_up(window, x, y);
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The tooth picker: a popup chart under a dialog's tooth field on which the
// user drags to a tooth and releases; the field shows the tooth and it
// becomes the selected tooth.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "acquisition.h"
#include "chart_library_calls.h"
#include "chart_state.h"
#include "dialog_utilities.h"
#include "language_code.h"
#include "local_loop.h"
#include "mouth_chart.h"
#include "mouth_window.h"
#include "program_state.h"
#include "tooth_numbering.h"
#include "win/dialog.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kToothField = 198;
constexpr int kSecondToothField = 106;
constexpr int kPickerBaseUnits = 50;

// Dialogs may carry the field under either id; the first one wins, and the result is null when
// neither exists.
HWND tooth_field(HWND dialog) {
    HWND field = GetDlgItem(dialog, kToothField);
    return field ? field : GetDlgItem(dialog, kSecondToothField);
}

// -1, -1 stands for no tooth under the mouse.
void set_hovered(int quadrant, int tooth) {
    if (!Context) return;
    Context->toothPickerQuadrant = static_cast<std::int16_t>(quadrant);
    Context->toothPickerTooth = static_cast<std::int16_t>(tooth);
}

// The context's handle fields are packed: read and written by value.
constexpr std::size_t kPickerField = offsetof(WorkstationContext, toothPickerWindow);

bool is_hovered(int quadrant, int tooth) {
    return Context && Context->toothPickerQuadrant == quadrant &&
           Context->toothPickerTooth == tooth;
}

void write_tooth(HWND picker, int quadrant, int tooth) {
    char text[8];
    ToothFieldText(quadrant, tooth, text);
    // The dialog is found as the picker's owner, which OpenToothPicker sets by creating the popup
    // with it.
    if (HWND field = tooth_field(GetWindow(picker, GW_OWNER))) SetWindowText(field, text);
}

} // namespace

void ToothFieldText(int quadrant, int tooth, char* out) {
    const int offset = IsChartTooth(quadrant, tooth) ? ToothDeciduousOffset(quadrant, tooth) : 0;
    // The tens of the deciduous offset shift the quadrant digit: quadrant 1, tooth 2 gives "23"
    // with offset 0 and "63" with offset 40. A negative part becomes a blank.
    out[0] = quadrant < 0 ? ' ' : static_cast<char>('1' + quadrant + offset / 10);
    out[1] = tooth < 0 ? ' ' : static_cast<char>('1' + tooth);
    out[2] = '\0';
    // Converted in place, and only for a complete tooth, as a blank digit has no tooth number to
    // convert.
    if (IsUsEnglish() && quadrant >= 0 && tooth >= 0) FormatToothText(out, out);
}

void TrackToothPicker(HWND picker, int x, int y, int commit) {
    RECT client{};
    GetClientRect(picker, &client);
    POINT p{x, y};
    // Outside the window the field goes back to the selected tooth, even on release, and nothing
    // is committed. Resetting the hovered tooth makes the next entry mark its tooth again.
    if (!PtInRect(&client, p)) {
        write_tooth(picker, SelectedTooth.quadrant, SelectedTooth.tooth);
        ClearToothMarks(picker);
        set_hovered(-1, -1);
        return;
    }
    const ChartLibraryCalls* chart = ChartLibrary();
    if (!chart) return;
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            // The first tooth hit ends the search. A point on the chart that hits none leaves the
            // mark, the field and the selection as they were.
            if (!chart->toothHitTest(picker, q, t, x, y)) continue;
            // Marks and field text change only when the mouse reaches another tooth, not on each
            // move within one.
            if (!is_hovered(q, t)) {
                ClearToothMarks(picker);
                SetToothMark(picker, q, t, 1);
                write_tooth(picker, q, t);
                set_hovered(q, t);
            }
            if (commit) {
                SelectedTooth = {q, t};
                ClearToothMarks(picker);
            }
            return;
        }
}

LRESULT ToothPickerProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    // Captured mouse positions can be negative, so the words are sign-extended: 0xFFFB is read as
    // -5, not 65531.
    const int x = static_cast<short>(LOWORD(lp));
    const int y = static_cast<short>(HIWORD(lp));
    switch (message) {
    case WM_CREATE:
        set_hovered(-1, -1);
        SetChartKind(window, 0);
        if (const ChartLibraryCalls* chart = ChartLibrary()) chart->setWindowMapping(window);
        SetFocus(window);
        SetCapture(window);
        return 0;
    case WM_SHOWWINDOW:
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_ERASEBKGND:
        EraseChartBackground(window, HDC(static_cast<std::uint32_t>(wp)));
        return 1;
    case WM_PAINT:
        PaintToothChart(window, 0, kChartKindMouth);
        if (const ChartLibraryCalls* chart = ChartLibrary()) chart->setWindowMapping(window);
        return 0;
    case WM_MOUSEMOVE:
        // Moves count only while the left button is held.
        if (wp & MK_LBUTTON) TrackToothPicker(window, x, y, 0);
        return 0;
    case WM_LBUTTONDOWN:
        TrackToothPicker(window, x, y, 0);
        return 0;
    case WM_LBUTTONUP:
        TrackToothPicker(window, x, y, 1);
        // Posted, so the window is destroyed by a later message, after this one has finished. A
        // release outside the chart closes it too.
        PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_RBUTTONDOWN:
        PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (GetCapture() == window) ReleaseCapture();
        RemoveAllProps(window);
        // Cleared only while it still names this window, so another picker's handle is not lost.
        if (ContextWindow(kPickerField) == window) SetContextWindow(kPickerField, HWND());
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wp, lp);
}

int OpenToothPicker(HWND dialog) {
    HWND field = tooth_field(dialog);
    const ChartLibraryCalls* chart = ChartLibrary();
    // This extent supplies the proportions when the chart library is not there to give its own.
    RECT extent{0, 0, 587, 319};
    if (chart) chart->getExtent(&extent);
    const int width = kPickerBaseUnits * LOWORD(GetDialogBaseUnits());
    // At least 1, so an empty extent cannot cause a division by zero.
    const int extent_width = std::max(1, static_cast<int>(extent.right - extent.left));
    // Keeps the chart's proportions: with a base unit of 8 the width is 400, and 400 * 319 / 587
    // gives a height of 217.
    const int height = width * static_cast<int>(extent.bottom - extent.top) / extent_width;
    RECT r{};
    if (field) GetWindowRect(field, &r);
    int left = std::max(0, static_cast<int>(r.left));
    int top = std::max(0, static_cast<int>(r.bottom));
    // Shifts the picker back onto the screen: at left 900, width 400 and a 1024 pixel screen it
    // starts at 624. The outer max lets a picker wider than the screen start at 0.
    left = std::max(0, std::min(left, GetSystemMetrics(SM_CXSCREEN) - width));
    top = std::max(0, std::min(top, GetSystemMetrics(SM_CYSCREEN) - height));
    const char* name = Context ? Context->toothPickerClass : kToothPickerClass;
    HWND picker = CreateWindowEx(0, name, "", WS_POPUP | WS_VISIBLE, left, top, width, height,
                                 dialog, HMENU(), Modules.program, nullptr);
    if (!picker) return 1;
    SetContextWindow(kPickerField, picker);
    SetCapture(picker);
    RunLocalLoop(picker, nullptr);
    // A quit message ended the loop with the picker still open.
    if (IsWindow(picker)) DestroyWindow(picker);
    return 1;
}

// The per-tooth image windows over the mouth chart: finding, opening at the
// tooth's place, closing; and the image counts drawn over the chart.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "chart_library_calls.h"
#include "chart_state.h"
#include "frame_drawing.h"
#include "language_code.h"
#include "mouth_chart.h"
#include "program_state.h"
#include "radio_lists.h"
#include "shared_gdi.h"
#include "tooth_history.h"
#include "tooth_numbering.h"
#include "win/gdi.h"
#include "win/keyboard_state.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kScrollBarItem = 110;
constexpr int kPanelToothItem = 198;
constexpr int kBrowserList = 113;
constexpr int kBrowserSecondList = 117;
constexpr int kBrowserButton = 106;
constexpr int kCountBrush = 15;
constexpr int kVideoCountBrush = 14;

// The handles kept in the context can outlast their windows, so a non-null handle alone proves
// nothing and IsWindow has the last word.
bool alive(HWND window) {
    return window && IsWindow(window);
}

// Finds the handle by byte offset into the context: a chart tooth has its own slot in a grid, and
// any other pair, such as -1, -1, shares one extra slot per kind of image. The handle comes back
// as stored, so callers test it with alive before they rely on it.
HWND kept_window(bool video, int quadrant, int tooth) {
    if (!Context) return HWND();
    const std::size_t grid = video ? offsetof(WorkstationContext, toothVideoWindows)
                                   : offsetof(WorkstationContext, toothXrayWindows);
    const std::size_t extra = video ? offsetof(WorkstationContext, extraVideoWindow)
                                    : offsetof(WorkstationContext, extraXrayWindow);
    return ContextWindow(IsChartTooth(quadrant, tooth) ? ToothSlotOffset(grid, quadrant, tooth)
                                                       : extra);
}

// The tooth as shown: quadrant digit (plus 4 when deciduous) and tooth
// digit, blanks without a tooth, Universal numbering in US English.
std::string tooth_text(int quadrant, int tooth) {
    char text[8] = "  ";
    if (IsChartTooth(quadrant, tooth)) {
        // Quadrant and tooth count from 0 but are shown from 1: quadrant 1, tooth 5 reads "26",
        // and a deciduous tooth at quadrant 0, tooth 3 reads "54", since '1' + 0 + 4 is '5'.
        text[0] =
            static_cast<char>('1' + quadrant + (ToothDeciduousOffset(quadrant, tooth) ? 4 : 0));
        text[1] = static_cast<char>('1' + tooth);
        if (IsUsEnglish()) FormatToothText(text, text);
    }
    return text;
}

// Places the window over the chart: centred without tooth, else at the
// top-left corner of the tooth's rectangle; kept inside the chart's width.
void place_over_chart(HWND window, HWND chart, int quadrant, int tooth) {
    RECT client, own;
    GetClientRect(chart, &client);
    GetWindowRect(window, &own);
    const int width = own.right - own.left, height = own.bottom - own.top;
    // Centring is also what a real tooth gets when the chart library is not loaded, because its
    // rectangle cannot be asked for then.
    POINT at{(client.right - width) / 2, (client.bottom - height) / 2};
    const ChartLibraryCalls* library = ChartLibrary();
    if (IsChartTooth(quadrant, tooth) && library) {
        RECT r{};
        library->getToothRect(quadrant, tooth, &r);
        at = POINT{r.left, r.top};
        HDC dc = GetDC(chart);
        // The tooth's corner is in the chart's logical units, while the window is placed in
        // pixels, so the chart's own DC converts it.
        LPtoDP(dc, &at, 1);
        ReleaseDC(chart, dc);
    }
    // The right edge is corrected first and the left edge last, so the left edge wins when the
    // window is wider than the chart: width 700 in a client of 600 gives -100, then 0. The
    // vertical position is not limited.
    if (at.x + width > client.right) at.x = client.right - width;
    if (at.x < client.left) at.x = client.left;
    SetWindowPos(window, HWND(), at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Brings the two open history browsers in line with a newly chosen tooth: button unchecked, lists
// refilled, caption set to the tooth text. OpenToothImageWindow calls this after it has stored
// SelectedTooth.
void refresh_browsers(const std::string& text) {
    if (!Context) return;
    if (HWND browser = Context->toothBrowserWindow; alive(browser)) {
        CheckDlgButton(browser, kBrowserButton, BST_UNCHECKED);
        FillRadioList(GetDlgItem(browser, kBrowserList), 0, 0, 1, 1);
        FillRadioList(GetDlgItem(browser, kBrowserSecondList), 0, 0, 1, 1);
        SetWindowText(browser, text.c_str());
        InvalidateRect(GetDlgItem(browser, kBrowserList), nullptr, TRUE);
    }
    if (HWND browser = Context->videoToothHistoryWindow; alive(browser)) {
        CheckDlgButton(browser, kBrowserButton, BST_UNCHECKED);
        FillImageList(GetDlgItem(browser, kBrowserList), 0, 0, 1);
        SetWindowText(browser, text.c_str());
        InvalidateRect(GetDlgItem(browser, kBrowserList), nullptr, TRUE);
    }
}

// One count label over a tooth: a box at `gap` from the tooth's edge (the
// bottom for the upper jaw, the top for the lower), a line away from it.
void draw_count(HDC dc, const RECT& tooth, bool upper, int count, int gap, int brush,
                int line_length) {
    char label[16];
    std::snprintf(label, sizeof label, "%d", count);
    SIZE extent{};
    GetTextExtentPoint32(dc, label, static_cast<int>(std::strlen(label)), &extent);
    const int centre = (tooth.left + tooth.right) / 2;
    RECT box;
    // With the centre at 100 and a text 9 wide, the box runs from 96 to 105, and the inflation
    // below widens it to 94 to 107.
    box.left = centre - extent.cx / 2;
    box.right = box.left + extent.cx;
    if (upper) {
        box.bottom = tooth.bottom - gap;
        box.top = box.bottom - extent.cy;
    } else {
        box.top = tooth.top + gap;
        box.bottom = box.top + extent.cy;
    }
    InflateRect(&box, 2, 1);
    FillRect(dc, &box, SharedBrush(brush));
    DrawText(dc, label, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    HGDIOBJ old_pen = SelectSharedPen(dc, kBlack);
    DrawRectOutlineR(dc, &box);
    if (upper) {
        // The line starts 2 pixels off the box and ends line_length from it; LineTo leaves out the
        // end point, so a length of 16 draws 14 pixels.
        MoveToEx(dc, centre, box.top - 2, nullptr);
        LineTo(dc, centre, box.top - line_length);
    } else {
        MoveToEx(dc, centre, box.bottom + 2, nullptr);
        LineTo(dc, centre, box.bottom + line_length);
    }
    SelectObject(dc, old_pen);
}

} // namespace

HWND GetToothXrayWindow(int quadrant, int tooth) {
    // Quadrants 4 to 7 are the deciduous numbering of the same places, so 5 is looked up as 1.
    if (quadrant > 3) quadrant -= 4;
    return kept_window(false, quadrant, tooth);
}

// Closing goes through the open functions with 0 as first argument. Only live windows are passed
// on, and the pair -1, -1 reaches the two windows that belong to no tooth.
void CloseToothImageWindows() {
    if (!Context) return;
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            if (alive(kept_window(false, q, t))) OpenToothXrayWindow(0, HWND(), q, t);
            if (alive(kept_window(true, q, t))) OpenToothVideoWindow(0, HWND(), q, t);
        }
    if (alive(kept_window(false, -1, -1))) OpenToothXrayWindow(0, HWND(), -1, -1);
    if (alive(kept_window(true, -1, -1))) OpenToothVideoWindow(0, HWND(), -1, -1);
}

// Shows the radiograph window of a tooth, or its video window while the right mouse button is
// down. It then sets the scroll bar and current record, and passes the tooth on to the acquisition
// panel and the browsers.
void OpenToothImageWindow(int quadrant, int tooth, int withScrollBar) {
    if (!Context) return;
    HWND chart = MainWindows.mouth ? GetDlgItem(MainWindows.mouth, kMouthChartId) : HWND();
    // GetKeyState is negative while a key is down, so holding Ctrl keeps the other tooth windows
    // open. Closing comes before the lookup below, so an open window of the same tooth is closed
    // too.
    if (GetKeyState(VK_CONTROL) >= 0) CloseToothImageWindows();
    const bool video = GetKeyState(VK_RBUTTON) < 0;
    if (quadrant > 3) quadrant -= 4;
    // A pair that is no chart tooth becomes -1, -1, the form used below for the extra window, the
    // centred placing and the blank text.
    if (!IsChartTooth(quadrant, tooth)) quadrant = tooth = -1;

    HWND window = kept_window(video, quadrant, tooth);
    bool created = false;
    if (!alive(window)) {
        window = video ? OpenToothVideoWindow(1, chart, quadrant, tooth)
                       : OpenToothXrayWindow(1, chart, quadrant, tooth);
        created = true;
    }
    if (!window) return;
    if (chart) place_over_chart(window, chart, quadrant, tooth);

    const ToothRecordList list =
        video ? ToothStillList(quadrant, tooth) : ToothXrayList(quadrant, tooth);
    HWND scroll = GetDlgItem(window, kScrollBarItem);
    int position = ToothWindowPosition(window);
    if (withScrollBar) {
        // Starts at the last image: three images give a range of 0 to 2 and position 2, a single
        // one gives 0 and an empty list -1.
        position = list.count - 1;
        if (list.count >= 2) {
            SetScrollRange(scroll, SB_CTL, 0, list.count - 1, FALSE);
            ShowWindow(scroll, SW_SHOW);
            SetToothWindowPosition(window, list.count - 1);
        }
        if (video) {
            Context->currentStillList = list.list;
            Context->currentStillIndex = static_cast<std::int16_t>(position);
        } else {
            Context->currentRecordList = list.list;
            Context->currentRecordIndex = static_cast<std::int16_t>(position);
        }
        ShowRadioCaption(window, list.list, position);
    }
    if (list.count < 2) {
        if (scroll) ShowWindow(scroll, SW_HIDE);
        // The room of the hidden scroll bar is cut off only when the window was just created;
        // doing it on each call would shrink a kept window again and again. A window 300 high with
        // a bar of 17 becomes 283.
        if (created && scroll) {
            RECT own, bar;
            GetWindowRect(window, &own);
            GetWindowRect(scroll, &bar);
            SetWindowPos(window, HWND(), 0, 0, own.right - own.left,
                         own.bottom - own.top - (bar.bottom - bar.top),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } else {
        // Without withScrollBar this is the position the window already had, so a kept window
        // stays on its image.
        SetScrollPos(scroll, SB_CTL, position, TRUE);
    }
    ShowWindow(window, SW_SHOW);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);

    SelectedTooth = {quadrant, tooth};
    const std::string text = tooth_text(quadrant, tooth);
    if (HWND panel = Context->acquisitionPanelWindow; alive(panel))
        SetDlgItemText(panel, kPanelToothItem, text.c_str());
    refresh_browsers(text);
}

// Draws in pixels whatever mapping the caller's DC has. The scale is read and the tooth rectangles
// converted under the old mapping, then the DC is switched to MM_TEXT and given back as it was.
void DrawToothImageCounts(HDC dc) {
    const ChartLibraryCalls* library = ChartLibrary();
    if (!library || !Context) return;
    SIZE viewport{}, window{};
    GetViewportExtEx(dc, &viewport);
    GetWindowExtEx(dc, &window);
    const double s = window.cy ? static_cast<double>(viewport.cy) / window.cy : 1.0;

    // Tooth rectangles in device units, taken before the mapping changes.
    RECT rects[4][8];
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            library->getToothRect(q, t, &rects[q][t]);
            LPtoDP(dc, reinterpret_cast<POINT*>(&rects[q][t]), 2);
        }
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);

    LOGFONT face{};
    if (HFONT dialog = SharedFontHandle(kDialogFont)) GetObject(dialog, sizeof face, &face);
    LOGFONT font{};
    // Eleven points in pixels, times the scale, but at least 16: at 96 dpi that is 14, so scale 1
    // gives 16 and scale 1.5 gives 21.
    font.lfHeight = std::max(16, static_cast<int>(11 * GetDeviceCaps(dc, LOGPIXELSY) / 72 * s));
    font.lfWeight = 100;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfQuality = 6;
    // The copy stops one short of the array, whose last byte is still zero from the
    // initialisation, so the name stays terminated.
    std::strncpy(font.lfFaceName, IsJapanese() ? "Tahoma" : face.lfFaceName,
                 sizeof font.lfFaceName - 1);
    HFONT count_font = CreateFontIndirect(&font);
    HGDIOBJ old_font = SelectObject(dc, count_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, SharedGdi.colours[kBlack]);

    const int gap = static_cast<int>(30 * s);
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            const bool upper = q < 2;
            const int xrays = ToothXrayList(q, t).count;
            if (xrays > 0) draw_count(dc, rects[q][t], upper, xrays, gap, kCountBrush, 16);
            const int stills = ToothStillList(q, t).count;
            if (stills > 0) {
                // The still count sits one text height and 4 pixels further in, even without a
                // radiograph count. Each box grows by 1 pixel, so 2 remain between them. It is
                // drawn second because its box lies over the line of the radiograph count.
                SIZE extent{};
                GetTextExtentPoint32(dc, "0", 1, &extent);
                draw_count(dc, rects[q][t], upper, stills, gap + extent.cy + 2 + 2,
                           kVideoCountBrush, 8);
            }
        }
    // The font must leave the DC before it is deleted, as GDI does not delete a selected font.
    SelectObject(dc, old_font);
    DeleteObject(count_font);
    RestoreDC(dc, saved);
}

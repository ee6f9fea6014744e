// The mouth window: opening and closing it with the patient's image
// session, its items, commands, sizing at the chart's proportion and the
// panoramic strip's trackbar.
#include "mouth_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "acquisition.h"
#include "chart_state.h"
#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "message_boxes.h"
#include "mouth_chart.h"
#include "pano_strip.h"
#include "patient_store.h"
#include "program_state.h"
#include "radio_lists.h"
#include "resource_dialogs.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "viewer.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/time.h"
#include "win/user.h"
#include "window_helpers.h"
#include "video_stills.h"
#include "workstation_context.h"

// Both numbers count from 0, and -1 means no tooth; a new radiograph's record writes them as
// digits from '1', or as spaces when none is selected.
ToothSelection SelectedTooth{-1, -1};

namespace {

constexpr int kMainZoomItem = 103; // the main window's item the zoom effect starts from
constexpr int kTextureDialog = 20;
constexpr DWORD kPanoButtonStyle = 0x50000143;
constexpr DWORD kTrackbarStyle = WS_CHILD | TBS_AUTOTICKS;

// The window's rectangle while it is not maximised.
RECT SavedRect;
// The last non-client press was on a top or bottom border or corner.
bool HeightLeads = false;
HCURSOR FingerCursor;

HWND chart_of(HWND window) {
    return GetDlgItem(window, kMouthChartId);
}

void repaint_chart(HWND window) {
    if (HWND chart = chart_of(window)) InvalidateRect(chart, nullptr, TRUE);
}

void save_rect(HWND window) {
    if (!IsZoomed(window)) GetWindowRect(window, &SavedRect);
}

// Loaded on first need and kept. While the bitmap module is missing or the load fails the handle
// stays null, so the next call tries again and callers must accept a null cursor.
HCURSOR finger_cursor() {
    if (!FingerCursor && Modules.bitmaps) FingerCursor = LoadCursor(Modules.bitmaps, "doigt");
    return FingerCursor;
}

POINT chart_origin(HWND window) {
    RECT r{};
    GetItemRectInParent(window, kMouthChartId, &r);
    return POINT{r.left, r.top};
}

// The text is built day first, such as 05/03/2024, before it goes through the local order.
// SaveNewRadiograph reads this item back through DateFromLocalOrder as the record's date, so the
// two conversions must stay a pair.
void show_today(HWND window) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%4d", now.wDay, now.wMonth, now.wYear);
    for (char* c = text; *c; ++c)
        if (*c == ' ') *c = '0';
    DateToLocalOrder(text);
    SetDlgItemText(window, kMouthDateItem, text);
}

// The button takes the size of the selected-tooth item and sits one pixel to its right, so that
// item must already have its final place. An empty language string falls back to "Pano".
void create_pano_button(HWND window) {
    RECT r{};
    GetItemRectInParent(window, kSelectedToothItem, &r);
    const int width = r.right - r.left;
    OffsetRect(&r, width + 1, 0);
    std::string caption = "BB:^";
    std::string pano = LanguageString(kPanoCaptionString, 63);
    caption += pano.empty() ? std::string("Pano") : pano;
    HWND button = CreateWindowEx(
        0, "Bouton", caption.c_str(), kPanoButtonStyle, r.left, r.top, width, r.bottom - r.top,
        window, HMENU(static_cast<std::uint32_t>(kMouthPanoButton)), Modules.program, nullptr);
    if (button) SendMessage(button, WM_SETFONT, SharedFontHandle(kDialogFont).value, FALSE);
}

// Created without WS_VISIBLE, so it stays hidden until the panorama button shows it. Its height is
// 9/8 of the tooth item's: 16 pixels give 18.
void create_trackbar(HWND window) {
    RECT tooth{}, range{};
    GetItemRectInParent(window, kSelectedToothItem, &tooth);
    GetItemRectInParent(window, kSelectionRangeItem, &range);
    const int height = (tooth.bottom - tooth.top) * 9 / 8;
    HWND trackbar = CreateWindowEx(
        0, TRACKBAR_CLASS, "", kTrackbarStyle, range.left + (tooth.right - tooth.left), range.top,
        range.right - range.left, height, window, HMENU(static_cast<std::uint32_t>(kMouthTrackbar)),
        Modules.program, nullptr);
    if (trackbar) SetPanoStripRange(trackbar);
}

// The computed position is only compared, not set. A step against an end, such as TB_LINEUP at 0,
// yields the same position and skips the repaint. Thumb tracking falls in the default case and
// also yields p, so a drag repaints the chart when TB_ENDTRACK arrives, not at each move.
void on_strip_scroll(HWND window, int code) {
    HWND trackbar = GetDlgItem(window, kMouthTrackbar);
    const int p = static_cast<int>(SendMessage(trackbar, TBM_GETPOS, 0, 0));
    const int m = static_cast<int>(SendMessage(trackbar, TBM_GETRANGEMAX, 0, 0));
    if (StripScrollPosition(code, p, m) != p || code == TB_ENDTRACK) repaint_chart(window);
}

void close_imaging_windows() {
    CloseToolWindows();
    CloseCommandWindows();
}

// The flag is flipped first, then replaced by the answer of EnterRadiographyMode, so a refused
// start leaves it at 0. That path clears the video box and returns before the view is changed or
// the chart repainted.
void radiography_toggle(HWND window) {
    AcquisitionModeOn = !AcquisitionModeOn;
    if (AcquisitionModeOn) {
        AcquisitionModeOn = EnterRadiographyMode(window);
        if (!AcquisitionModeOn) {
            CheckDlgButton(window, kMouthVideoItem, BST_UNCHECKED);
            return;
        }
    } else {
        // Video is stopped and its window hidden before the tool windows close and the mode is
        // left; the box is cleared too, since video_button starts video only with the mode on.
        if (IsDlgButtonChecked(window, kMouthVideoItem)) {
            SetVideoLive(0);
            CheckDlgButton(window, kMouthVideoItem, BST_UNCHECKED);
            ShowVideoWindow(0);
        }
        close_imaging_windows();
        LeaveRadiographyMode();
    }
    if (AcquisitionModeOn) {
        CheckDlgButton(window, kMouthSideViewItem, BST_CHECKED);
        ChartViewWord = 2;
    } else {
        SetChartViewAfterRadiography(window);
    }
    repaint_chart(window);
    FocusItem(window, kMouthDateItem);
}

void video_button(HWND window) {
    const bool checked = IsDlgButtonChecked(window, kMouthVideoItem) != 0;
    // SendMessage returns after radiography_toggle has run, so the next test sees the mode's new
    // state. A PostMessage here would let that test read the old one.
    if (checked && !AcquisitionModeOn) SendMessage(window, WM_COMMAND, kMouthRadiographyItem, 0);
    if (checked && AcquisitionModeOn) {
        HWND video = GetVideoWindow();
        if (!video) {
            OpenVideoWindow(window);
        } else {
            ShowVideoWindow(5);
            SetVideoLive(IsWindow(video) ? 1 : 0);
            SetFocus(video);
        }
        return;
    }
    // Reached when the box is cleared, and also when it was ticked but radiography mode could not
    // start.
    SetVideoLive(0);
    ShowVideoWindow(0);
    FocusItem(window, kMouthDateItem);
}

void on_command(HWND window, int command) {
    switch (command) {
    case IDOK:
        if (AcquisitionModeOn) {
            // While radiography mode is on, OK is also passed to the selected tooth's X-ray
            // window, posted so that it is handled after this command. The focus moves to the next
            // control in either case.
            HWND history = GetToothXrayWindow(SelectedTooth.quadrant, SelectedTooth.tooth);
            if (history && IsWindow(history)) PostMessage(history, WM_COMMAND, IDOK, 0);
        }
        SendMessage(window, WM_NEXTDLGCTL, 0, 0);
        break;
    case IDCANCEL:
        // Closing goes through WM_CLOSE, where LeaveAnnotationMode can still refuse it.
        PostMessage(window, WM_CLOSE, 0, 0);
        break;
    case kMouthSideViewItem:
        ChartViewWord = 2;
        repaint_chart(window);
        FocusItem(window, kMouthDateItem);
        break;
    case kMouthRadiographyItem:
        radiography_toggle(window);
        break;
    case kMouthVideoItem:
        video_button(window);
        break;
    case kMouthPanoButton: {
        const bool strip = IsDlgButtonChecked(window, kMouthPanoButton) != 0;
        if (HWND chart = chart_of(window))
            SetChartKind(chart, strip ? kChartKindPanoStrip : kChartKindMouth);
        ShowWindow(GetDlgItem(window, kMouthTrackbar), strip ? SW_SHOW : SW_HIDE);
        repaint_chart(window);
        break;
    }
    case kMouthZoomItem:
    case kMouthSecondZoomCommand:
        ShowChartZoom(command);
        FocusItem(window, kMouthDateItem);
        break;
    default:
        break;
    }
}

// Runs for every destruction, including one that comes with the parent and bypasses
// ShowMouthWindow(0), so the mode, chart lists and back buffers are released here. The position is
// saved and the zoom effect shown while the window handle is still valid. The shared handles are
// cleared only if they still name this window.
void on_destroy(HWND window) {
    CancelAnnotationMode();
    if (AcquisitionModeOn) {
        close_imaging_windows();
        LeaveRadiographyMode();
        AcquisitionModeOn = 0;
    }
    ReleaseChartLists();
    DeleteChartBackBuffers();
    SaveWindowPos(window, kMouthSection, 0);
    ShowZoomEffect(GetDlgItem(MainWindows.main, kMainZoomItem), window, TRUE);
    FocusNextMainWindow(window);
    if (ToolWindowParent == window) ToolWindowParent = HWND();
    if (MainWindows.mouth == window) MainWindows.mouth = HWND();
}

// The dialog texture everywhere but under the chart, which paints itself.
void erase_background(HWND window, HDC dc) {
    // The chart's rectangle must leave the clip region before the texture is painted, or the chart
    // would flicker at each erase. It is first shrunk by 2 pixels a side, so the texture still
    // covers the chart's outer edge.
    if (HWND chart = chart_of(window)) {
        RECT r{};
        GetItemRectInParent(window, kMouthChartId, &r);
        InflateRect(&r, -2, -2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    PaintDialogTexture(window, dc, kTextureDialog);
}

// For the WM_CTLCOLOR messages a dialog procedure hands the brush back as its own return value,
// not just through DWLP_MSGRESULT.
INT_PTR colour_answer(HWND window, HDC dc) {
    SetBkColor(dc, SharedGdi.colours[kButtonFace]);
    SetWindowLongPtr(window, DWLP_MSGRESULT, static_cast<LONG_PTR>(SharedBrush(kButtonFace).value));
    return static_cast<INT_PTR>(SharedBrush(kButtonFace).value);
}

HDC dc_of(WPARAM wp) {
    return HDC(static_cast<std::uint32_t>(wp));
}

} // namespace

// Returns 1 when the window is in the state asked for, 0 when opening failed; opening an open
// window does nothing. Closing takes down the imaging windows and patient images before the
// window, and unregisters the chart class last, because a class cannot be unregistered while a
// window of it exists.
int ShowMouthWindow(int open) {
    if (!open) {
        if (MainWindows.mouth && IsWindow(MainWindows.mouth)) {
            close_imaging_windows();
            ReleasePatientImages();
            DestroyWindow(MainWindows.mouth);
            MainWindows.mouth = HWND();
            RegisterMouthChartClass(0);
        }
        MainWindows.mouth = HWND();
        return 1;
    }
    if (MainWindows.mouth && IsWindow(MainWindows.mouth)) return 1;
    // A window destroyed with its parent leaves the class registered: that
    // registration serves again.
    WNDCLASS registered{};
    if (!RegisterMouthChartClass(1) &&
        !GetClassInfo(Modules.program, kMouthChartClass, &registered))
        return 0;
    // InitMouthWindow runs inside this call, on WM_INITDIALOG, so the chart class must be
    // registered by now.
    HWND window = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(kMouthTemplate),
                                       MainWindows.main, MouthWndProc, 0);
    if (!window) {
        RegisterMouthChartClass(0);
        return 0;
    }
    MainWindows.mouth = window;
    ShowWindow(window, SW_SHOW);
    return 1;
}

// The placeholder's rectangle is read before it is destroyed, and the new window takes over its id
// so that chart_of finds it. If creation fails no item 120 remains; sizing and repainting then do
// nothing.
HWND CreateMouthChart(HWND window) {
    RECT r{};
    GetItemRectInParent(window, kMouthChartId, &r);
    if (HWND placeholder = GetDlgItem(window, kMouthChartId)) DestroyWindow(placeholder);
    HWND chart = CreateWindowEx(
        WS_EX_NOPARENTNOTIFY, kMouthChartClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
        r.left, r.top, r.right - r.left, r.bottom - r.top, window,
        HMENU(static_cast<std::uint32_t>(kMouthChartId)), Modules.program, nullptr);
    if (!chart) return chart;
    if (HCURSOR finger = finger_cursor())
        SetClassLong(chart, GCL_HCURSOR, static_cast<LONG>(finger.value));
    ShowWindow(chart, SW_SHOW);
    return chart;
}

void InitMouthWindow(HWND window) {
    MainWindows.mouth = window;
    // The tool windows' parent is taken over only from nobody or from the main window; on_destroy
    // resets it to null if it is still this window.
    if (!ToolWindowParent || ToolWindowParent == MainWindows.main) ToolWindowParent = window;
    SwitchPatientImages(CurrentPatient.patient.number);

    HWND video = GetDlgItem(window, kMouthVideoItem);
    // A negative card type hides the video button, 0 relabels it "STV", and any other keeps the
    // template's caption.
    const int card = CaptureCardType();
    ShowWindow(video, card < 0 ? SW_HIDE : SW_SHOW);
    if (card == 0) SetWindowText(video, "STV");
    for (int item : {kMouthRadiographyItem, kMouthSideViewItem, kMouthZoomItem})
        ShowItem(window, item, 0);
    TrimSystemMenu(window);
    SetPatientCaption(window);
    SetTexteStatColor(GetDlgItem(window, kSelectionRangeItem), SharedGdi.colours[kMaroon]);
    ApplyDialogFonts(window, SharedFontHandle(kDialogFont));
    SetItemFont(window, kMouthDateItem, kDialogFont);
    show_today(window);
    SetDlgItemText(window, kSelectionRangeItem, "");

    CreateMouthChart(window);
    ResetChartState();
    AcquisitionModeOn = 0;

    // Comes after the chart is created, because SizeMouthChart ignores a WM_SIZE that arrives
    // while there is no chart.
    RestoreWindowPos(window, kMouthSection);
    ChartViewWord = 2;
    // The answer becomes the mode flag, so the window opens in radiography mode whenever it can be
    // entered.
    AcquisitionModeOn = EnterRadiographyMode(window);

    create_pano_button(window);
    create_trackbar(window);
}

void SetChartViewAfterRadiography(HWND window) {
    const std::uint16_t before = ChartViewWord;
    ChartViewWord = 3;
    CheckDlgButton(window, kMouthSideViewItem, ChartViewWord == 2 ? BST_CHECKED : BST_UNCHECKED);
    if (before != ChartViewWord) repaint_chart(window);
}

// The side that falls short is stretched to the proportion, rather than the other cut: a room of
// 800 by 400 gives 800 by 466. The floor of 150 keeps the size positive when a minimised window
// reports 0 by 0; the chart then becomes 150 by 87.
void SizeMouthChart(HWND window, int width, int height) {
    HWND chart = chart_of(window);
    if (!chart) return;
    const POINT origin = chart_origin(window);
    int w = std::max(width - origin.x - 1, 150);
    int h = height - origin.y - 1;
    if (w * kMouthChartUnitsHigh > h * kMouthChartUnitsWide)
        h = kMouthChartUnitsHigh * w / kMouthChartUnitsWide;
    else
        w = kMouthChartUnitsWide * h / kMouthChartUnitsHigh;
    MoveWindow(chart, origin.x, origin.y, w, h, TRUE);
    save_rect(window);
}

// Edits the proposal during WM_WINDOWPOSCHANGING, before the window takes the new size, so a drag
// never shows a wrong proportion. Pure moves carry SWP_NOSIZE and pass untouched.
void KeepMouthAspect(HWND window, WINDOWPOS* proposed) {
    if (!proposed || (proposed->flags & SWP_NOSIZE) || !chart_of(window)) return;
    const POINT origin = chart_origin(window);
    MouthSizing sizing{origin.x,
                       origin.y,
                       GetSystemMetrics(SM_CXFRAME),
                       GetSystemMetrics(SM_CYFRAME),
                       GetSystemMetrics(SM_CYCAPTION),
                       GetSystemMetrics(SM_CXSCREEN),
                       GetSystemMetrics(SM_CYSCREEN),
                       HeightLeads};
    RECT now{};
    GetWindowRect(window, &now);
    SIZE size = KeepMouthAspectSize(sizing, SIZE{now.right - now.left, now.bottom - now.top},
                                    SIZE{proposed->cx, proposed->cy});
    proposed->cx = size.cx;
    proposed->cy = size.cy;
}

// TRUE means handled and FALSE leaves the message to the dialog manager's default processing; a
// result for the sender goes through DWLP_MSGRESULT.
INT_PTR MouthWndProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        InitMouthWindow(window);
        return TRUE;
    case WM_ERASEBKGND:
        erase_background(window, dc_of(wp));
        SetWindowLongPtr(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_SETCURSOR:
        // wParam is the window under the pointer, so the finger shows over the chart alone; the
        // TRUE result stops the search for another cursor.
        if (HWND(static_cast<std::uint32_t>(wp)) == chart_of(window) && finger_cursor()) {
            SetCursor(finger_cursor());
            SetWindowLongPtr(window, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_SETFOCUS:
        FocusItem(window, kMouthDateItem);
        return TRUE;
    case WM_ACTIVATE:
        ActiveDialog = LOWORD(wp) == WA_INACTIVE ? HWND() : window;
        if (LOWORD(wp) != WA_INACTIVE) FocusItem(window, kMouthDateItem);
        return TRUE;
    case WM_SHOWWINDOW:
        ShowZoomEffect(GetDlgItem(MainWindows.main, kMainZoomItem), window, FALSE);
        return FALSE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        return colour_answer(window, dc_of(wp));
    case WM_CTLCOLORSCROLLBAR:
        SetBkMode(dc_of(wp), TRANSPARENT);
        return static_cast<INT_PTR>(GetStockObject(HOLLOW_BRUSH).value);
    case WM_NCLBUTTONDOWN:
        // The hit codes from HTTOP to HTBOTTOMRIGHT are the top and bottom borders with their
        // corners; the left and right borders lie below that range and let the width lead. It is
        // noted before CommonDlgProc gets the press, since the sizing loop that may follow reads
        // it.
        HeightLeads = wp >= HTTOP && wp <= HTBOTTOMRIGHT;
        return CommonDlgProc(window, message, wp, lp);
    case WM_WINDOWPOSCHANGING:
        KeepMouthAspect(window, reinterpret_cast<WINDOWPOS*>(lp));
        return FALSE;
    case WM_WINDOWPOSCHANGED:
        // The video tooth windows over the chart draw relative to it.
        InvalidateImageWindows();
        // FALSE must stay: default processing of this message is what sends the WM_SIZE and
        // WM_MOVE handled below.
        return FALSE;
    case WM_SIZE:
        SizeMouthChart(window, LOWORD(lp), HIWORD(lp));
        return FALSE;
    case WM_MOVE:
        save_rect(window);
        return FALSE;
    case WM_HSCROLL:
        if (GetDlgCtrlID(HWND(static_cast<std::uint32_t>(lp))) == kMouthTrackbar)
            on_strip_scroll(window, LOWORD(wp));
        return TRUE;
    case WM_COMMAND:
        on_command(window, LOWORD(wp));
        return TRUE;
    case WM_CLOSE:
        // When LeaveAnnotationMode answers 0 the window stays open.
        if (LeaveAnnotationMode()) ShowMouthWindow(0);
        return TRUE;
    case WM_DESTROY:
        on_destroy(window);
        return CommonDlgProc(window, message, wp, lp);
    default:
        return CommonDlgProc(window, message, wp, lp);
    }
}

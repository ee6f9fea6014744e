// The print options dialog: the printer choice, the box's size and place on
// a scaled preview of the page, the stored placement per page kind, and the
// page rectangles computed when the user confirms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acquisition_config.h"
#include "amounts.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "page_geometry.h"
#include "print_jobs.h"
#include "print_options.h"
#include "print_options_ids.h"
#include "printer_choice.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "win/combo_box.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/mul_div.h"
#include "win/paint.h"
#include "win/system_info.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// The caller's rectangle, kept whole as a window property.
constexpr int kRectangleProp = 1;
// 1 in the radiograph dialog.
constexpr int kRadiographProp = 2;
constexpr int kRadiographTexture = 61;
constexpr int kStillTexture = 62;
// Two values of Context->displayMode for which on_init allows the page printer alone.
constexpr int kFreeLayoutMode = 7;
constexpr int kPentagonMode = 8;
// Box and page sizes are in tenths of a millimetre, so the smallest box is 10 mm wide and 20 mm
// high, and an arrow click on a trackbar moves 1 mm.
constexpr int kMinimumBoxWidth = 100;
constexpr int kMinimumBoxHeight = 200;
constexpr int kMinimumSizeOnLandscape = 125;
constexpr int kLineStep = 10;

// The functions below reach this page under a PrintPageScope, opened by setup_proc or by the
// public function itself; a new entry point needs one as well.
PrintPage& page() {
    return WorkingPrintPage();
}

LPCSTR section(int radiograph) {
    return radiograph ? "RVG" : "STV";
}

// Known once ComputePrintPageMetrics has measured a page; before that both sides are 0 and the
// answer is false.
bool landscape() {
    return page().pageWidth > page().pageHeight;
}

// Null before on_init and after on_close, which WM_DESTROY uses to tell whether the dialog was
// ever set up.
RECT* caller_rectangle(HWND dialog) {
    return reinterpret_cast<RECT*>(static_cast<ULONG_PTR>(GetProp(dialog, MAKEINTATOM(kRectangleProp))));
}

// The key follows the current page kind, so a dialog that changes kind while open stores its box
// under the kind in force when it closes.
std::string placement_key(int radiograph) {
    return std::string("Pos Imp") + PrintLayoutName(CurrentPrintPageKind(radiograph));
}

bool checked(HWND dialog, int item) {
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// The full text of the chosen list entry; an empty string when nothing is selected or the text
// cannot be read.
std::string selected_printer(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_PRINT_PRINTERS);
    const auto index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return {};
    char text[256] = "";
    if (SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)) == CB_ERR)
        return {};
    return text;
}

// The placement "left, top, width, height"; missing values count as 0.
void read_placement(LPCSTR key, int radiograph) {
    char text[128] = "";
    ReadSettingString(section(radiograph), key, text, sizeof text);
    int values[4] = {};
    const char* p = text;
    for (int i = 0; i < 4 && *p; ++i) {
        values[i] = static_cast<int>(std::strtol(p, nullptr, 10));
        p = std::strchr(p, ',');
        if (!p) break;
        ++p;
    }
    page().boxLeft = values[0];
    page().boxTop = values[1];
    page().boxWidth = values[2];
    page().boxHeight = values[3];
}

// Sets the dialog's height so that the client area ends at the lower edge of the given item; what
// lies below is cut off from view.
void fit_dialog_to(HWND dialog, int item) {
    RECT edge{}, window{}, client{};
    GetWindowRect(GetDlgItem(dialog, item), &edge);
    POINT bottom{edge.left, edge.bottom};
    ScreenToClient(dialog, &bottom);
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // Title bar and borders, which the window height includes and the client height does not. With
    // a window of 400 and a client area of 370 this is 30, so an item ending at 200 needs a window
    // of 230.
    const int frame = (window.bottom - window.top) - (client.bottom - client.top);
    SetWindowPos(dialog, HWND(), 0, 0, window.right - window.left, bottom.y + frame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT item_rect(HWND dialog, int item) {
    RECT r{};
    HWND control = GetDlgItem(dialog, item);
    GetWindowRect(control, &r);
    // The rectangle is passed as two points, turning screen coordinates into those of the dialog.
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The room for moving depends on the box's size, so this must run again after each change of size.
// On a page 2100 wide a box of 900 can start anywhere from 0 to 1200; with the page header on, the
// limits are asked for instead.
void set_position_ranges(HWND dialog) {
    int low = 0, high = 0;
    if (IsPrintHeaderEnabled()) {
        GetBoxLeftLimits(&low, &high);
        SetTrackRange(dialog, IDC_PRINT_BOX_LEFT_BAR, low, high);
        GetBoxTopLimits(&low, &high);
        SetTrackRange(dialog, IDC_PRINT_BOX_TOP_BAR, low, high);
    } else {
        SetTrackRange(dialog, IDC_PRINT_BOX_LEFT_BAR, 0, page().pageWidth - page().boxWidth);
        SetTrackRange(dialog, IDC_PRINT_BOX_TOP_BAR, 0, page().pageHeight - page().boxHeight);
    }
}

// The size bar stands for the box's height on a landscape page and for its width otherwise, the
// same choice on_size_bar makes.
void set_thumbs(HWND dialog) {
    SetTrackPos(dialog, IDC_PRINT_BOX_SIZE_BAR, landscape() ? page().boxHeight : page().boxWidth);
    SetTrackPos(dialog, IDC_PRINT_BOX_LEFT_BAR, page().boxLeft);
    SetTrackPos(dialog, IDC_PRINT_BOX_TOP_BAR, page().boxTop);
}

void measure_and_lay_out(HWND dialog, int radiograph) {
    // With no printer to measure, the preview keeps its layout, and the thumbs are still set from
    // the stored box.
    if (ComputePrintPageMetrics(dialog, radiograph)) LayoutPrintPreview(dialog);
    set_thumbs(dialog);
}

// The value a trackbar code gives; `changed` false for codes that change nothing.
int track_value(int code, int thumb, int value, int minimum, int maximum, bool* changed) {
    *changed = true;
    switch (code) {
    case TB_LINEUP: value -= kLineStep; break;
    case TB_LINEDOWN: value += kLineStep; break;
    // A page step is a fifth of the maximum: 240 when the bar runs to 1200.
    case TB_PAGEUP: value -= maximum / 5; break;
    case TB_PAGEDOWN: value += maximum / 5; break;
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK: value = thumb; break;
    case TB_TOP: value = minimum; break;
    case TB_BOTTOM: value = maximum; break;
    default: *changed = false; return value;
    }
    // std::clamp needs its upper bound not below the lower one; a range with no room therefore
    // gives the minimum.
    return std::clamp(value, minimum, std::max(minimum, maximum));
}

void on_size_bar(HWND dialog, int code, int thumb, int radiograph) {
    // The bar drives the page's shorter side, height on landscape and width otherwise.
    const bool by_height = landscape();
    const int minimum = by_height ? kMinimumSizeOnLandscape : kMinimumBoxWidth;
    const int maximum = by_height ? page().pageHeight : page().pageWidth;
    bool changed = false;
    const int value =
        track_value(code, thumb, by_height ? page().boxHeight : page().boxWidth, minimum, maximum, &changed);
    if (!changed) return;
    if (by_height)
        SetPrintBoxHeight(value);
    else
        SetPrintBoxWidth(value);
    SetTrackPos(dialog, IDC_PRINT_BOX_SIZE_BAR, value);
    // The preview comes before the ranges because it fits the box to the page, and the ranges are
    // worked out from the fitted size.
    UpdatePrintPreview(dialog);
    set_position_ranges(dialog);
}

void on_position_bar(HWND dialog, int item, int code, int thumb) {
    const bool left = item == IDC_PRINT_BOX_LEFT_BAR;
    int value = left ? page().boxLeft : page().boxTop;
    int low = 0, high = left ? page().pageWidth - page().boxWidth : page().pageHeight - page().boxHeight;
    // The header takes its own share of the page, so its limits replace the plain ones, and a
    // position below the lower limit is raised before the step is applied.
    if (IsPrintHeaderEnabled()) {
        if (left)
            GetBoxLeftLimits(&low, &high);
        else
            GetBoxTopLimits(&low, &high);
        value = std::max<int>(value, low);
    }
    bool changed = false;
    const int next = track_value(code, thumb, value, low, high, &changed);
    if (!changed) return;
    // Keeps the box from starting off the page, whatever limits were used.
    value = std::max(next, 0);
    (left ? page().boxLeft : page().boxTop) = value;
    SetTrackPos(dialog, item, value);
    UpdatePrintPreview(dialog);
}

void on_unprocessed_beside(HWND dialog, int radiograph) {
    // on_init destroys this check box in the still dialog and when several images print, and then
    // there is nothing to switch.
    if (!GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_BESIDE)) return;
    const bool on = checked(dialog, IDC_PRINT_UNPROCESSED_BESIDE);
    page().unprocessedBesideProcessed = on ? 1 : 0;
    // The count and the second rectangle are set before the page kind is asked for, so that the
    // content size and the new layout are worked out for the changed page. Both images have the
    // same size.
    page().imageCount = on ? 2 : 1;
    page().imageRects[1] = page().imageRects[0];
    const int show = on ? SW_SHOW : SW_HIDE;
    ShowWindow(GetDlgItem(dialog, IDC_PRINT_PREVIEW_IMAGE + 1), show);
    ShowWindow(GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_LABEL), show);
    ShowWindow(GetDlgItem(dialog, IDC_PRINT_PROCESSED_LABEL), show);
    // Needed before measuring: ComputePrintPageMetrics looks at the content size when it decides
    // on a default box.
    SetContentSize(CurrentPrintPageKind(radiograph), caller_rectangle(dialog));
    measure_and_lay_out(dialog, radiograph);
}

void on_printer_chosen(HWND dialog, int radiograph) {
    const std::string printer = selected_printer(dialog);
    if (printer.empty()) return;
    // Stored at once, ahead of measuring, because ComputePrintPageMetrics opens its printer DC
    // without being given the name from the list.
    WriteSetting(section(radiograph), "Imprimante", printer.c_str());
}

void on_properties(HWND dialog, int radiograph) {
    const std::string printer = selected_printer(dialog);
    if (printer.empty()) return;
    // The driver's settings are opened by device name, the part before the first comma: "Laser
    // A4,driver,port" gives "Laser A4". A text without a comma is used whole.
    const std::string device = printer.substr(0, printer.find(','));
    EditPrinterSettings(dialog, section(radiograph), device.c_str());
    // Paper and orientation may have changed in the driver's settings, so the page is measured
    // again.
    measure_and_lay_out(dialog, radiograph);
    InvalidateRect(dialog, nullptr, TRUE);
}

// Runs from WM_DESTROY, while the controls can still be read, and so after Cancel as well as after
// OK: printer, printer kind and placement are kept either way.
void on_close(HWND dialog, int radiograph) {
    const std::string printer = selected_printer(dialog);
    if (!printer.empty()) WriteSetting(section(radiograph), "Imprimante", printer.c_str());
    WriteSetting(section(radiograph), "ImpWin", checked(dialog, IDC_PRINT_PAGE_PRINTER) ? "1" : "0");
    char value[64];
    // The same order and separators that read_placement expects.
    std::snprintf(value, sizeof value, "%d, %d, %d, %d", static_cast<int>(page().boxLeft),
                  static_cast<int>(page().boxTop), static_cast<int>(page().boxWidth),
                  static_cast<int>(page().boxHeight));
    WriteSetting(section(radiograph), placement_key(radiograph).c_str(), value);
    // A window's properties have to be removed before it is gone. With the rectangle removed,
    // caller_rectangle answers null.
    RemoveProp(dialog, MAKEINTATOM(kRectangleProp));
    RemoveProp(dialog, MAKEINTATOM(kRadiographProp));
}

void on_ok(HWND dialog, int radiograph) {
    // The value AskPrintOptions hands back: the page printer with the unprocessed image beside
    // gives 2 + 4 = 6. Cancel ends with 0, so 0 cannot be used for a choice.
    int flags = checked(dialog, IDC_PRINT_PAGE_PRINTER) ? print_output::kPagePrinter : print_output::kVideoPrinter;
    if (GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_BESIDE) && checked(dialog, IDC_PRINT_UNPROCESSED_BESIDE))
        flags |= print_output::kUnprocessedBeside;
    const PrintPageKind kind = CurrentPrintPageKind(radiograph);
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (!owner) owner = GetParent(dialog);
    // Done before the dialog ends, so the caller's rectangle is filled when the modal call
    // returns. The pentagon page is passed the owner window, the other kinds a null one.
    ComputePageRectangles(kind, caller_rectangle(dialog), kind == PrintPageKind::Pentagon ? owner : HWND());
    EndDialog(dialog, flags);
}

void on_init(HWND dialog, RECT* rectangle, int radiograph) {
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    // Both properties must be set before InitPrintSetup, whose preview update reads the radiograph
    // one.
    SetProp(dialog, MAKEINTATOM(kRectangleProp), reinterpret_cast<ULONG_PTR>(rectangle));
    SetProp(dialog, MAKEINTATOM(kRadiographProp), radiograph ? 1 : 0);
    const int beside_items[] = {IDC_PRINT_UNPROCESSED_BESIDE, IDC_PRINT_UNPROCESSED_LABEL,
                                IDC_PRINT_PROCESSED_LABEL, IDC_PRINT_DRAWINGS};
    // The unprocessed image can be set beside a single radiograph. In the other cases the four
    // controls are destroyed, and the handlers find out through GetDlgItem.
    if (radiograph && page().imageCount <= 1) {
        const bool beside = page().unprocessedBesideProcessed != 0;
        CheckDlgButton(dialog, IDC_PRINT_UNPROCESSED_BESIDE, beside ? BST_CHECKED : BST_UNCHECKED);
        ShowWindow(GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_LABEL), beside ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(dialog, IDC_PRINT_PROCESSED_LABEL), beside ? SW_SHOW : SW_HIDE);
        CheckDlgButton(dialog, IDC_PRINT_DRAWINGS, Context->printAnnotations ? BST_CHECKED : BST_UNCHECKED);
        if (beside) {
            // The second image gets its size here, before InitPrintSetup, which sets the count
            // back to 1 when that rectangle is empty.
            page().imageCount = 2;
            page().imageRects[1] = page().imageRects[0];
        }
    } else {
        for (int item : beside_items) DestroyWindow(GetDlgItem(dialog, item));
    }
    InitPrintSetup(dialog, rectangle, radiograph);

    const int mode = Context->displayMode;
    // InitPrintSetup has just set the buttons from the settings; the stored choice is read back
    // from them.
    bool page_printer = checked(dialog, IDC_PRINT_PAGE_PRINTER);
    // The video printer is ruled out without a port, in these two display modes and on the NT
    // family of Windows. The page printer is then forced, even if the settings named the other.
    if (VideoPrinterPort == 0 || mode == kFreeLayoutMode || mode == kPentagonMode ||
        zw::windows_family() == zw::WindowsFamily::Nt) {
        page_printer = true;
        EnableWindow(GetDlgItem(dialog, IDC_PRINT_VIDEO_PRINTER), FALSE);
    }
    if (!page_printer) {
        // The page printer's part of the dialog is cut off and its controls disabled, so the
        // keyboard cannot reach them either.
        fit_dialog_to(dialog, IDC_PRINT_VIDEO_BOTTOM);
        EnablePagePrinterItems(dialog, 0);
    }
    CheckRadioButton(dialog, IDC_PRINT_VIDEO_PRINTER, IDC_PRINT_PAGE_PRINTER,
                     page_printer ? IDC_PRINT_PAGE_PRINTER : IDC_PRINT_VIDEO_PRINTER);
    SetFocus(GetDlgItem(dialog, IDC_PRINT_PRINTERS));
}

void on_printer_kind(HWND dialog, int item, int radiograph) {
    const bool page_printer = item == IDC_PRINT_PAGE_PRINTER;
    CheckRadioButton(dialog, IDC_PRINT_VIDEO_PRINTER, IDC_PRINT_PAGE_PRINTER, item);
    fit_dialog_to(dialog, page_printer ? IDC_PRINT_PAGE_BOTTOM : IDC_PRINT_VIDEO_BOTTOM);
    EnablePagePrinterItems(dialog, page_printer ? 1 : 0);
    // The preview is measured against the client area, so the dialog must have grown to its full
    // height first.
    if (page_printer) measure_and_lay_out(dialog, radiograph);
    if (radiograph && GetDlgItem(dialog, IDC_PRINT_UNPROCESSED_BESIDE))
        PostMessage(dialog, WM_COMMAND, IDC_PRINT_UNPROCESSED_BESIDE, 0);
    SetFocus(GetDlgItem(dialog, IDC_PRINT_PRINTERS));
}

// Both dialogs run through here; the last argument picks the settings section, the texture and the
// printer. Messages not answered here go on to CommonDlgProc.
INT_PTR setup_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int radiograph) {
    PrintPageScope scope;
    switch (message) {
    case WM_INITDIALOG:
        // Without a rectangle there is nowhere to put the result, so the dialog ends as if
        // cancelled. The properties are not set then, and WM_DESTROY writes no settings.
        if (!lParam) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        on_init(dialog, reinterpret_cast<RECT*>(lParam), radiograph);
        return FALSE; // the focus is set
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)),
                           radiograph ? kRadiographTexture : kStillTexture);
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int item = GetDlgCtrlID(HWND(static_cast<std::uint32_t>(lParam)));
        // The high word carries the thumb's position for the two thumb codes; track_value ignores
        // it for the others.
        const int code = LOWORD(wParam), thumb = static_cast<std::int16_t>(HIWORD(wParam));
        if (item == IDC_PRINT_BOX_SIZE_BAR)
            on_size_bar(dialog, code, thumb, radiograph);
        else if (item == IDC_PRINT_BOX_LEFT_BAR || item == IDC_PRINT_BOX_TOP_BAR)
            on_position_bar(dialog, item, code, thumb);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PRINT_VIDEO_PRINTER:
        case IDC_PRINT_PAGE_PRINTER:
            if (HIWORD(wParam) == BN_CLICKED) on_printer_kind(dialog, LOWORD(wParam), radiograph);
            return TRUE;
        case IDC_PRINT_PROPERTIES:
            on_properties(dialog, radiograph);
            return TRUE;
        case IDC_PRINT_PRINTERS:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                // The job prints on the printer chosen: measure it now.
                on_printer_chosen(dialog, radiograph);
                measure_and_lay_out(dialog, radiograph);
            } else if (HIWORD(wParam) == CBN_KILLFOCUS) {
                // The choice is also stored when the list loses the focus, here without measuring
                // again.
                on_printer_chosen(dialog, radiograph);
            } else if (HIWORD(wParam) == CBN_CLOSEUP) {
                InvalidateRect(GetDlgItem(dialog, IDC_PRINT_PRINTERS), nullptr, TRUE);
            }
            return TRUE;
        case IDC_PRINT_UNPROCESSED_BESIDE:
            on_unprocessed_beside(dialog, radiograph);
            return TRUE;
        case IDC_PRINT_DRAWINGS:
            // Takes effect at once in the shared context, so Cancel does not undo it.
            Context->printAnnotations = checked(dialog, IDC_PRINT_DRAWINGS) ? 1 : 0;
            return TRUE;
        case IDOK:
            on_ok(dialog, radiograph);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        // on_close runs just for a dialog that on_init has prepared. The message still goes on to
        // CommonDlgProc.
        if (caller_rectangle(dialog)) on_close(dialog, radiograph);
        break;
    default:
        break;
    }
    return CommonDlgProc(dialog, message, wParam, lParam);
}

} // namespace

INT_PTR CALLBACK PrintSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return setup_proc(dialog, message, wParam, lParam, 1);
}

INT_PTR CALLBACK PentagonPrintSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return setup_proc(dialog, message, wParam, lParam, 0);
}

// Answers the print_output flags, or 0 after Cancel. A null rectangle also leads to 0, through
// WM_INITDIALOG.
INT_PTR AskPrintOptions(HWND owner, RECT* rectangle) {
    return ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_PRINT_OPTIONS), owner, PrintSetupProc,
                             reinterpret_cast<LPARAM>(rectangle));
}

INT_PTR AskPentagonPrintOptions(HWND owner, RECT* rectangle) {
    if (!rectangle) return 0;
    {
        // This scope closes before the modal dialog starts, whose procedure opens one for each
        // message.
        PrintPageScope scope;
        page().imageCount = 1;
        page().imageRects[0] = *rectangle;
    }
    return ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_PRINT_OPTIONS), owner, PentagonPrintSetupProc,
                             reinterpret_cast<LPARAM>(rectangle));
}

// Restores the stored choices and then lays the page out: the printer and its kind come first,
// then the content size and the placement, because the measuring at the end uses them all.
void InitPrintSetup(HWND dialog, RECT* rectangle, int radiograph) {
    PrintPageScope scope;
    HWND combo = GetDlgItem(dialog, IDC_PRINT_PRINTERS);
    FillPrinterList(combo);
    char printer[256] = "";
    ReadSettingString(section(radiograph), "Imprimante", printer, sizeof printer);
    char kind[8] = "";
    ReadSettingString(section(radiograph), "ImpWin", kind, sizeof kind);
    bool page_printer = std::strcmp(kind, "1") == 0;
    // CB_FINDSTRING matches the beginning of an entry, ignoring case, and -1 searches the list
    // from its top.
    const auto found = printer[0] ? SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(printer))
                                   : CB_ERR;
    // A stored printer that is not in the list leaves nothing selected and falls back to the video
    // printer; on_init may still turn this into the page printer.
    if (found == CB_ERR)
        page_printer = false;
    else
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    CheckRadioButton(dialog, IDC_PRINT_VIDEO_PRINTER, IDC_PRINT_PAGE_PRINTER,
                     page_printer ? IDC_PRINT_PAGE_PRINTER : IDC_PRINT_VIDEO_PRINTER);

    // Right and bottom hold an image's size (left and top a free layout
    // tile's place).
    const RECT second = page().imageRects[1];
    // The second rectangle tells whether there is more than one image: with no size there, the
    // page is treated as holding one.
    if (second.right == 0 || second.bottom == 0) page().imageCount = 1;
    SetContentSize(CurrentPrintPageKind(radiograph), rectangle);
    page().boxLeft = page().boxTop = page().boxWidth = page().boxHeight = 0;
    read_placement(placement_key(radiograph).c_str(), radiograph);
    measure_and_lay_out(dialog, radiograph);
}

int ComputePrintPageMetrics(HWND dialog, int radiograph) {
    PrintPageScope scope;
    PrintPage& p = page();
    // Cleared first, so that after a failed measurement the preview functions see a page of size 0
    // and stop before dividing by it.
    p.pageWidth = p.pageHeight = 0;
    // The job prints on the chosen printer, else on the default one.
    HDC dc = radiograph ? CreateRvgPrinterDC() : CreateStvPrinterDC();
    if (!dc) dc = GetDefaultPrinterDC();
    if (!dc) return 0;
    p.pagePixelsAcross = GetDeviceCaps(dc, HORZRES);
    p.pagePixelsDown = GetDeviceCaps(dc, VERTRES);
    p.resolutionAcross = GetDeviceCaps(dc, LOGPIXELSX);
    p.resolutionDown = GetDeviceCaps(dc, LOGPIXELSY);
    // A line of 9 points in device pixels, 72 points to the inch: 75 pixels at 600 dots per inch.
    // The band is two such lines, here 150 pixels or a quarter of an inch.
    p.captionLine = MulDiv(9, p.resolutionDown, 72);
    p.captionBand = PixelsToTenthsMm(2 * p.captionLine, p.resolutionDown);
    DeleteDC(dc);
    if (p.pagePixelsAcross && p.pagePixelsDown) {
        // Printable pixels turned into tenths of a millimetre: 4800 pixels at 600 to the inch are
        // 8 inches, or 2032.
        p.pageWidth = PixelsToTenthsMm(p.pagePixelsAcross, p.resolutionAcross);
        p.pageHeight = PixelsToTenthsMm(p.pagePixelsDown, p.resolutionDown);
        int maximum = landscape() ? p.pageHeight : p.pageWidth;
        // With the page header the width is also held to three quarters of the page's height: a
        // page of 2000 by 2800 allows min(2000, 2100) = 2000.
        if (IsPrintHeaderEnabled()) maximum = std::min<int>(p.pageWidth, p.pageHeight * 3 / 4);
        SetTrackRange(dialog, IDC_PRINT_BOX_SIZE_BAR, kMinimumBoxWidth, maximum);
    }
    const PrintPageKind kind = CurrentPrintPageKind(radiograph);
    // A placement that was not stored reads as zeros and ends up here, as does a box that is too
    // small. The default needs a known content size.
    if ((p.boxWidth < kMinimumBoxWidth || p.boxHeight < kMinimumBoxHeight) && p.contentWidth > 0 &&
        p.contentHeight > 0)
        SetDefaultPrintBox(kind);
    // The box is fitted before the ranges are set, because they depend on its final size.
    FitPrintBox(kind);
    set_position_ranges(dialog);
    return 1;
}

// Gives the page frame the largest size that keeps the page's proportions, then hangs the two
// position bars on its edges. Answers 0 when no page was measured.
int LayoutPrintPreview(HWND dialog) {
    PrintPageScope scope;
    const PrintPage& p = page();
    if (p.pageWidth <= 0 || p.pageHeight <= 0) return 0;
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT frame = item_rect(dialog, IDC_PRINT_PREVIEW);
    int height = client.bottom - frame.top - 5 * GetSystemMetrics(SM_CYBORDER);
    // The height left below the frame's top decides first. A page of 2000 by 2800 in 420 pixels
    // becomes 300 wide. If the client area is 360 wide the limit is 270, and the height follows as
    // 270 * 2800 / 2000 = 378.
    int width = static_cast<int>(static_cast<long long>(p.pageWidth) * height / p.pageHeight);
    if (width > client.right * 3 / 4) {
        width = client.right * 3 / 4;
        height = static_cast<int>(static_cast<long long>(width) * p.pageHeight / p.pageWidth);
    }
    const int left = (client.right - width) / 2;
    MovePreviewItem(dialog, IDC_PRINT_PREVIEW, left, frame.top, width, height);
    const RECT image = item_rect(dialog, IDC_PRINT_PREVIEW_IMAGE);
    // Moved to the frame's corner with its old size; UpdatePrintPreview gives it its real place
    // below.
    MovePreviewItem(dialog, IDC_PRINT_PREVIEW_IMAGE, left, frame.top, image.right - image.left,
                    image.bottom - image.top);
    const RECT across = item_rect(dialog, IDC_PRINT_BOX_LEFT_BAR);
    const int across_height = across.bottom - across.top;
    // The horizontal bar spans the frame's width just above it and the vertical one its height at
    // the left, so a thumb travels alongside the box it moves.
    MovePreviewItem(dialog, IDC_PRINT_BOX_LEFT_BAR, left, frame.top - across_height - 2, width, across_height);
    const RECT down = item_rect(dialog, IDC_PRINT_BOX_TOP_BAR);
    const int down_width = down.right - down.left;
    MovePreviewItem(dialog, IDC_PRINT_BOX_TOP_BAR, left - down_width - 2, frame.top, down_width, height);
    // Must follow the moves above, because it reads the frame's new rectangle back from the
    // control.
    UpdatePrintPreview(dialog);
    set_thumbs(dialog);
    return 1;
}

void UpdatePrintPreview(HWND dialog) {
    PrintPageScope scope;
    // Read from the window property, as this function gets no radiograph argument.
    const int radiograph = static_cast<ULONG_PTR>(GetProp(dialog, MAKEINTATOM(kRadiographProp))) ? 1 : 0;
    const PrintPageKind kind = CurrentPrintPageKind(radiograph);
    // Fitted before anything is shown, so the figures and the drawing agree with the box that will
    // be used.
    FitPrintBox(kind);
    const PrintPage& p = page();
    const std::pair<int, std::int32_t> texts[] = {
        {IDC_PRINT_PAGE_WIDTH, p.pageWidth}, {IDC_PRINT_PAGE_HEIGHT, p.pageHeight},
        {IDC_PRINT_BOX_WIDTH, p.boxWidth},   {IDC_PRINT_BOX_HEIGHT, p.boxHeight},
        {IDC_PRINT_BOX_LEFT, p.boxLeft},     {IDC_PRINT_BOX_TOP, p.boxTop}};
    for (const auto& [item, value] : texts) SetDlgItemText(dialog, item, FormatAmount(value, 6));
    // The figures are written even for an unmeasured page; the scaling below divides by its sides.
    if (p.pageWidth <= 0 || p.pageHeight <= 0) return;

    const RECT frame = item_rect(dialog, IDC_PRINT_PREVIEW);
    const long long fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    // X and Y turn page units into preview pixels: with a frame 300 wide and a page of 2000, a
    // position of 1000 lands at 150.
    auto X = [&](long long v) { return static_cast<int>(v * fw / p.pageWidth); };
    auto Y = [&](long long v) { return static_cast<int>(v * fh / p.pageHeight); };
    const int fx = frame.left, fy = frame.top;
    const SIZE* s = p.imageSizes;
    int shown = 0;
    auto place = [&](int i, int x, int y, int w, int h) {
        MovePreviewItem(dialog, IDC_PRINT_PREVIEW_IMAGE + i, x, y, std::max(w, 0), std::max(h, 0));
        // Remembers the highest image placed, which the loop at the end uses to hide the unused
        // frames.
        shown = std::max(shown, i + 1);
    };
    switch (kind) {
    case PrintPageKind::One:
        place(0, fx + X(p.boxLeft), fy + Y(p.boxTop), X(p.boxWidth), Y(p.boxHeight));
        break;
    case PrintPageKind::SideBySide:
    case PrintPageKind::Stacked: {
        const int x = fx + X(p.boxLeft), y = fy + Y(p.boxTop);
        place(0, x, y, X(s[0].cx), Y(s[0].cy));
        if (kind == PrintPageKind::SideBySide)
            place(1, x + X(s[0].cx) + 1, y, X(s[1].cx), Y(s[1].cy));
        else
            place(1, x, y + Y(s[0].cy) + 1, X(s[1].cx), Y(s[1].cy));
        break;
    }
    case PrintPageKind::Four: {
        // The point where the four images meet. Images of different sizes are aligned to it rather
        // than to the box's corner: with the box at 100 and left-hand widths of 800 and 600, it
        // lies at 900, and the narrower image starts further right.
        const int cx = fx + X(p.boxLeft + std::max(s[0].cx, s[2].cx));
        const int cy = fy + Y(p.boxTop + std::max(s[0].cy, s[1].cy));
        place(0, cx - X(s[0].cx), cy - Y(s[0].cy), X(s[0].cx), Y(s[0].cy));
        place(1, cx + 1, cy - Y(s[1].cy), X(s[1].cx), Y(s[1].cy));
        place(2, cx - X(s[2].cx), cy + 1, X(s[2].cx), Y(s[2].cy));
        place(3, cx + 1, cy + 1, X(s[3].cx), Y(s[3].cy));
        break;
    }
    default: {
        // The sheets: the page's own arrangement in device pixels, scaled
        // to the preview, each frame one pixel smaller than its cell.
        const PrintPage saved = p;
        // This call overwrites the working page, to which p refers, hence the copy taken before
        // it. The new rectangles are copied out, and then the page is put back.
        ComputePageRectangles(kind, nullptr, HWND());
        const long long across = std::max<long long>(1, p.pagePixelsAcross);
        const long long down = std::max<long long>(1, p.pagePixelsDown);
        // No more frames than the dialog has preview controls.
        const int n = std::min(PrintPageImageSlots(kind), IDC_PRINT_PREVIEW_LAST - IDC_PRINT_PREVIEW_IMAGE + 1);
        RECT cells[32];
        std::copy(p.imageRects, p.imageRects + 32, cells);
        page() = saved;
        for (int i = 0; i < n; ++i) {
            const RECT& c = cells[i];
            const int x = fx + static_cast<int>(c.left * fw / across);
            const int y = fy + static_cast<int>(c.top * fh / down);
            // Both sides are scaled from device pixels; the pixel taken off leaves a visible line
            // between neighbouring cells.
            place(i, x, y, static_cast<int>((c.right - c.left) * fw / across) - 1,
                  static_cast<int>((c.bottom - c.top) * fh / down) - 1);
        }
        break;
    }
    }
    // Frames left over from an earlier layout are hidden; the others are shown without taking the
    // activation.
    for (int i = 0; i <= IDC_PRINT_PREVIEW_LAST - IDC_PRINT_PREVIEW_IMAGE; ++i)
        ShowWindow(GetDlgItem(dialog, IDC_PRINT_PREVIEW_IMAGE + i), i < shown ? SW_SHOWNA : SW_HIDE);
}

void MovePreviewItem(HWND dialog, int item, int x, int y, int width, int height) {
    HWND control = GetDlgItem(dialog, item);
    if (!control) return;
    // The old place has to be read before the move. The window is moved without repainting, and
    // then the old area, the new area and the control are invalidated, so the dialog's texture is
    // drawn again where the item used to be.
    RECT before = item_rect(dialog, item);
    MoveWindow(control, x, y, width, height, FALSE);
    RECT after{x, y, x + width, y + height};
    InvalidateRect(dialog, &before, TRUE);
    InvalidateRect(dialog, &after, TRUE);
    InvalidateRect(control, nullptr, TRUE);
}

void EnablePagePrinterItems(HWND dialog, int enable) {
    for (int item : {IDC_PRINT_BOX_TOP, IDC_PRINT_BOX_LEFT, IDC_PRINT_PREVIEW, IDC_PRINT_PREVIEW_IMAGE,
                     IDC_PRINT_BOX_SIZE_BAR, IDC_PRINT_BOX_TOP_BAR, IDC_PRINT_BOX_LEFT_BAR})
        EnableWindow(GetDlgItem(dialog, item), enable ? TRUE : FALSE);
}

void SetTrackRange(HWND dialog, int item, int minimum, int maximum) {
    // Both limits travel in one parameter as 16-bit words, so each has to fit into one.
    SendDlgItemMessage(dialog, item, TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
}

void SetTrackPos(HWND dialog, int item, int position) {
    // Setting the position by message sends no scroll notification back, so the bar handlers can
    // call this without being entered again.
    SendDlgItemMessage(dialog, item, TBM_SETPOS, TRUE, position);
}

/*
 * Prints the entries of a patient list as a ruled table on a printer chosen in the standard
 * dialog. PrintPatientList collects the column headings from the search dialog and hands the
 * device context to PrintPatientPages, which runs the whole job and deletes the context. While GDI
 * prints, it calls the abort procedure, which handles waiting messages so that the progress dialog
 * can react. The dialog, the abort procedure and the page loop share two file-level variables, so
 * only one job can run at a time.
 */
#include "patient_list_print.h"

#include <string>

#include "message_boxes.h"
#include "patient_names.h"
#include "patient_search.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/print.h"
#include "win/user.h"
#include "win/window.h"
#include "window_helpers.h"
#include "xrres_ids.h"

namespace {

// The order must match the cells filled by row_texts, since headings and cells share the same
// column positions.
constexpr int kHeaderItems[5] = {IDC_SEARCH_BY_CODE, IDC_SEARCH_BY_PRACTICE, IDC_SEARCH_BY_NAME,
                                 IDC_SEARCH_BIRTH_COLUMN, IDC_SEARCH_BY_SOCIAL_SECURITY};
// Positions count average character widths from the left edge; each text starts two widths after
// its rule, such as 12 after 10.
constexpr int kTextColumns[5] = {12, 24, 28, 88, 103};
constexpr int kRuleColumns[6] = {10, 22, 26, 86, 101, 129};
// These must equal the first and last entries of kRuleColumns, because PrintedRuleX recognises the
// outer rules by value.
constexpr int kFirstRule = 10;
constexpr int kLastRule = 129;

// Set by the progress dialog or the abort procedure, tested between rows and pages, and reset at
// the start of each job.
bool Cancelled = false;
HWND Progress = HWND();

// Draws on a borrowed device context, using the average character width and the line height
// measured for the print font.
struct Table {
    HDC dc;
    int cw;
    int lh;

    void horizontal(int y) const {
        MoveToEx(dc, kFirstRule * cw, y, nullptr);
        LineTo(dc, kLastRule * cw, y);
    }
    // Covers one line only, so the vertical rules grow with the rows and stop at the last one
    // printed.
    void vertical(int x, int y) const {
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x, y + lh);
    }
    void texts(const std::string (&row)[5], int y) const {
        for (int i = 0; i < 5; ++i)
            TextOut(dc, kTextColumns[i] * cw, y + 2, row[i].c_str(), static_cast<int>(row[i].size()));
    }
    // The header block: triple rules round the five texts.
    void header(const std::string (&row)[5], int y) const {
        for (int d = -1; d <= 1; ++d) horizontal(y + d);
        for (int c : kRuleColumns)
            for (int d = -1; d <= 1; ++d) vertical(PrintedRuleX(c, cw) + d, y);
        texts(row, y);
        // This bottom rule also serves as the top of the first row, which is why a row draws only
        // the line below itself.
        for (int d = -1; d <= 1; ++d) horizontal(y + lh + d);
    }
    void row(const std::string (&cells)[5], int y) const {
        texts(cells, y);
        for (int c : kRuleColumns) vertical(PrintedRuleX(c, cw), y);
        horizontal(y + lh);
    }
};

// Entry fields need not end in a zero byte, so each copy is given its size. The birth date keeps
// its blanks.
void row_texts(const PatientListEntry& e, std::string (&cells)[5]) {
    char identity[64];
    IdentityTextFromFields(identity, e.title, e.name, e.first_name);
    cells[0] = EntryField(e.code, sizeof e.code);
    cells[1] = std::string(1, e.practice);
    cells[2] = identity;
    cells[3] = std::string(e.birth_date, sizeof e.birth_date);
    cells[4] = EntryField(e.social_security, sizeof e.social_security);
}

// Asks for 10 points at the device's resolution: at 600 dots per inch the height is 6000 / 72 = 83
// pixels and the width 83 * 5 / 12 = 34. The caller deletes the font.
HFONT make_print_font(HDC dc) {
    LOGFONT font{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfHeight = 10 * GetDeviceCaps(dc, LOGPIXELSY) / 72;
    font.lfWidth = font.lfHeight * 5 / 12;
    font.lfWeight = 100;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    return CreateFontIndirect(&font);
}

} // namespace

void PrintTableMetrics(HDC dc, int* char_width, int* line_height) {
    HFONT font = make_print_font(dc);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(font);
    *char_width = metrics.tmAveCharWidth;
    *line_height = metrics.tmHeight + 5;
}

// Inner rules move right by half a character, while outer ones stay at the ends of the horizontal
// lines. With width 34, column 22 gives 748 + 17 = 765 and column 10 gives 340.
int PrintedRuleX(int column, int char_width) {
    const int x = column * char_width;
    return column == kFirstRule || column == kLastRule ? x : x + char_width / 2;
}

// A nonzero code reports a spooler error and cancels the job. Otherwise waiting messages are
// handled without blocking, and returning FALSE tells GDI to stop printing.
BOOL CALLBACK PrintListAbortProc(HDC, int code) {
    if (code != 0) Cancelled = true;
    MSG msg;
    while (!Cancelled && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (Progress && IsDialogMessage(Progress, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return !Cancelled;
}

INT_PTR CALLBACK PatientListProgressProc(HWND dialog, UINT message, WPARAM wp, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog, HWND());
        ShowWindow(dialog, SW_SHOW);
        return TRUE;
    // Any command cancels, including the one IsDialogMessage makes from Escape. The window stays
    // open until PrintPatientPages destroys it.
    case WM_COMMAND:
        Cancelled = true;
        return TRUE;
    case kPrintProgressMessage: {
        const std::string text =
            FormatWithNumber(LanguageString(IDS_PRINT_PROGRESS, 255), static_cast<int>(wp));
        SetDlgItemText(dialog, IDC_PRINT_PROGRESS_TEXT, text.c_str());
        if (HWND item = GetDlgItem(dialog, IDC_PRINT_PROGRESS_TEXT)) {
            InvalidateRect(item, nullptr, TRUE);
            // Paints the new percentage at once instead of waiting for the next paint message to
            // be fetched.
            UpdateWindow(item);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Deletes the device context on every path where it is not null, so the caller must not use it
// afterwards.
int PrintPatientPages(HDC dc, HWND list, const PatientListHeaders* headers, LPCSTR job_name) {
    if (!dc) return kPrintNoDc;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    if (count <= 0) {
        DeleteDC(dc);
        return 0;
    }
    int errors = 0;
    const int page_height = GetDeviceCaps(dc, VERTRES);
    HFONT font = make_print_font(dc);
    HGDIOBJ old_font = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const Table table{dc, metrics.tmAveCharWidth, metrics.tmHeight + 5};
    std::string header[5];
    for (int i = 0; i < 5; ++i) header[i] = headers ? headers->texts[i] : "";

    Cancelled = false;
    Progress = ResCreateDialog(Modules.language, MAKEINTRESOURCE(IDD_PRINT_PROGRESS), GetFocus(),
                               PatientListProgressProc);
    // The abort procedure has to be set before StartDoc to take effect for this document.
    if (SetAbortProc(dc, PrintListAbortProc) <= 0) errors |= kPrintAbortProcFailed;
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = job_name;
    if (StartDoc(dc, &info) <= 0) errors |= kPrintStartDocFailed;
    bool stopped = false;
    if (StartPage(dc) <= 0) {
        errors |= kPrintStartPageFailed;
        stopped = true;
    }
    int y = 2 * table.lh;
    if (!stopped) {
        table.header(header, y);
        y += table.lh;
    }
    for (int i = 0; i < count && !stopped && !Cancelled; ++i) {
        const LRESULT data = SendMessage(list, LB_GETITEMDATA, i, 0);
        if (data == LB_ERR || !data) continue;
        std::string cells[5];
        row_texts(EntryOfBlock(static_cast<ULONG_PTR>(data)), cells);
        table.row(cells, y);
        y += table.lh;
        // A page ends once fewer than about four line heights remain. With height 1000 and line
        // height 50, the header is at 100, rows run from 150 to 750, and y = 800 ends the page.
        if (y < page_height - 4 * table.lh) continue;
        // EndPage can also fail because the user cancelled, which is not recorded as an error.
        if (EndPage(dc) <= 0 && !Cancelled) errors |= kPrintEndPageFailed;
        if (Cancelled) break;
        y = 2 * table.lh;
        // The share comes from the row index: row 12 of 40 gives 1200 / 40 = 30 percent.
        if (Progress) SendMessage(Progress, kPrintProgressMessage, i * 100 / count, 0);
        if (StartPage(dc) <= 0) {
            errors |= kPrintStartPageFailed;
            stopped = true;
            break;
        }
        table.header(header, y);
        y += table.lh;
    }
    if (Cancelled) {
        AbortDoc(dc);
    } else if (!stopped) {
        if (EndPage(dc) <= 0 && !Cancelled) errors |= kPrintEndPageFailed;
        // Messages handled during the last EndPage may have cancelled the job, so the flag is
        // tested again before the document is completed.
        if (Cancelled)
            AbortDoc(dc);
        else if (EndDoc(dc) <= 0)
            errors |= kPrintEndDocFailed;
    } else {
        AbortDoc(dc);
    }
    if (Progress) DestroyWindow(Progress);
    // Clearing the handle keeps the abort procedure from passing messages to a destroyed window.
    Progress = HWND();
    SelectObject(dc, old_font);
    DeleteObject(font);
    DeleteDC(dc);
    return errors;
}

// Returns 1 whether the dialog was cancelled, printing failed or the list was printed; the error
// bits are not passed on.
int PrintPatientList(HWND dialog) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = dialog;
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOWARNING;
    pd.nCopies = 1;
    pd.nFromPage = 1;
    pd.nToPage = 65535;
    pd.nMinPage = 1;
    pd.nMaxPage = 65535;
    if (!PrintDlg(&pd)) return 1;
    PatientListHeaders headers{};
    for (int i = 0; i < 5; ++i)
        GetDlgItemText(dialog, kHeaderItems[i], headers.texts[i], sizeof headers.texts[i]);
    PrintPatientPages(pd.hDC, GetDlgItem(dialog, IDC_SEARCH_LIST), &headers, "Patient list");
    // The print dialog allocated both memory blocks for the caller, while the device context has
    // already been deleted by PrintPatientPages.
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    return 1;
}

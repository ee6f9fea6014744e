// The job frame: printer DC, progress dialog, abort procedure, one document
// of one page, and the failure bits.
#include "message_boxes.h"
#include "print_jobs.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "window_helpers.h"
#include "xrres_ids.h"

namespace {

// One job at a time: the progress dialog and the abort flag are shared.
HWND Progress = HWND();
// Set by a command in the progress dialog or by an error code passed to the abort procedure, and
// read by the message loop, by RunPrintJob and through PrintJobAborted. RunPrintJob clears it for
// each job, or one cancelled print would stop the next.
bool Aborted = false;

} // namespace

HWND PrintProgressDialog() {
    return Progress;
}

bool PrintJobAborted() {
    return Aborted;
}

// PD_RETURNDEFAULT fetches the default printer without showing a dialog. The two memory blocks it
// returns are freed here; the DC passes to the caller. Null means no default printer was found.
HDC GetDefaultPrinterDC() {
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlg(&dialog)) return HDC();
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    return dialog.hDC;
}

int SetPrintAbortProc(HDC dc, ABORTPROC procedure) {
    return SetAbortProc(dc, procedure) <= 0 ? print_status::kAbortProcFailed : 0;
}

int BeginPrintJob(HDC dc, LPCSTR document) {
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = document;
    return StartDoc(dc, &info) <= 0 ? print_status::kStartDocFailed : 0;
}

int BeginPrintPage(HDC dc) {
    return StartPage(dc) < 0 ? print_status::kStartPageFailed : 0;
}

int EndPrintPage(HDC dc) {
    return EndPage(dc) < 0 ? print_status::kEndPageFailed : 0;
}

int EndPrintJob(HDC dc) {
    return EndDoc(dc) < 0 ? print_status::kEndDocFailed : 0;
}

// GDI calls this during the job. Handling waiting messages here keeps the progress dialog alive,
// so a click on it can set the flag; returning 0 then cancels the job.
BOOL CALLBACK PrintAbortProc(HDC, int code) {
    if (code != 0) Aborted = true;
    MSG msg;
    while (!Aborted && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        // IsDialogMessage has already processed a message it accepts, so dispatching it again
        // would handle it twice.
        if (Progress && IsWindow(Progress) && IsDialogMessage(Progress, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return Aborted ? 0 : 1;
}

INT_PTR CALLBACK PrintProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog, HWND());
        SetFocus(dialog);
        return TRUE;
    case WM_CTLCOLORDLG:
        // For this message a dialog procedure returns the brush itself, not TRUE.
        return static_cast<INT_PTR>(SharedGdi.brushes[kButtonFace].value);
    case WM_COMMAND:
        Aborted = true;
        return TRUE;
    case kJobProgressMessage: {
        const std::string text =
            FormatWithNumber(LanguageString(IDS_PRINT_PROGRESS, 255), static_cast<int>(wParam));
        SetDlgItemText(dialog, IDC_PRINT_PROGRESS_TEXT, text.c_str());
        if (HWND item = GetDlgItem(dialog, IDC_PRINT_PROGRESS_TEXT)) InvalidateRect(item, nullptr, TRUE);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

int IsEscapeSupported(HDC dc, int escape) {
    return Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr);
}

// Takes over `dc`: the DC is deleted at the end whether it came from the caller or from
// GetDefaultPrinterDC. The body must start and end its own page, since only the document is
// handled here.
int RunPrintJob(HDC dc, LPCSTR document, const PrintPageBody& body) {
    if (!dc) dc = GetDefaultPrinterDC();
    if (!dc) return print_status::kNoPrinter;
    // Banding needs both the raster capability and driver support for BANDINFO; the body is told
    // the outcome.
    const bool banded = (GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING) && IsEscapeSupported(dc, BANDINFO) > 0;
    SetStretchBltMode(dc, COLORONCOLOR);

    Progress = ResCreateDialog(Modules.language, MAKEINTRESOURCE(IDD_PRINT_PROGRESS), GetFocus(),
                               PrintProgressProc);
    Aborted = false;
    int status = SetPrintAbortProc(dc, PrintAbortProc);
    // Each step runs only if the one before succeeded, so the body never draws without an open
    // document.
    if (!status) status = BeginPrintJob(dc, document);
    if (!status) {
        status |= body(dc, banded);
        // A cancelled document is not ended here; the status then holds only what the body
        // reported.
        if (!Aborted) status |= EndPrintJob(dc);
    }
    if (Progress) DestroyWindow(Progress);
    Progress = HWND();
    DeleteDC(dc);
    return status;
}

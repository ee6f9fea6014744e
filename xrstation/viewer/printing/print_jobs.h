// Printing one page: the job frame every print path runs (printer DC,
// progress dialog with Cancel, one document of one page), the page header of
// the Chinese interface, and the status bits a job hands back.
#pragma once

#include <functional>

#include "win/print.h"
#include "win/types.h"
#include "win/window.h"

// PrintJobStatus: a bit set, 0 when the page printed.
namespace print_status {
inline constexpr int kNoImage = 0x0001;
inline constexpr int kNoPrinter = 0x0002;
inline constexpr int kNoNextBand = 0x0004;
inline constexpr int kBandInfoFailed = 0x0008;
inline constexpr int kTransferFailed = 0x0010;
inline constexpr int kStartDocFailed = 0x0040;
inline constexpr int kAbortProcFailed = 0x0080;
inline constexpr int kStartPageFailed = 0x0100;
inline constexpr int kEndPageFailed = 0x0200;
inline constexpr int kEndDocFailed = 0x0400;
inline constexpr int kNoBand = 0x0800;
} // namespace print_status

// The progress dialog's message: wParam is the percentage printed.
inline constexpr UINT kJobProgressMessage = WM_USER + 1000;

// The default printer's DC (the print dialog's default, not shown); null
// when there is none.
HDC GetDefaultPrinterDC();

int SetPrintAbortProc(HDC dc, ABORTPROC procedure);
int BeginPrintJob(HDC dc, LPCSTR document);
int BeginPrintPage(HDC dc);
int EndPrintPage(HDC dc);
int EndPrintJob(HDC dc);
BOOL CALLBACK PrintAbortProc(HDC dc, int code);
INT_PTR CALLBACK PrintProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The shared state of the job running: its progress dialog and whether it
// was cancelled (by the dialog or by the device's abort call).
HWND PrintProgressDialog();
bool PrintJobAborted();

// Steps 2 to 9 of a job on `dc` (the default printer when null): the page
// body runs between the start of the document and its end, gets the DC and
// whether the device bands, and answers its own failure bits. The DC is
// always deleted. The status bits.
using PrintPageBody = std::function<int(HDC dc, bool banded)>;
int RunPrintJob(HDC dc, LPCSTR document, const PrintPageBody& body);

// The QUERYESCSUPPORT answer for an escape.
int IsEscapeSupported(HDC dc, int escape);

// The page header (hospital block, patient and doctor boxes), printed on
// portrait pages of the Chinese interface once a printer was measured.
int IsPrintHeaderEnabled();
void PrintHeader(HDC dc);
int ReadHeaderLabel(LPCSTR section, LPCSTR key, LPSTR buffer, int size);
int GetHeaderLineStep(HDC dc);
int DrawHeaderText(HDC dc, const RECT* rectangle, LPCSTR left, LPCSTR centre, LPCSTR right);
// Name and first name as the header joins them (trimmed; a blank between
// only after a name whose last character is below 127).
void JoinNameForHeader(LPSTR out, const char* name, const char* first_name);

// The visible patient list of the search dialog printed as a ruled table,
// with a progress dialog that can cancel the job.
#pragma once

#include "win/types.h"
#include "win/window.h"

// The header texts of the five printed columns, each at most 255 characters.
struct PatientListHeaders {
    char texts[5][256];
};

// Error bits of PrintPatientPages.
inline constexpr int kPrintNoDc = 2;
inline constexpr int kPrintStartDocFailed = 64;
inline constexpr int kPrintAbortProcFailed = 128;
inline constexpr int kPrintStartPageFailed = 256;
inline constexpr int kPrintEndPageFailed = 512;
inline constexpr int kPrintEndDocFailed = 1024;

// The progress dialog's message: the percentage done in the first parameter.
inline constexpr UINT kPrintProgressMessage = WM_USER + 1000;

// Asks for the printer (the standard print dialog) and prints list 102; 1.
int PrintPatientList(HWND dialog);
// Prints the list's entries on the device, which it deletes; the error
// bits (0 also for an empty list, nothing printed then).
int PrintPatientPages(HDC dc, HWND list, const PatientListHeaders* headers, LPCSTR job_name);
BOOL CALLBACK PrintListAbortProc(HDC dc, int code);
INT_PTR CALLBACK PatientListProgressProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The print font's average character width and line height (its height + 5)
// on the device.
void PrintTableMetrics(HDC dc, int* char_width, int* line_height);
// The printed table's geometry in device pixels from the print font's
// average character width: rule and text columns at c x width.
int PrintedRuleX(int column, int char_width);

// Printers by name: opening one, and its settings block through
// DocumentProperties (with the settings sheet when asked to prompt).
#pragma once

#include "win/devmode.h"
#include "win/types.h"

struct PRINTER_DEFAULTSA {
    LPSTR pDatatype;
    DEVMODEA* pDevMode;
    DWORD DesiredAccess;
};
using LPPRINTER_DEFAULTSA = PRINTER_DEFAULTSA*;

BOOL OpenPrinterA(LPSTR printer_name, HANDLE* printer, LPPRINTER_DEFAULTSA defaults);
#define OpenPrinter OpenPrinterA
BOOL ClosePrinter(HANDLE printer);

// DocumentProperties modes.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

// Mode 0: the size of the device's full settings block. Otherwise IDOK, or
// IDCANCEL when the user cancelled the settings sheet; below 0 on failure.
// The printer is the handle from OpenPrinter or, when that is NULL, the
// device name.
LONG DocumentPropertiesA(HWND owner, HANDLE printer, LPSTR device_name, DEVMODEA* output,
                         DEVMODEA* input, DWORD mode);
#define DocumentProperties DocumentPropertiesA

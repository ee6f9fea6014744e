// The printers the workstation prints on: the list of installed printers,
// the printer driver's device settings kept in the workstation settings
// file (section "RVG" for radiographs, "STV" for stills), the driver's
// property sheet, and the printer DCs the print jobs use.
#pragma once

#include "win/memory.h"
#include "win/types.h"

// Stored settings are at most this many keys of 40 bytes after the count.
inline constexpr int kDevModeKeys = 49;
inline constexpr int kDevModeBytesPerKey = 40;
inline constexpr int kDevModeMaxBytes = kDevModeKeys * kDevModeBytesPerKey;

// Fills a list box or combo box with "device, port" for every port of every
// printer of WIN.INI [devices]. 1, or 0 when out of memory.
int FillPrinterList(HWND control);

// Stores a DEVMODE block as "32ImpConfig00" (its size) and "32ImpConfig01"...
// (40 bytes a key in hexadecimal, trailing zero bytes left out); the keys
// after the last one written are deleted. 1, or 0 when the block cannot be
// locked (or is larger than the keys hold).
int SaveDevMode(HGLOBAL devmode, int size, LPCSTR section);
// The stored block (zero-filled, moveable) and its size; null with size 0
// when nothing valid is stored.
HGLOBAL LoadDevMode(LPCSTR section, WORD* size);
int ClearDevMode(LPCSTR section);
// Whether a stored block's device name (blanks trimmed) starts the device's name.
bool IsDevModeForDevice(HGLOBAL devmode, LPCSTR device);

// The driver's property sheet for the device, from the stored settings;
// what the user confirms is stored. 1, or 0 when the driver gives no size
// or memory runs out.
int EditPrinterSettings(HWND dialog, LPCSTR section, LPCSTR device);

HDC CreateStoredPrinterDC(LPCSTR section, LPCSTR device, LPCSTR port);
// The printers chosen for radiographs ("RVG") and stills ("STV"); null when
// none is chosen.
HDC CreateRvgPrinterDC();
HDC CreateStvPrinterDC();

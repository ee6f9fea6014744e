/*
 * Holds the active dialog and changes a window's enabled state on demand.
 */
#include "dialog_utilities.h"

#include "win/user.h"

HWND ActiveDialog;

void SetWindowEnabled(HWND window, BOOL enable) {
    if (!window || !IsWindow(window)) return;
    // The negations reduce both BOOLs to 0 or 1 before comparing.
    if (!IsWindowEnabled(window) != !enable) EnableWindow(window, enable);
}

// Dialog items: finding controls and reading and writing their values.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "win/errors.h"
#include "win/user.h"
#include "window_table.h"

using namespace zw::win;

// Finds a dialog's controls by id and reads or sets their text, number or check state. The other
// functions that take a dialog and an id reach the control through GetDlgItem, which compares the
// low 16 bits of the ids, skips children being destroyed and takes the first match. Numbers travel
// as text: SetDlgItemInt formats them and GetDlgItemInt parses them back.
HWND GetDlgItem(HWND dialog, int id) {
    Window* d = checked_window(dialog);
    if (!d) return HWND();
    for (Window* c : d->children)
        if (!c->destroying &&
            static_cast<int>(static_cast<WORD>(c->id)) == static_cast<int>(static_cast<WORD>(id)))
            return c->handle;
    SetLastError(1421); // ERROR_CONTROL_ID_NOT_FOUND
    return HWND();
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = checked_window(hwnd);
    if (!w || !w->is_child()) return 0;
    return static_cast<int>(w->id);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    // Emptied first, so a missing control doesn't leave old text in the buffer.
    if (buffer && size > 0) buffer[0] = 0;
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(GetWindowText(c, buffer, size)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    // The longest text, "-2147483648", needs 11 characters and the terminator.
    char text[16];
    if (is_signed)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

// Spaces may surround the digits, and a minus is accepted only if is_signed. Failure returns 0,
// which is also a valid number, so only *translated tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-') {
        if (!is_signed) return 0;
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Tested after each digit, so v is within 32 bits before the next multiplication and can't
        // wrap, however long the text.
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ') ++p;
    if (*p) return 0; // text after the number
    if (is_signed) {
        // The negative range reaches one further: "-2147483648" passes and "2147483648" fails. An
        // accepted "-1" is returned as 0xFFFFFFFF.
        if ((!negative && v > 0x7FFFFFFFull) || (negative && v > 0x80000000ull)) return 0;
        long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
        if (translated) *translated = TRUE;
        return static_cast<UINT>(static_cast<int>(s));
    }
    if (translated) *translated = TRUE;
    return static_cast<UINT>(v);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    for (int id = first_id; id <= last_id; ++id) {
        HWND c = GetDlgItem(dialog, id);
        // Both ends of the range are included, and ids without a control are skipped. A check_id
        // outside the range clears them all.
        if (c) SendMessage(c, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

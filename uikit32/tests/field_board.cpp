/*
 * Builds a dialog with two rows of SAISIE fields and a third row of ZWCOMBO combos. MakeFieldBoard
 * puts BoardProc in front of the dialog's own procedure before it creates a child, fills the cells
 * from the two tables, empties the message queue, then sets the focus and asks for a repaint.
 * BoardProc draws the owner-drawn combo from the numbers stored as its item data and passes other
 * messages to the procedure kept in board_proc, which the boards share.
 */
#include "field_board.h"

#include <cstdio>

#include "saisie_window.h"
#include "win/combo_box.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_helpers.h"

namespace uikit32::test {
namespace {

struct FieldCell {
    const char* text;
    LONG type;
    int id;
    enum { None, Disabled, Selected, Focused } state;
};

const FieldCell kFields[] = {
    {"Dupont", 0x000, 201, FieldCell::None},        {"Inactif", 0x000, 202, FieldCell::Disabled},
    {"secret", 0x020, 203, FieldCell::None},        {"1234,50", 0x007, 204, FieldCell::None},
    {"Selection", 0x000, 205, FieldCell::Selected}, {"Focus", 0x000, 206, FieldCell::Focused},
    {"31/12/99", 0x041, 207, FieldCell::None},      {"~Sans cadre", 0x008, 208, FieldCell::None},
};

struct ComboCell {
    LONG style;
    int id;
    bool disabled;
};

const ComboCell kCombos[] = {
    {CBS_DROPDOWN | CBS_HASSTRINGS, kBoardDropDownId, false},
    {CBS_DROPDOWNLIST | CBS_HASSTRINGS, 221, false},
    {CBS_DROPDOWN | CBS_HASSTRINGS, 222, true},
    {CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 223, false},
};

// With gaps of 6 across and 8 down, the dialog comes to 4 * 96 + 6 = 390 by 3 * 30 + 6 = 96. A
// ninth field would start a third row and land on the combos.
constexpr int kCellW = 90, kCellH = 22, kColumns = 4;

WNDPROC board_proc = nullptr;

// The owner-drawn combo's face: a coloured patch and the item's number.
LRESULT BoardProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DRAWITEM) {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // A change of selection or focus alone draws nothing, but is still answered with TRUE.
        if (di->itemAction & ODA_DRAWENTIRE) {
            HBRUSH patch = CreateSolidBrush(RGB(40, 120, 200));
            RECT r = di->rcItem;
            InflateRect(&r, -2, -2);
            // The width is taken from the height left after the inset, which makes the patch
            // square: an item 16 high gives 12 by 12.
            r.right = r.left + (r.bottom - r.top);
            FillRect(di->hDC, &r, patch);
            DeleteObject(patch);
            char label[32];
            std::snprintf(label, sizeof label, "Dent %d", static_cast<int>(di->itemData));
            TextOut(di->hDC, r.right + 4, di->rcItem.top + 3, label,
                    static_cast<int>(std::char_traits<char>::length(label)));
        }
        return TRUE;
    }
    return CallWindowProc(board_proc, w, m, wp, lp);
}

} // namespace

HWND MakeFieldBoard(int dialog_number, bool focus) {
    HWND board = MakeDialog(dialog_number, kColumns * (kCellW + 6) + 6, 3 * (kCellH + 8) + 6);
    board_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(board, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoardProc)));
    HWND focused = nullptr;
    int i = 0;
    for (const FieldCell& c : kFields) {
        // Cells fill row by row: i = 5 is column 1, row 1, so x = 102 and y = 36.
        int x = 6 + (i % kColumns) * (kCellW + 6), y = 6 + (i / kColumns) * (kCellH + 8);
        HWND f =
            MakeChild(board, "Saisie", c.id, x, y, kCellW, kCellH, c.type | WS_TABSTOP, c.text);
        if (c.state == FieldCell::Disabled) EnableWindow(f, FALSE);
        if (c.state == FieldCell::Selected) {
            SetWindowWord(f, saisie_bytes::kSelStart, 2);
            SetWindowWord(f, saisie_bytes::kSelEnd, 6);
        }
        if (c.state == FieldCell::Focused) focused = f;
        ++i;
    }
    i = 0;
    for (const ComboCell& c : kCombos) {
        int x = 6 + i * (kCellW + 6), y = 6 + 2 * (kCellH + 8);
        HWND combo =
            MakeChild(board, "ZWCOMBO", c.id, x, y, kCellW, 90, c.style | WS_VSCROLL | WS_TABSTOP);
        if (c.style & CBS_OWNERDRAWFIXED) {
            // This combo has no CBS_HASSTRINGS, so the number itself is the item's data and
            // BoardProc gets it back in itemData: "Dent 11".
            for (LPARAM data : {11, 12, 21}) SendMessage(combo, CB_ADDSTRING, 0, data);
        } else {
            for (const char* city : {"Lyon", "Nantes", "Paris", "Rennes", "Toulouse"})
                SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(city));
        }
        // Gives 2, 1, 2, 1: "Paris", "Nantes", "Paris" and the number 12.
        SendMessage(combo, CB_SETCURSEL, 2 - (i % 2), 0);
        if (c.disabled) EnableWindow(combo, FALSE);
        ++i;
    }
    // Messages posted during creation are handled before the focus moves and the board is
    // invalidated.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (focus && focused) SetFocus(focused);
    RedrawWindow(board, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return board;
}

} // namespace uikit32::test

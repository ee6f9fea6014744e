/*
 * Lays out a table of buttons on a grid in a new dialog, brings each into its state by sending
 * messages or disabling it, and adds a pair of tabs below. No mouse or keyboard input is involved,
 * so the result does not depend on the pointer. The board is returned invalidated but not painted;
 * the caller has to run the painting. Position follows from table order, so inserting a row moves
 * the buttons after it and changes pictures taken of the board.
 */
#include "bouton_board.h"

#include "bouton.h"
#include "win/user.h"
#include "window_helpers.h"

namespace uikit32::test {
namespace {

struct Cell {
    const char* text;
    LONG style;
    int id;
    // One state per cell, applied after the button exists. A combination needs its own value, as
    // CheckedDisabled does.
    enum { None, Disabled, Pressed, Checked, CheckedDisabled, Hover } state;
};

constexpr LONG kC = kStyleAlignCentre | kStyleAlignVCentre; // centred both ways

const Cell kCells[] = {
    {"Push", kTypePush | kC, 101, Cell::None},
    {"Default", kTypeDefPush | kC, 102, Cell::None},
    {"Disabled", kTypePush | kC, 103, Cell::Disabled},
    {"Pressed", kTypePush | kC, 104, Cell::Pressed},
    {"BMP:#600|#601|#602|#603", kTypePush | kC, 105, Cell::None},
    {"Left BMP:#610", kTypePush | kStyleAlignLeft | kStyleAlignVCentre | kStyleBitmapAndText, 106,
     Cell::None},
    {"Right BMP:#611", kTypePush | kStyleAlignTop | kStyleBitmapAndText, 107, Cell::None},
    {"Bottom", kTypePush | kStyleAlignLeft, 108, Cell::None},
    {"", kTypePush, 1, Cell::None},
    {"", kTypePush, 2, Cell::None},
    {"Check", kTypeAutoCheck | kStyleAlignLeft | kStyleAlignVCentre, 111, Cell::None},
    {"Checked", kTypeAutoCheck | kStyleAlignLeft | kStyleAlignVCentre, 112, Cell::Checked},
    {"Off", kTypeCheck | kStyleAlignLeft | kStyleAlignVCentre, 113, Cell::CheckedDisabled},
    {"Flat", kTypeAutoCheck | kStyleFlat | kStyleAlignLeft | kStyleAlignVCentre, 114,
     Cell::Pressed},
    {"Left", kTypeAutoCheck | kStyleTextLeft | kStyleAlignCentre | kStyleAlignVCentre, 115,
     Cell::Checked},
    {"Radio", kTypeAutoRadio | WS_GROUP | kStyleAlignLeft | kStyleAlignVCentre, 116, Cell::None},
    {"Radio on", kTypeRadio | kStyleAlignLeft | kStyleAlignVCentre, 117, Cell::Checked},
    {"BMP:#612|#613|#614", kTypeAutoCheck | WS_GROUP | kStyleBitmapAndText, 118, Cell::None},
    {"BMP:#612|#613|#614", kTypeAutoCheck | kStyleBitmapAndText, 119, Cell::Checked},
    {"Hover", kTypePush | kC, 120, Cell::Hover},
};

constexpr int kCellW = 74, kCellH = 24, kColumns = 4;

} // namespace

HWND MakeBoutonBoard(int dialog_number) {
    // Four columns of 74 + 4 pixels plus a margin make 316 wide; six rows of 24 + 4 plus 40 make
    // 208 high. The table fills five rows and leaves the rest to the tabs.
    HWND board = MakeDialog(dialog_number, kColumns * (kCellW + 4) + 4, 6 * (kCellH + 4) + 40);
    int i = 0;
    for (const Cell& c : kCells) {
        // Fills row by row: index 5 is column 1, row 1, so x = 4 + 78 = 82 and y = 4 + 28 = 32.
        // More than 20 cells would run into the tabs.
        int x = 4 + (i % kColumns) * (kCellW + 4), y = 4 + (i / kColumns) * (kCellH + 4);
        HWND b =
            MakeChild(board, "BOUTON", c.id, x, y, kCellW, kCellH, c.style | WS_TABSTOP, c.text);
        switch (c.state) {
        case Cell::Disabled:
            EnableWindow(b, FALSE);
            break;
        case Cell::Pressed:
            SendMessage(b, BM_SETSTATE, 1, 0);
            break;
        case Cell::Checked:
            SendMessage(b, BM_SETCHECK, 1, 0);
            break;
        case Cell::CheckedDisabled:
            SendMessage(b, BM_SETCHECK, 1, 0);
            EnableWindow(b, FALSE);
            break;
        case Cell::Hover:
            // Sent directly in place of moving the mouse. With skins off the button ignores it, so
            // this cell then looks like a plain push button.
            SendMessage(b, WM_HOVERENTER, 0, 0);
            break;
        case Cell::None:
            break;
        }
        ++i;
    }
    // Two tabs, the second checked, over the bottom row.
    int y = 4 + 5 * (kCellH + 4) + 6;
    LONG tab = kTypeAutoRadio | kStyleTabLook | kStyleAlignCentre | kStyleAlignVCentre | WS_GROUP;
    MakeChild(board, "BOUTON", 201, 8, y, 60, 20, tab, "First");
    // Starts at 68, where the first tab ends (8 + 60). WS_GROUP is removed so that both tabs
    // belong to one radio group.
    HWND second = MakeChild(board, "BOUTON", 202, 68, y, 60, 20, tab & ~WS_GROUP, "Second");
    SendMessage(second, BM_SETCHECK, 1, 0);
    // The child windows must be named explicitly here, or just the dialog itself would be marked
    // for redrawing.
    RedrawWindow(board, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return board;
}

} // namespace uikit32::test

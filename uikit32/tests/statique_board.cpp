/*
 * Builds one dialog filled with STATIQUE controls, so that a single window shows text, lines,
 * frames and pictures in their different styles. Its one function makes the dialog, creates a
 * control for each row of the table in order, and marks everything for repainting. The painting
 * itself is left to the caller's message handling.
 */
#include "statique_board.h"

#include "win/user.h"
#include "window_helpers.h"

namespace uikit32::test {
namespace {

struct Cell {
    const char* text;
    LONG style;
    int x, y, w, h;
    bool disabled = false;
};

const Cell kCells[] = {
    {"Simple", 0x44, 4, 4, 70, 20},
    {"Relief", 0x55, 78, 4, 70, 20},
    {"Creux", 0x65, 152, 4, 70, 20},
    {"Ombre", 0x244 | 0x01, 226, 4, 70, 20},
    {"Inactif", 0x244 | 0x01, 4, 28, 70, 20, true},
    {"Haut gauche qui passe a la ligne", 0x60, 78, 28, 70, 36},
    {"Bas", 0x6A, 152, 28, 70, 36},
    {"BB:C:\\dossier", 0x44, 226, 28, 70, 20},
    {"", 0x10, 4, 70, 140, 40},
    {"", 0x20, 4, 76, 140, 40},
    {"", 0x90, 150, 68, 40, 30},
    {"", 0xA0, 156, 68, 40, 30},
    {"Cadre", 0x100, 4, 100, 90, 50},
    {"Ferme", 0x105, 98, 100, 90, 50},
    {"Bas droite", 0x10A, 192, 100, 104, 50},
    {"A BMP:#600", 0x44, 4, 156, 70, 24},
    {"B BMP:#601", 0x45, 78, 156, 70, 24},
    {"C BMP:#602", 0x46, 152, 156, 70, 24},
    {"BMP:#610", 0x840, 226, 156, 70, 24},
    {"BMP:#611", 0x440, 4, 184, 70, 24},
    {"BMP:#612", 0xC40, 78, 184, 70, 24},
    {"ICO:#3^Icone", 0x46, 152, 184, 144, 36},
};

} // namespace

HWND MakeStatiqueBoard(int dialog_number, HINSTANCE pictures) {
    HWND board = MakeDialog(dialog_number, 300, 224);
    for (const Cell& c : kCells) {
        // The picture module is passed as the window's instance, from which numbered captions such
        // as "BMP:#600" are to be resolved.
        HWND s = CreateWindowEx(0, "STATIQUE", c.text, WS_CHILD | WS_VISIBLE | c.style, c.x, c.y,
                                c.w, c.h, board, nullptr, pictures, nullptr);
        if (c.disabled) EnableWindow(s, FALSE);
    }
    RedrawWindow(board, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return board;
}

} // namespace uikit32::test

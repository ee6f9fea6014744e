// Where the video compare and Pentagon dialogs put their thumbnail lists and
// image slots on a dialog covering the whole screen.
#pragma once

#include "win/types.h"

struct CompareGeometry {
    RECT radioList, stillList; // 113 and 117
    int itemHeight;
    int radioColumn, stillColumn;
    RECT two[2];  // 190, 191
    RECT four[4]; // 190, 191, 1303, 1304
};
// `letter` is the size of "H" in the dialog font; `buttonBottom` the bottom
// of the close button; `scrollHeight` a horizontal scroll bar's height.
CompareGeometry CompareLayout(int width, int height, SIZE letter, int buttonBottom,
                              int scrollHeight);

struct PentagonGeometry {
    RECT stillList; // 117
    int itemHeight;
    RECT slots[5]; // 1101 top, 1102 centre, 1103 bottom, 1104 left, 1105 right
};
// `printButton` is the print button's rectangle (top-left corner).
PentagonGeometry PentagonSlotLayout(int width, int height, int letterHeight, RECT printButton,
                                int scrollHeight);

/*
 * Works out dialog rectangles from the screen size and font measures by arithmetic alone, touching
 * no window. Each layout fixes the thumbnail lists at the top first, then divides what is left
 * below them among the image slots.
 */
#include "slot_geometry.h"

CompareGeometry CompareLayout(int w, int h, SIZE letter, int buttonBottom, int scrollHeight) {
    CompareGeometry g{};
    const int top = buttonBottom + 2;
    const int bottom = top + 2 * letter.cy + 102 + scrollHeight;
    g.radioList = {1, top, w / 2 - 2, bottom};
    g.stillList = {w / 2 + 1, top, w - 1, bottom};
    // Takes the scroll bar and 2 pixels off the list's height, which leaves 2 * letter.cy + 100: a
    // letter height of 16 gives 132.
    g.itemHeight = bottom - top - scrollHeight - 2;
    g.radioColumn = 6 * letter.cx + 84;
    g.stillColumn = 142;
    const int slots_top = bottom + 3;
    g.two[0] = {3, slots_top, w / 2 - 3, h - 3};
    g.two[1] = {w / 2 + 1, slots_top, w - 5, h - 3};
    // The lower row starts at middle + 3. With slots_top 186 and h 768, middle is 473 and the rows
    // span 186 to 473 and 476 to 765.
    const int middle = slots_top + ((h - 3) - slots_top) / 2 - 2;
    g.four[0] = {3, slots_top, w / 2, middle};
    g.four[1] = {w / 2 + 3, slots_top, w - 3, middle};
    g.four[2] = {3, middle + 3, w / 2, h - 3};
    g.four[3] = {w / 2 + 3, middle + 3, w - 3, h - 3};
    return g;
}

PentagonGeometry PentagonSlotLayout(int w, int h, int letterHeight, RECT printButton,
                                int scrollHeight) {
    PentagonGeometry g{};
    const int list_top = printButton.top + 3;
    const int top = printButton.top + 2 * letterHeight + scrollHeight + 105;
    g.stillList = {3 * (printButton.right - printButton.left) + 3, list_top, w, top};
    g.itemHeight = (top - list_top) - scrollHeight - 2;
    // Three slots are stacked with 3 pixels above each. With h 768 and top 171, e is 196, f is 261
    // and the bottom slot ends at 768.
    const int e = (h - top - 9) / 3;
    const int f = static_cast<int>(e * 1.333); // the slots' fixed ratio, truncated
    const int x0 = w / 2 - f / 2;
    auto at = [&](int x, int y) { return RECT{x, y, x + f, y + e}; };
    g.slots[0] = at(x0, top + 3);
    g.slots[1] = at(x0, top + e + 6);
    g.slots[2] = at(x0, top + 2 * e + 9);
    g.slots[3] = at(x0 - f - 3, top + e + 6);
    g.slots[4] = at(x0 + f + 3, top + e + 6);
    return g;
}

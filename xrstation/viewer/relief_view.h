// The relief view: the active radiograph drawn as a landscape of vertical
// bars, one per pixel, half its grey value high, the rows stepped back
// diagonally. Drawn row by row while the queue is pumped; a click or a key
// press stops the drawing, a key or left-button release closes the popup.
#pragma once

#include "win/types.h"

struct ReliefLayout {
    int barWidth = 1; // 2 for images at most 200 pixels wide
    int depthStep = 2;
    int rowStep = 2; // depthStep / barWidth
    int margin = 10; // 0 for panoramic images, 5 for images 80 pixels wide
};
ReliefLayout ComputeReliefLayout(int imageWidth, bool panoramic);
// The bar height of a grey value: (value / 2) & 127.
inline int ReliefBarHeight(int grey) {
    return (grey / 2) & 127;
}

void DrawReliefView(HWND window);

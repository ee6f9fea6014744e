// The frame's arithmetic: the client size a run starts with, and the sizes
// that keep the client area's first proportions while the frame is dragged
// or resized otherwise. Sizes are 32-bit unsigned with truncating division,
// so a proposed size below the non-client size wraps as it always has.
#pragma once

#include "win/types.h"

namespace retoucher {

struct Ratio {
    DWORD width;  // property 5, 640 when either is 0
    DWORD height; // property 6, 480 when either is 0
};
Ratio FrameRatio(LONG clientWidth, LONG clientHeight);

// The image rectangle less the borders and caption; the image's own size
// when either side comes out below 1.
SIZE FrameClientSize(const RECT& imageRect, LONG imageWidth, LONG imageHeight, int frameX,
                     int frameY, int caption);

// WM_SIZING: `proposed` is the dragged outer rectangle, `current` the outer
// size before the drag step, `nonClient` outer less client.
void KeepRatioWhileSizing(RECT& proposed, SIZE current, SIZE nonClient, Ratio ratio,
                          bool fromTopOrBottom);

// WM_WINDOWPOSCHANGING on the proposed outer size, then kept on the screen.
void KeepRatioOnPosChange(int& cx, int& cy, SIZE current, SIZE nonClient, Ratio ratio,
                          bool fromTopOrBottom, SIZE screen);

} // namespace retoucher

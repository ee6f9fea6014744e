// Where the capture dialog's windows lie: the aspect it keeps while sized,
// the live video window with the crop margins, the host buttons moved into
// it, and the drag of the live video.
#pragma once

#include "win/types.h"
#include "win/window.h"

namespace camcapture {

// The aspect the sizing handlers keep: the frame size (768 x 576 when
// either side is 0 or the size is 720 x 480) less the crop with the
// digital camera, or less 96 lines with an STV card (and then, for the
// position handler, a fifth more).
SIZE aspect_size(int frame_width, int frame_height, bool digital_camera, bool stv, int crop_x, int crop_y,
                 bool position_handler);

// The window rectangle WM_SIZING ends with. `window` is the current window
// size, `nc` the frame and caption (window size less client size).
RECT keep_capture_aspect(RECT proposed, SIZE window, SIZE nc, SIZE aspect, bool by_height);

// The window size WM_WINDOWPOSCHANGING ends with.
SIZE keep_aspect_on_pos_changing(SIZE proposed, SIZE window, SIZE nc, SIZE aspect, bool by_height, bool stv,
                                 int screen_height);

// The live video window's place in a client area of cw x ch: larger than
// the client by the crop margins with the digital camera, a fifth taller
// with an STV card.
RECT video_placement(int frame_width, int frame_height, int cw, int ch, bool digital_camera, bool stv, int crop_x,
                     int crop_y);

// SetWindowPos on a dialog item; its result.
BOOL MoveItem(HWND dialog, int item, HWND insert_after, int x, int y, int width, int height, UINT flags);

void LayoutCaptureWindow(HWND dialog);
void RepaintChildren(HWND dialog);
void LayoutHostButtons(HWND dialog);
void UpdateHostButtons(HWND dialog, bool live);
void KeepCaptureAspect(HWND dialog, RECT* rect);
void KeepAspectOnPosChanging(HWND dialog, WINDOWPOS* position);
void DragCaptureWindow(HWND dialog, UINT message, POINT point);

// Loads the library's grip cursor (resource 15001) and sets it.
void SetGripCursor();

}  // namespace camcapture

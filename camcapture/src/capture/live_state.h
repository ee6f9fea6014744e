// The change between live video and the frozen image on each back-end.
#pragma once

#include "win/types.h"

namespace camcapture {

// Nothing when `live` equals the last state applied. `start_stop` says
// whether the camera library's video is started or stopped too (false when
// the USB camera head switched itself).
void SetLiveState(HWND dialog, bool live, bool start_stop);
void ApplyLiveState(HWND dialog, bool live, bool start_stop);

}  // namespace camcapture

// A plain top-level window standing for a dialog in the benchmarks: its
// background is the skin's (FillDlgWithTexture), like the suite's dialogs.
#pragma once

#include "win/types.h"

namespace uikit32::bench {

HWND MakeBenchDialog(int width, int height);

} // namespace uikit32::bench
